// Micro-benchmarks of what a level program does over and over: polling the
// keyboard, one pass of the play loop, a move, the score line, pictures, a
// scroll, and the window's conversion and scaling of a frame. The benchmark is itself a
// program of the game: it starts headless with its own console and sets up
// level 2's board, robber on his start cell.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "host/frame.h"
#include "levels/levels.h"
#include "platform/program.h"
#include "platform/program_console.h"
#include "platform/screen.h"
#include "window/scale.h"

namespace {

using Clock = std::chrono::steady_clock;

// A key that moves nobody: the pass takes it and goes on like an empty one.
constexpr KeyEntry noMoveKey{0x2D, 'x'};
constexpr KeyEntry rightKey{0x20, 'd'};
constexpr KeyEntry leftKey{0x1E, 'a'};

ConsoleMemory& console() { return programConsole(); }

void showBoard() {
    if (console().mode.load() == static_cast<std::uint32_t>(DisplayMode::Graphics)) return;
    setGraphicsMode();
    clearScreen();
    drawBoard();
    drawTitle();
    placeRobber(level2.startCell.column, level2.startCell.row);
}

// pollKey waits a little once the ring has been empty for a while; a key
// taken before each batch keeps every poll of the batch on the fast path,
// as in a game whose player is typing.
void takeOneKey() {
    pushKey(console(), noMoveKey);
    benchmark::DoNotOptimize(pollKey());
}

void noWin() {}

template <typename Batch>
void timeBatch(benchmark::State& state, int size, Batch batch) {
    for (auto _ : state) {
        takeOneKey();
        const auto start = Clock::now();
        for (int i = 0; i < size; ++i) batch();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * size);
}

void pollEmptyRing(benchmark::State& state) {
    timeBatch(state, 256, [] { benchmark::DoNotOptimize(pollKey()); });
}
BENCHMARK(pollEmptyRing)->UseManualTime();

void pollFullRing(benchmark::State& state) {
    for (auto _ : state) {
        while (pushKey(console(), noMoveKey)) {}
        const auto start = Clock::now();
        for (std::uint32_t i = 0; i < keyRingCapacity; ++i) benchmark::DoNotOptimize(pollKey());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * keyRingCapacity);
}
BENCHMARK(pollFullRing)->UseManualTime();

// Poll, score line, the cell tests; no key, so no move.
void playPass(benchmark::State& state) {
    showBoard();
    const float target = level2.targetScore;
    timeBatch(state, 256, [target] { benchmark::DoNotOptimize(runPlayPass(target, noWin)); });
}
BENCHMARK(playPass)->UseManualTime();

// A pass that moves the robber: poll, score line, cell tests and two cells put.
void playPassWithMove(benchmark::State& state) {
    showBoard();
    const float target = level2.targetScore;
    bool right = true;
    for (auto _ : state) {
        pushKey(console(), right ? rightKey : leftKey);
        right = !right;
        benchmark::DoNotOptimize(runPlayPass(target, noWin));
    }
}
BENCHMARK(playPassWithMove);

void move(benchmark::State& state) {
    showBoard();
    float from = 10;
    float to = 20;
    for (auto _ : state) {
        putImage(to, 10, game.tileImages[robberPicture], PutMode::Copy);
        putImage(from, 10, game.tileImages[static_cast<int>(TileCode::Floor)], PutMode::Copy);
        std::swap(from, to);
    }
}
BENCHMARK(move);

void printScore(benchmark::State& state) {
    showBoard();
    const auto value = static_cast<float>(state.range(0));
    for (auto _ : state) {
        locateCursor(3, 33);
        printNumber(value);
    }
}
BENCHMARK(printScore)->Arg(0)->Arg(110)->Arg(1234567);

void putPicture(benchmark::State& state) {
    showBoard();
    const auto mode = static_cast<PutMode>(state.range(0));
    for (auto _ : state) putImage(150, 100, game.tileImages[robberPicture], mode);
}
BENCHMARK(putPicture)
    ->Arg(static_cast<int>(PutMode::Copy))
    ->Arg(static_cast<int>(PutMode::ExclusiveOr))
    ->ArgName("mode");

// A line written on the last row of the text window moves rows 1-24 up.
void scrollGraphics(benchmark::State& state) {
    showBoard();
    for (auto _ : state) {
        locateCursor(24, 1);
        printText("x");
    }
}
BENCHMARK(scrollGraphics);

void renderGraphicsFrame(benchmark::State& state) {
    showBoard();
    std::vector<std::uint32_t> pixels(640 * 400);
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderFrame(console(), true, pixels));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(renderGraphicsFrame);

// What the window looks for in each new frame: the part that changed, here
// the robber's two cells after a move.
void findChangedArea(benchmark::State& state) {
    showBoard();
    std::vector<std::uint32_t> before(640 * 400);
    std::vector<std::uint32_t> after(640 * 400);
    const FrameSize size = renderFrame(console(), true, before);
    after = before;
    for (int y = 10; y < 20; ++y) std::swap_ranges(&after[y * 320 + 10], &after[y * 320 + 20], &after[y * 320 + 20]);
    for (auto _ : state) benchmark::DoNotOptimize(changedArea(before, after, size));
}
BENCHMARK(findChangedArea);

// The window's scaling of the board into a 4:3 picture of the given height:
// all of it (after a resize), or the part a move of the robber changed.
void scaleFrame(benchmark::State& state) {
    showBoard();
    std::vector<std::uint32_t> screen(640 * 400);
    const FrameSize size = renderFrame(console(), true, screen);
    const auto height = static_cast<int>(state.range(0));
    const int width = height * 4 / 3;
    Scaler scaler;
    fitScaler(scaler, size, width, height);
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * height);
    const Area drawn = state.range(1) == 0 ? Area{0, 0, width, height} : pictureAreaOf(scaler, {10, 10, 20, 10});
    for (auto _ : state) {
        drawPicture(scaler, screen, drawn, Canvas{picture.data(), width});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(scaleFrame)->ArgNames({"height", "move"})->Args({720, 0})->Args({2160, 0})->Args({720, 1})->Args({2160, 1});

// The text screen, full of the credits' kind of text.
void fillTextScreen() {
    if (console().mode.load() != static_cast<std::uint32_t>(DisplayMode::Text80)) setTextWidth(80);
    locateCursor(1, 1);
    for (int row = 1; row <= 24; ++row) {
        printText("All in-game music is home made. Please do not use it for your needs! 0123456789");
    }
}

void scrollText(benchmark::State& state) {
    fillTextScreen();
    for (auto _ : state) {
        locateCursor(24, 1);
        printText("Special thanks to the people of the Lantern Hill coding forum!");
    }
}
BENCHMARK(scrollText);

void renderTextFrame(benchmark::State& state) {
    fillTextScreen();
    std::vector<std::uint32_t> pixels(640 * 400);
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderFrame(console(), true, pixels));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(renderTextFrame);

}  // namespace

int main(int argc, char** argv) {
    // Keys come from the console's ring, never from a pipe on standard input.
    int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    close(nothing);
    unsetenv(consoleVariable);
    setenv("GLT_DISPLAY", "none", 1);
    startProgram({"BENCH   ", level2.constantData}, argc, argv);
    setGraphicsMode();
    buildTileImages();
    clearScreen();
    loadLevelGrid(level2.levelMap);
    drawBoard();
    drawTitle();
    placeRobber(level2.startCell.column, level2.startCell.row);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
