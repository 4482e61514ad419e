#include "screen_capture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "console/palette.h"
#include "host/console_owner.h"
#include "host/frame.h"
#include "host/png_file.h"
#include "host/round_ending.h"
#include "host/screen_cells.h"
#include "platform/shown_text.h"

namespace {

std::optional<int> widthOfMode(std::uint32_t value) {
    const std::optional<DisplayMode> mode = displayModeOf(value);
    if (!mode) return std::nullopt;
    return textWidthOf(*mode);
}

void appendJsonCharacter(std::string& out, unsigned char c) {
    if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
        out += static_cast<char>(c);
    } else {
        // The byte as the code point of the same number, so that every cell
        // stays one character of the string.
        std::array<char, 8> escaped{};
        std::snprintf(escaped.data(), escaped.size(), "\\u%04X", c);
        out += escaped.data();
    }
}

Failure cannotWrite(const std::string& path, std::string_view why) {
    return Failure{"cannot write " + shownText(path) + ": " + std::string(why)};
}

// A file may take the target's place only where nothing is, a regular file
// or a link to one (the link is replaced, never written through); a device,
// a FIFO, a socket or a folder there, or a link to one, is someone's own
// and stays as it is.
Status placeIsFree(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? Status{Done{}} : cannotWrite(path, std::strerror(errno));
    if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) return Done{};  // a dangling link
    if (S_ISREG(st.st_mode)) return Done{};
    return cannotWrite(path, S_ISDIR(st.st_mode) ? "it is a folder" : "it is no regular file");
}

// Writes the file under a fresh name of its own in the target's folder and
// renames it over the target, so that a reader only ever finds the old file
// or the whole new one. The fresh name is made with O_EXCL: a file or a
// symlink planted under any name is never written through, and drivers
// writing one target at once never share a file. The target is looked at
// before anything is written and again just before the rename.
Status replaceFile(const std::string& path, std::string_view contents) {
    if (Status free = placeIsFree(path); !free) return free;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    static std::atomic<unsigned> made{0};
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; descriptor < 0 && attempt < 100; ++attempt) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        temporary = folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(made.fetch_add(1)) +
                    "-" + std::to_string(stamp % 1000000007);
        descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) break;
    }
    const auto failure = [&path] { return cannotWrite(path, std::strerror(errno)); };
    if (descriptor < 0) return failure();
    std::FILE* file = fdopen(descriptor, "w");
    if (file == nullptr) {
        const Failure failed = failure();
        close(descriptor);
        unlink(temporary.c_str());
        return failed;
    }
    bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // On disk before the name: after a crash the target is the old file or the whole new one.
    written = std::fflush(file) == 0 && fsync(descriptor) == 0 && written;
    if (std::fclose(file) != 0) written = false;
    Status placed = written ? placeIsFree(path) : Status{failure()};
    if (placed && std::rename(temporary.c_str(), path.c_str()) != 0) placed = failure();
    if (!placed) unlink(temporary.c_str());
    return placed;
}

Status replaceWithPng(const std::string& path, const PngPicture& picture) {
    const auto bytes = encodePng(picture);
    if (!bytes) return cannotWrite(path, bytes.error());
    return replaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// How the last round ended: null before the first ending, else its count,
// house (0 for a program that plays none), program, message and whether it
// won the game.
std::string endingJson(const ConsoleMemory& screen) {
    const std::optional<RecordedEnding> recorded = readEnding(screen);
    const std::optional<RoundEnding> ending = lastRoundEnding(screen);
    if (!recorded || !ending) return "null";
    std::string out = "{\"count\": " + std::to_string(ending->count) + ", \"house\": " + std::to_string(ending->house) +
                      ", \"program\": \"";
    for (const char c : recorded->program) appendJsonCharacter(out, static_cast<unsigned char>(c));
    out += "\", \"message\": \"";
    for (const char c : ending->message) appendJsonCharacter(out, static_cast<unsigned char>(c));
    out += std::string("\", \"won\": ") + (ending->won ? "true" : "false") + "}";
    return out;
}

Failure noSenseIn(std::uint32_t mode) {
    return Failure{"the console's screen mode " + std::to_string(mode) + " makes no sense"};
}

}  // namespace

