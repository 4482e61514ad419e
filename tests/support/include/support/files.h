// Files of a test: a temporary folder that goes with its contents, and whole
// files read and written at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system's temporary folder, removed with all its
// files when the object goes. Move-only.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(TempFolder&& other) noexcept;
    TempFolder& operator=(TempFolder&& other) noexcept;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// Throws std::runtime_error for a file that cannot be read.
std::string readFile(const std::string& path);
// The lines written so far; none while the file is not there yet.
std::vector<std::string> readLines(const std::string& path);
// Throws std::runtime_error for a file that cannot be written.
void writeFile(const std::string& path, std::string_view contents);
// The same, as a program its owner may run (a script, say).
void writeProgram(const std::string& path, std::string_view contents);
