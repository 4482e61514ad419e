#include "screen_test_support.h"

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "host/typing.h"
#include "platform/font.h"
#include "platform/program.h"
#include "platform/program_console.h"
#include "support/console_run.h"

namespace {

StartState started{};
// The console this test program runs on, as the first program of its chain.
std::optional<HostConsole> ownConsole;
// Set for a run of the test program that only starts on an inherited console.
constexpr const char* startOnlyVariable = "GLT_SCREEN_TEST_START_ONLY";
constexpr std::string_view prompt = "C:\\GAMES>";
constexpr int promptRow = 5;

void leaveCommandPrompt(ConsoleMemory& memory) {
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        memory.text[promptRow - 1][i] = TextCell{static_cast<std::uint8_t>(prompt[i]), 7};
    }
    memory.cursorRow = promptRow;
    memory.cursorColumn = static_cast<std::uint32_t>(prompt.size() + 1);
}

void leavePicture(ConsoleMemory& memory) {
    memory.mode = static_cast<std::uint32_t>(DisplayMode::Graphics);
    for (std::size_t i = 0; i < memory.framebuffer.size(); ++i) {
        memory.framebuffer[i] = static_cast<std::uint8_t>(i % 251);
    }
    memory.palette[200] = {1, 2, 3};
    memory.cursorRow = 17;
    memory.cursorColumn = 9;
}

bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    // memcmp must not see the null data of an empty span.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

ScreenSnapshot expectedScreen;
int expectedColour;
std::vector<std::uint8_t> expectedBytes;
std::span<const std::uint8_t> watchedBytes;

void checkNothingChanged() {
    if (!(takeSnapshot() == expectedScreen) || textColour() != expectedColour ||
        !sameBytes(watchedBytes, expectedBytes)) {
        _exit(3);
    }
}

}  // namespace

const StartState& startState() { return started; }

int runScreenTests(int argc, char** argv, StartScreen screen) {
    if (const char* run = std::getenv(startOnlyVariable)) {
        // A program of the chain here, whose error ends it as the game's do.
        endRunTimeErrorsAsTheGameDoes();
        startProgram({"TEST    ", {}}, argc, argv);
        std::fprintf(stderr, "started at %d,%d\n", cursorRow(), cursorColumn());
        if (std::string_view(run) == "fail") locateCursor(0, 1);
        if (std::string_view(run) == "draw") {
            setGraphicsMode();
            plotPixel(0, 150, 9);
            printText("bye");
            endProgram();
        }
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    setenv("GLT_DISPLAY", "none", 1);
    // The test program is the game's program here, on a console of its own
    // that lives as long as the process: the checks made at exit read it.
    auto made = HostConsole::create();
    if (!made) {
        std::fprintf(stderr, "%s\n", made.error().c_str());
        return 1;
    }
    ConsoleMemory& memory = made->memory();
    if (screen == StartScreen::Text) {
        leaveCommandPrompt(memory);
    } else {
        leavePicture(memory);
    }
    const ScreenSnapshot before = [&] {
        ScreenSnapshot s{};
        s.palette = memory.palette;
        s.framebuffer = memory.framebuffer;
        std::memcpy(s.text.data(), memory.text.data(), s.text.size());
        return s;
    }();
    ownConsole.emplace(std::move(*made));
    becomeProgramOn(*ownConsole);

    // Standard output is not the console here, even in a terminal, so an
    // error's report never waits for a key nor lands on the screen.
    const int output = dup(1);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, 1);
    startProgram({"TEST    ", {}}, argc, argv);
    dup2(output, 1);
    close(output);
    close(nowhere);

    const ScreenSnapshot after = takeSnapshot();
    started = {textWidth(), cursorRow(), cursorColumn(), textColour(),
               after.palette == before.palette && after.framebuffer == before.framebuffer && after.text == before.text};
    return RUN_ALL_TESTS();
}

ConsoleMemory& console() { return programConsole(); }

ScreenSnapshot takeSnapshot() {
    const ConsoleMemory& memory = console();
    ScreenSnapshot s{};
    s.mode = memory.mode.load();
    s.row = memory.cursorRow.load();
    s.column = memory.cursorColumn.load();
    s.changes = memory.changes.load();
    s.palette = memory.palette;
    s.framebuffer = memory.framebuffer;
    std::memcpy(s.text.data(), memory.text.data(), s.text.size());
    return s;
}

std::uint8_t pixel(int x, int y) { return console().framebuffer[y * screenWidth + x]; }

int graphicsCellColour(int row, int column) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::uint8_t p = pixel((column - 1) * 8 + x, (row - 1) * 8 + y);
            if (p != 0) return p;
        }
    }
    return 0;
}

char graphicsCell(int row, int column) {
    const int colour = graphicsCellColour(row, column);
    if (colour == 0) return ' ';
    for (int c = 33; c <= 126; ++c) {
        const Glyph8& glyph = glyph8(static_cast<unsigned char>(c));
        bool same = true;
        for (int y = 0; y < 8 && same; ++y) {
            for (int x = 0; x < 8 && same; ++x) {
                const bool lit = (glyph[y] & (0x80 >> x)) != 0;
                same = pixel((column - 1) * 8 + x, (row - 1) * 8 + y) == (lit ? colour : 0);
            }
        }
        if (same) return static_cast<char>(c);
    }
    return '?';
}

std::string graphicsRow(int row, int firstColumn, int lastColumn) {
    std::string text;
    for (int c = firstColumn; c <= lastColumn; ++c) text += graphicsCell(row, c);
    return text;
}

std::string textRow(int row, int firstColumn, int lastColumn) {
    std::string text;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        text += static_cast<char>(console().text[row - 1][c - 1].character);
    }
    return text;
}

StartOutcome runOnConsole(const HostConsole& shared, ChildRun run) {
    ProcessSetup setup;
    setup.arguments = {"/proc/self/exe"};
    setup.environment = {std::string(startOnlyVariable) + (run == ChildRun::Start        ? "=start"
                                                           : run == ChildRun::DrawAndEnd ? "=draw"
                                                                                         : "=fail")};
    // A terminal on standard output makes the child's report appear on the
    // console as well, with its key prompt.
    std::optional<PseudoTerminal> terminal;
    if (run == ChildRun::FailOnTerminal) setup.outputFile = terminal.emplace().path();
    Process child = startOnConsole(shared, setup);
    // Keep pressing the space bar until the child has gone: a press made
    // before its prompt began to wait is not the answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::optional<int> status;
    while (!(status = child.wait(std::chrono::milliseconds(20))) && std::chrono::steady_clock::now() <= deadline) {
        if (run == ChildRun::FailOnTerminal) typeKey(shared.memory(), KeyEntry{0x39, ' '});
    }
    return {status && *status < 128 ? *status : -1, child.finish(std::chrono::milliseconds(0)).err};
}

void expectNothingChangedAtExit(std::span<const std::uint8_t> watched) {
    expectedScreen = takeSnapshot();
    expectedColour = textColour();
    expectedBytes.assign(watched.begin(), watched.end());
    watchedBytes = watched;
    std::atexit(checkNothingChanged);
}
