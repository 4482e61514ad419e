// Text written by the rules of the screen, on a console this program made for
// itself: random widths, screens, positions, colours, texts and numbers. The
// cursor stays on the screen, and nothing is written outside the cells that
// may change: not beyond the row's width, not on row 25 unless the text
// started there, not on the other screen, and never the palette.
//
// Input: a sequence of operations, one byte each, with their arguments after.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/program_console.h"
#include "platform/screen.h"
#include "platform/system.h"

namespace {

struct Reader {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 0;
    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? bytes[at++] : 0; }
    std::string_view text(std::size_t length) {
        length = std::min(length, size - std::min(at, size));
        std::string_view t(reinterpret_cast<const char*>(bytes + at), length);
        at += length;
        return t;
    }
};

struct Snapshot {
    Palette palette;
    std::array<std::uint8_t, screenWidth * screenHeight> framebuffer;
    std::array<std::array<TextCell, textColumnsMax>, textRows> text;
};

Snapshot& snapshotOf(const ConsoleMemory& memory) {
    static Snapshot shot;
    shot.palette = memory.palette;
    shot.framebuffer = memory.framebuffer;
    shot.text = memory.text;
    return shot;
}

bool sameCell(const TextCell& a, const TextCell& b) { return a.character == b.character && a.attribute == b.attribute; }

void checkCursor(const ConsoleMemory& memory) {
    const int width = textWidth();
    if (cursorRow() < 1 || cursorRow() > textRows || cursorColumn() < 1 || cursorColumn() > width + 1) std::abort();
    if (memory.cursorRow.load() != static_cast<std::uint32_t>(cursorRow()) ||
        memory.cursorColumn.load() != static_cast<std::uint32_t>(cursorColumn())) {
        std::abort();
    }
}

// What a write that started on `row` may not have touched.
void checkUntouched(const ConsoleMemory& memory, const Snapshot& before, int row) {
    if (std::memcmp(before.palette.data(), memory.palette.data(), sizeof(Palette)) != 0) std::abort();
    const bool graphics = memory.mode.load() == static_cast<std::uint32_t>(DisplayMode::Graphics);
    const int width = textWidth();
    if (graphics) {
        if (std::memcmp(before.text.data(), memory.text.data(), sizeof memory.text) != 0) std::abort();
        if (row != textRows) {
            const std::size_t lastRow = static_cast<std::size_t>(screenWidth) * 8 * (textRows - 1);
            if (std::memcmp(before.framebuffer.data() + lastRow, memory.framebuffer.data() + lastRow,
                            memory.framebuffer.size() - lastRow) != 0) {
                std::abort();
            }
        }
        return;
    }
    if (before.framebuffer != memory.framebuffer) std::abort();
    for (int r = 0; r < textRows; ++r) {
        for (int c = 0; c < textColumnsMax; ++c) {
            const bool mayChange = c < width && (r < textRows - 1 || row == textRows);
            if (!mayChange && !sameCell(before.text[r][c], memory.text[r][c])) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // A console of this program's own, shown nowhere.
    setenv("GLT_DISPLAY", "none", 1);
    unsetenv(consoleVariable);
    unsetenv(parentVariable);
    startProgram({"FUZZ    ", {}}, *argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    ConsoleMemory& memory = programConsole();
    // Every input starts on a blank 80-column text screen.
    setTextWidth(80);
    setTextColour(7);
    clearScreen();
    Reader in{bytes, size};
    while (!in.done()) {
        switch (in.byte() % 8) {
            case 0: setTextWidth(in.byte() & 1 ? 80 : 40); break;
            case 1: setGraphicsMode(); break;
            case 2: {
                const int row = 1 + in.byte() % textRows;
                locateCursor(row, 1 + in.byte() % textWidth());
                break;
            }
            case 3: {
                const bool graphics = memory.mode.load() == static_cast<std::uint32_t>(DisplayMode::Graphics);
                setTextColour(in.byte() % (graphics ? 256 : 32));
                break;
            }
            case 4: clearScreen(); break;
            case 5: {
                float value = 0;
                const std::string_view raw = in.text(sizeof value);
                std::memcpy(&value, raw.data(), raw.size());
                const int row = cursorRow();
                const Snapshot& before = snapshotOf(memory);
                printNumber(value);
                checkUntouched(memory, before, row);
                break;
            }
            default: {
                const std::size_t length = in.byte() % 200;
                const int row = cursorRow();
                const Snapshot& before = snapshotOf(memory);
                printText(in.text(length));
                checkUntouched(memory, before, row);
                break;
            }
        }
        checkCursor(memory);
    }
    return 0;
}
