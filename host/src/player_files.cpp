#include "host/player_files.h"

#include <algorithm>
#include <string_view>

#include "file_start.h"
#include "platform/shown_text.h"

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::optional<PlayerFile> readPlayerFile(const std::string& path) {
    PlayerFile file;
    // One byte past the cap tells a file of exactly the cap from a larger one.
    Result<std::optional<std::string>> start = readFileStart(path, playerFileCap + 1);
    if (!start) {
        file.problem = "cannot read " + shownText(path) + ": " + start.error();
        return file;
    }
    if (!*start) return std::nullopt;
    std::string text = std::move(**start);
    if (text.size() > playerFileCap) {
        // The line the cap cuts and the rest are left out whole.
        const std::size_t end = text.rfind('\n', playerFileCap - 1);
        text.resize(end == std::string::npos ? 0 : end + 1);
        const auto whole = std::count(text.begin(), text.end(), '\n');
        file.cut = true;
        file.problem = shownText(path) + ": larger than " + std::to_string(playerFileCap / 1024) +
                       " KiB; the lines from line " + std::to_string(whole + 1) + " on were ignored";
    }
    if (text.starts_with(byteOrderMark)) text.erase(0, byteOrderMark.size());
    file.text = std::move(text);
    return file;
}
