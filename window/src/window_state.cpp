/*
 * Turns the window's place into a small text file and back, and fits a kept place to the screens
 * of today. On reading, readWindowState hands the text to parseWindowState, which accepts it whole
 * or names the first bad line; a refused file yields a message and no place. On saving,
 * windowStateText writes the form the parser expects, and saveWindowState puts it under a
 * temporary name before renaming it over the old file. withinScreens touches no file: it only
 * adjusts the size and position it is given.
 */
#include "window/window_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "host/player_files.h"
#include "platform/shown_text.h"

namespace {

// The first line says what the file is, and in which form.
constexpr std::string_view header = "glimmerthief window 1";
// What X allows a window's size and place to be.
constexpr int largestSide = 32767;

constexpr std::string_view opensAnew = "; the window opens as on its first run";

// A whole number of the text and nothing else, within the limits.
std::optional<int> numberOf(std::string_view text, int least, int most) {
    int value = 0;
    // from_chars skips no spaces and takes no plus sign, and the check of end refuses anything
    // left over: "640" passes, while " 640", "+640", "640px" and an empty text do not. A number
    // too large for int comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most) return std::nullopt;
    return value;
}

// "A<separator>B" as two numbers within the limits.
std::optional<std::pair<int, int>> pairOf(std::string_view text, char separator, int least, int most) {
    // Splits at the first separator; a second one stays in the right half and fails there as no
    // number, so "800x600x2" is refused.
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    const auto first = numberOf(text.substr(0, at), least, most);
    const auto second = numberOf(text.substr(at + 1), least, most);
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

// Makes the folders of the path that are missing, for the player alone.
Status makeFolders(const std::string& folder) {
    // Starts at 1 to pass over the root's slash. For "/a/b" the turns make "/a" and then, with no
    // slash left, "/a/b" itself; the end is tested after mkdir so that the last folder is made
    // too.
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return Failure{"cannot make " + shownText(part) + ": " + std::strerror(errno)};
        if (at == std::string::npos) return Done{};
    }
}

// One write may take only part of the text, so what was taken is cut off and the rest tried again.
// A result of zero counts as failure, or the loop might not end.
Status writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = write(descriptor, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return Failure{wrote < 0 ? std::strerror(errno) : "nothing could be written"};
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return Done{};
}

}  // namespace

std::optional<std::string> windowStatePath(const char* stateHome, const char* home) {
    const auto folder = stateFolder(stateHome, home);
    if (!folder) return std::nullopt;
    return *folder + "/glimmerthief/window";
}

// Strict on purpose of the format: an unknown name, a repeated one or a bad value refuses the
// whole text, with its line counted from 1. A badLine of 0 goes with success.
ReadState parseWindowState(std::string_view text) {
    WindowPlace place;
    bool sized = false;
    bool placed = false;
    bool said = false;  // whether full screen was
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        // When no newline is left, find gives npos and min turns it into the text's end, so a last
        // line without a newline is read as well.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (number == 1) {
            if (line != header) return {std::nullopt, number};
            continue;
        }
        const std::size_t equals = line.find(" = ");
        const std::string_view name = line.substr(0, equals);
        // Without " = " the name is the whole line and the value is empty, which none of the
        // branches below accepts.
        const std::string_view value = equals == std::string_view::npos ? "" : line.substr(equals + 3);
        if (name == "size" && !sized) {
            const auto size = pairOf(value, 'x', 1, largestSide);
            if (!size) return {std::nullopt, number};
            std::tie(place.width, place.height) = *size;
            sized = true;
        } else if (name == "position" && !placed) {
            const auto position = pairOf(value, ',', -largestSide, largestSide);
            if (!position) return {std::nullopt, number};
            place.x = position->first;
            place.y = position->second;
            placed = true;
        } else if (name == "fullscreen" && !said && (value == "yes" || value == "no")) {
            place.fullScreen = value == "yes";
            said = true;
        } else {
            return {std::nullopt, number};
        }
    }
    if (!sized || !said) return {std::nullopt, number + 1};
    return {place, 0};
}