std::unique_ptr<ConsoleMemory> snapshotScreen(const ConsoleMemory& live) {
    auto copy = std::make_unique<ConsoleMemory>();
    // A program may be drawing right now: copy again until nothing changed
    // during the copy (it settles at once unless the program draws without end).
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::uint32_t before = live.changes.load(std::memory_order_acquire);
        copy->mode.store(live.mode.load(std::memory_order_acquire));
        copy->program.store(live.program.load(std::memory_order_acquire));
        copy->cursorRow.store(live.cursorRow.load(std::memory_order_acquire));
        copy->cursorColumn.store(live.cursorColumn.load(std::memory_order_acquire));
        copy->palette = live.palette;
        copy->framebuffer = live.framebuffer;
        copy->text = live.text;
        if (const std::optional<RecordedEnding> ending = readEnding(live); ending && ending->count > 0) {
            copy->endingSequence.store(2 * ending->count - 2);
            recordEnding(*copy, ending->program, ending->message, ending->won);
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (live.changes.load(std::memory_order_acquire) == before) break;
    }
    return copy;
}

std::string dumpScreen(const ConsoleMemory& screen) {
    const std::uint32_t mode = screen.mode.load();
    const auto width = widthOfMode(mode);
    if (!width) return {};
    const bool graphics = static_cast<DisplayMode>(mode) == DisplayMode::Graphics;

    std::string out = "{\n  \"mode\": \"";
    out += graphics ? "graphics" : "text";
    out += "\",\n  \"width\": " + std::to_string(*width);
    out += ",\n  \"cursor\": [" + std::to_string(screen.cursorRow.load()) + ", " +
           std::to_string(screen.cursorColumn.load()) + "]";
    // What the window's title names: the program that draws and polls now.
    out += ",\n  \"program\": \"";
    for (const char c : innermostProgram(screen)) appendJsonCharacter(out, static_cast<unsigned char>(c));
    out += "\"";
    out += ",\n  \"ending\": " + endingJson(screen);
    std::string text = ",\n  \"text\": [\n";
    std::string colours = ",\n  \"colour\": [\n";
    for (int row = 0; row < textRows; ++row) {
        text += "    \"";
        colours += "    [";
        for (int column = 0; column < *width; ++column) {
            const CellReading cell = readScreenCell(screen, row, column);
            appendJsonCharacter(text, cell.character);
            if (column > 0) colours += ", ";
            colours += std::to_string(cell.colour);
        }
        const bool last = row == textRows - 1;
        text += last ? "\"\n  ]" : "\",\n";
        colours += last ? "]\n  ]" : "],\n";
    }
    out += text;
    out += colours;
    out += "\n}\n";
    return out;
}

Status writeScreenDump(const ConsoleMemory& screen, const std::string& path) {
    const std::string json = dumpScreen(screen);
    if (json.empty()) return noSenseIn(screen.mode.load());
    return replaceFile(path, json);
}

Status writeScreenPng(const ConsoleMemory& screen, const std::string& path) {
    const std::uint32_t mode = screen.mode.load();
    if (!widthOfMode(mode)) return noSenseIn(mode);
    if (static_cast<DisplayMode>(mode) == DisplayMode::Graphics) {
        Palette palette;
        for (std::size_t i = 0; i < palette.size(); ++i) {
            for (std::size_t c = 0; c < 3; ++c) palette[i][c] = scaleIntensity(screen.palette[i][c]);
        }
        return replaceWithPng(
            path, PngPicture{screenWidth, screenHeight, PngPixels::Indexed, screen.framebuffer, palette, false, {}});
    }
    const FrameSize size = frameSize(mode);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(size.width) * size.height);
    renderFrame(screen, true, frame);
    return replaceWithPng(path, PngPicture{size.width, size.height, PngPixels::Rgb, rgbBytesOf(frame), {}, false, {}});
}
