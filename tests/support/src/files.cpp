/*
 * Gives tests a temporary folder that is deleted with its owner, and small helpers that read and
 * write whole files. Moving a folder object empties the source's path, which is how exactly one
 * owner deletes the folder.
 */
#include "support/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glt-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so pattern is the real path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("cannot make a temporary folder: ") + std::strerror(errno));
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    if (path_.empty()) return;
    // With an error code remove_all reports failures there instead of throwing out of a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    if (this != &other) {
        // The old folder moves into gone and is deleted when this block ends.
        TempFolder gone(std::move(*this));
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    // Unlike in readFile, a file that cannot be opened gives no lines.
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

void writeFile(const std::string& path, std::string_view contents) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

void writeProgram(const std::string& path, std::string_view contents) {
    writeFile(path, contents);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}