std::string windowStateText(const WindowPlace& place) {
    std::string text = std::string(header) + "\n";
    text += "size = " + std::to_string(place.width) + "x" + std::to_string(place.height) + "\n";
    // Written only when both halves are known, because the parser takes no half position.
    if (place.x && place.y) text += "position = " + std::to_string(*place.x) + "," + std::to_string(*place.y) + "\n";
    text += std::string("fullscreen = ") + (place.fullScreen ? "yes" : "no") + "\n";
    return text;
}

StateFile readWindowState(const std::string& path) {
    const std::optional<PlayerFile> file = readPlayerFile(path);
    // Neither place nor problem: the caller opens the window afresh and has nothing to report.
    if (!file) return {};
    if (file->cut) return {std::nullopt, shownText(path) + " is larger than a window's state" + std::string(opensAnew)};
    if (!file->problem.empty()) return {std::nullopt, file->problem + std::string(opensAnew)};
    const ReadState read = parseWindowState(file->text);
    if (!read.place) {
        return {std::nullopt, shownText(path) + " is no window state of this game (line " +
                                  std::to_string(read.badLine) + ")" + std::string(opensAnew)};
    }
    return {read.place, ""};
}

Status saveWindowState(const std::string& path, const WindowPlace& place) {
    auto cannot = [&](const std::string& why) {
        return Failure{"cannot keep the window's state in " + shownText(path) + ": " + why};
    };
    const std::size_t slash = path.rfind('/');
    // A file directly under the root is refused too, since its folder would come out as an empty
    // text.
    if (slash == std::string::npos || slash == 0) return cannot("no folder");
    const std::string folder = path.substr(0, slash);
    if (const Status made = makeFolders(folder); !made) return cannot(made.error());
    // In the same folder as the target, so that rename stays on one file system and replaces the
    // old file in one step; a reader finds the old text or the new one, not a part.
    std::string temporary = folder + "/.window-XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return cannot(std::strerror(errno));
    Status written = writeAll(descriptor, windowStateText(place));
    // Closing comes first in the condition so that it happens even after a failed write; an
    // earlier error is kept over the one from close.
    if (close(descriptor) != 0 && written) written = Failure{std::strerror(errno)};
    if (written && rename(temporary.c_str(), path.c_str()) != 0) written = Failure{std::strerror(errno)};
    if (!written) {
        unlink(temporary.c_str());
        return cannot(written.error());
    }
    return Done{};
}

// The size is fitted before the position, because the position's limits depend on the fitted size.
WindowPlace withinScreens(WindowPlace place, std::span<const ScreenArea> screens, int leastWidth, int leastHeight) {
    if (screens.empty()) return place;
    const ScreenArea* on = nullptr;
    if (place.x && place.y) {
        // The screen that holds the middle of the window.
        const std::int64_t middleX = *place.x + place.width / 2;
        const std::int64_t middleY = *place.y + place.height / 2;
        for (const ScreenArea& screen : screens) {
            if (middleX >= screen.x && middleX < screen.x + screen.width && middleY >= screen.y &&
                middleY < screen.y + screen.height) {
                on = &screen;
                break;
            }
        }
        // The middle lies on no screen, perhaps because one was unplugged: the position is
        // dropped, and the size is fitted to the first screen.
        if (on == nullptr) place.x = place.y = std::nullopt;
    }
    const ScreenArea& screen = on != nullptr ? *on : screens.front();
    // The inner max keeps the upper limit from falling below the lower one, which clamp does not
    // allow. On a screen smaller than the least size, the least size wins.
    place.width = std::clamp(place.width, leastWidth, std::max(leastWidth, screen.width));
    place.height = std::clamp(place.height, leastHeight, std::max(leastHeight, screen.height));
    if (place.x && place.y) {
        // With a screen from 0 to 1920, a window 800 wide at 1500 has its middle at 1900 and is
        // moved to 1120, where its right edge meets the screen's. If the window is wider than the
        // screen, its left edge goes to the screen's.
        place.x = std::clamp(*place.x, screen.x, std::max(screen.x, screen.x + screen.width - place.width));
        place.y = std::clamp(*place.y, screen.y, std::max(screen.y, screen.y + screen.height - place.height));
    }
    return place;
}
