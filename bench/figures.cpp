// glt-figures: measures how the real programs answer, acting as the person at
// a console it creates itself (as glt-console does) and reading the screen
// straight from the console's memory with steady_clock timing.
//
//   glt-figures key-to-screen PROGRAM_DIR BENCH_DIR MOVES
//   glt-figures win-to-next PROGRAM_DIR BENCH_DIR STARTS
//   glt-figures passes PROGRAM_DIR
//   glt-figures chain-memory PROGRAM_DIR
//   glt-figures route LEVEL
//
// Each prints lines of "name value" (times in microseconds) for
// scripts/figures.sh; route prints the keys that win a level.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "host/console_owner.h"
#include "host/programs.h"
#include "host/typing.h"
#include "levels/levels.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "support/environment.h"
#include "support/level_walks.h"
#include "support/processes.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "glt-figures: %s\n", what.c_str());
    std::exit(1);
}

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    return values[std::min(index, values.size() - 1)];
}

void report(std::string_view name, double value) {
    std::printf("%.*s %.3f\n", static_cast<int>(name.size()), name.data(), value);
    std::fflush(stdout);
}

const LevelDefinition& levelNumbered(int number) {
    if (number < 1 || number > levelCount) fail("levels are 1 to " + std::to_string(levelCount));
    return levelNumber(number);
}

std::string winningKeys(const LevelDefinition& level) {
    try {
        return winningWalk(level);
    } catch (const std::exception& failure) {
        fail(failure.what());
    }
}

// ---- A console of our own with one program of the game in it.

struct Session {
    HostConsole console;
    HostedProgram program;

    ConsoleMemory& memory() const { return console.memory(); }
};

// The driver spins while it watches the screen. Sharing a processor with the
// program it watches, it would take turns with it and time its own waiting
// (the scheduler gives each a slice of milliseconds): so the driver, the
// game and the baseline's program each get a processor of their own, when
// the machine has three.
std::vector<int> usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> processors;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) processors.push_back(cpu);
    }
    return processors;
}

enum class Seat { Driver = 0, Game = 1, Baseline = 2 };

void seat(pid_t pid, Seat where) {
    static const std::vector<int> processors = usableProcessors();
    if (processors.size() < 3) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processors[processors.size() - 1 - static_cast<std::size_t>(where)], &set);
    sched_setaffinity(pid, sizeof set, &set);
}

// Started on its own processor from its first instruction: a child takes the
// processors of the program that starts it. Standard input and output are
// /dev/null.
HostedProgram start(const HostConsole& console, const std::string& path, const std::vector<std::string>& environment,
                    Seat where) {
    static const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    ProgramLaunch launch;
    launch.arguments = {path};
    launch.environment = environment;
    launch.input = nothing;
    launch.output = nothing;
    seat(0, where);
    auto program = startInConsole(console, launch);
    seat(0, Seat::Driver);
    if (!program) fail(program.error());
    return std::move(*program);
}

Session startSession(const std::string& program, bool graphics, Seat where = Seat::Game,
                     const EnvironmentChanges& changes = {}) {
    auto console = HostConsole::create(graphics ? DisplayMode::Graphics : DisplayMode::Text80);
    if (!console) fail(console.error());
    HostedProgram started = start(*console, program, changedEnvironment(changes), where);
    return Session{std::move(*console), std::move(started)};
}

void endSession(Session& session) { endChain(session.memory(), session.program); }

// Spins until the condition holds; fails after a generous time.
template <typename Condition>
Clock::time_point spinUntil(Condition condition, std::string_view what) {
    const auto deadline = Clock::now() + 5s;
    for (;;) {
        const auto now = Clock::now();
        if (condition()) return now;
        if (now > deadline) fail("timed out waiting for " + std::string(what));
    }
}

// The program waits for keys: the ring is empty and it keeps polling.
void waitUntilPolling(const Session& session) {
    const auto deadline = Clock::now() + 10s;
    while (!waitsForKeys(session.memory())) {
        if (Clock::now() > deadline) fail("the program never waited for a key");
        std::this_thread::sleep_for(100us);
    }
}

KeyEntry entryFor(char character) {
    auto key = character == 27 ? keyForName("Esc") : keyForCharacter(static_cast<unsigned char>(character));
    if (!key) fail("no key for a character");
    return *key;
}

// As the driver types: the key into the ring once there is room, and its press.
void type(const Session& session, char character) {
    while (keysWaiting(session.memory()).value_or(keyRingCapacity) >= keyRingCapacity) {
        std::this_thread::sleep_for(50us);
    }
    typeKey(session.memory(), entryFor(character));
}

void typeAll(const Session& session, std::string_view keys) {
    for (char key : keys) type(session, key);
}

// ---- The screen, as bytes of the framebuffer.

using CellPixels = std::array<std::uint8_t, 100>;

CellPixels cellPixels(const ConsoleMemory& memory, Cell cell) {
    CellPixels pixels;
    for (int y = 0; y < 10; ++y) {
        std::memcpy(pixels.data() + y * 10,
                    memory.framebuffer.data() + (cell.row * 10 + y) * screenWidth + cell.column * 10, 10);
    }
    return pixels;
}

// Whether the 8x8 text cell at (row, column) shows the character in colour 15.
bool showsCharacter(const ConsoleMemory& memory, int row, int column, char character) {
    const Glyph8& glyph = glyph8(static_cast<unsigned char>(character));
    for (int line = 0; line < 8; ++line) {
        const std::uint8_t* pixels =
            memory.framebuffer.data() + ((row - 1) * 8 + line) * screenWidth + (column - 1) * 8;
        for (int x = 0; x < 8; ++x) {
            const std::uint8_t wanted = (glyph[line] & (0x80 >> x)) != 0 ? 15 : 0;
            if (pixels[x] != wanted) return false;
        }
    }
    return true;
}

// ---- The figures.

// Level 2 starts the robber at (1, 1) with floor at (2, 1): "d" and "a" walk
// him between the two, and each key must show as his picture on the new cell
// and floor on the old one.
struct Shuttle {
    Cell left{1, 1};
    Cell right{2, 1};
    CellPixels robber{};
    CellPixels floor{};
};

Shuttle learnShuttle(const Session& session) {
    Shuttle shuttle;
    shuttle.robber = cellPixels(session.memory(), shuttle.left);
    shuttle.floor = cellPixels(session.memory(), shuttle.right);
    if (shuttle.robber == shuttle.floor) fail("the robber is not on his start cell");
    return shuttle;
}

// One key, from its push into the ring to both of its cells drawn.
double timeMove(const Session& session, const Shuttle& shuttle, bool toRight) {
    const Cell to = toRight ? shuttle.right : shuttle.left;
    const Cell from = toRight ? shuttle.left : shuttle.right;
    const auto start = Clock::now();
    typeKey(session.memory(), entryFor(toRight ? 'd' : 'a'));
    const auto done = spinUntil(
        [&] {
            return cellPixels(session.memory(), to) == shuttle.robber &&
                   cellPixels(session.memory(), from) == shuttle.floor;
        },
        "a move to show");
    return microseconds(done - start);
}

// The echo's answer: the number of keys it has had, in the first pixel.
double timeEcho(const Session& echo, int& echoed) {
    const auto expected = static_cast<std::uint8_t>(++echoed % 256);
    const auto start = Clock::now();
    typeKey(echo.memory(), entryFor('d'));
    const auto done = spinUntil([&] { return echo.memory().framebuffer[0] == expected; }, "the echo");
    return microseconds(done - start);
}

// Key to screen in one regime of pollKey: the game's moves and the echo's
// answers, each measured with the gap of the regime before it.
struct Regime {
    std::vector<double> game;
    std::vector<double> echo;
};

void reportRegime(std::string_view name, const Regime& regime) {
    const std::string prefix(name);
    report(prefix + "_median_us", percentile(regime.game, 0.5));
    report(prefix + "_p99_us", percentile(regime.game, 0.99));
    report(prefix + "_echo_median_us", percentile(regime.echo, 0.5));
    report(prefix + "_echo_p99_us", percentile(regime.echo, 0.99));
    report(prefix + "_moves", static_cast<double>(regime.game.size()));
}

// A key from its push into the ring to both of the robber's cells drawn, in
// the two regimes of pollKey, never mixed: typed soon after the last key,
// while the program still spins, and after a quiet spell, once it sleeps on
// the ring. The echo program polls the same way and is typed at the same
// gaps. The regimes come in blocks; the first key of a block, typed across
// the change, is not counted.
int keyToScreen(const std::string& programs, const std::string& benchBin, int moves) {
    Session session = startSession(programs + "/GLT2", true);
    Session echo = startSession(benchBin + "/glt-trivial-echo", true, Seat::Baseline);
    waitUntilPolling(session);
    waitUntilPolling(echo);
    const Shuttle shuttle = learnShuttle(session);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> shortGap(50, 500);     // µs: keys typed fast
    std::uniform_real_distribution<double> longGap(3000, 12000);  // µs: the program sleeps on the ring
    constexpr int block = 20;
    Regime spinning;
    Regime asleep;
    int echoed = 0;
    for (int i = 0; i < moves; ++i) {
        const bool quiet = (i / block) % 2 == 1;
        Regime& regime = quiet ? asleep : spinning;
        auto gap = [&] {
            return std::chrono::duration<double, std::micro>(quiet ? longGap(random) : shortGap(random));
        };
        std::this_thread::sleep_for(gap());
        const double move = timeMove(session, shuttle, i % 2 == 0);
        std::this_thread::sleep_for(gap());
        const double answer = timeEcho(echo, echoed);
        if (i % block == 0) continue;
        regime.game.push_back(move);
        regime.echo.push_back(answer);
    }
    endSession(session);
    endSession(echo);
    reportRegime("spinning", spinning);
    reportRegime("asleep", asleep);
    return 0;
}

int passes(const std::string& programs) {
    Session session = startSession(programs + "/GLT2", true);
    waitUntilPolling(session);
    const Shuttle shuttle = learnShuttle(session);

    // Keys every 100-1000 µs, never long enough for the idle wait: between
    // two keys every pass but the key's own is an empty poll.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> gap(100, 1000);
    typeKey(session.memory(), entryFor('d'));
    const auto start = Clock::now();
    const auto cpuStart = processorTime(session.program.pid());
    std::uint64_t counted = 0;
    bool right = false;
    constexpr int keys = 2000;
    for (int i = 0; i < keys; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(gap(random)));
        counted += session.memory().emptyPolls.load() + 1;
        typeKey(session.memory(), entryFor(right ? 'd' : 'a'));
        right = !right;
    }
    const auto wall = Clock::now() - start;
    const auto cpu = processorTime(session.program.pid()) - cpuStart;
    report("passes_per_second", static_cast<double>(counted) / std::chrono::duration<double>(wall).count());
    report("passes_cpu_share", std::chrono::duration<double>(cpu) / std::chrono::duration<double>(wall));

    // No key for a second, then one key: what the second cost, and how fast
    // the key still shows.
    spinUntil([&] { return keysWaiting(session.memory()) == 0u; }, "the last key to be taken");
    std::vector<double> shares;
    std::vector<double> latencies;
    bool toRight = cellPixels(session.memory(), shuttle.left) == shuttle.robber;
    for (int round = 0; round < 5; ++round) {
        const auto idleStart = Clock::now();
        const auto idleCpu = processorTime(session.program.pid());
        std::this_thread::sleep_for(1s);
        const auto idleWall = Clock::now() - idleStart;
        shares.push_back(std::chrono::duration<double>(processorTime(session.program.pid()) - idleCpu) /
                         std::chrono::duration<double>(idleWall));
        latencies.push_back(timeMove(session, shuttle, toRight));
        toRight = !toRight;
    }
    endSession(session);
    report("idle_cpu_share", percentile(shares, 0.5));
    report("idle_key_to_screen_max_us", percentile(latencies, 1.0));
    return 0;
}

// One start of a child by its parent, over and over: Esc ends the child
// that polls, the parent's pass (its one poll) starts it again, and the
// child is ready when its first pass is done. The empty-poll count marks the
// passes: the child's Esc sets it to 0, the parent's pass makes it 1, the
// child's start sets it to 0 again and its polls count on from there.
struct Restart {
    // From the parent's pass to the child ready, in µs; nullopt when that
    // pass went unseen (this program was not on a processor just then).
    std::optional<double> fromPass;
    // From the Esc taken to the child ready: the old child's end, the
    // parent's return to its loop and the new child's start.
    double fromEnd;
};

template <typename Ready>
Restart timeRestart(const Session& session, Ready ready) {
    const ConsoleMemory& memory = session.memory();
    waitUntilPolling(session);
    type(session, 27);
    const auto taken = spinUntil([&] { return keysWaiting(memory) == 0u; }, "the child to take Esc");
    const auto parent = spinUntil([&] { return memory.emptyPolls.load() >= 1; }, "the parent's pass");
    const bool seen = memory.emptyPolls.load() == 1;
    const auto child = spinUntil([&] { return memory.emptyPolls.load() >= 2 && ready(); }, "the child to start again");
    return {seen ? std::optional(microseconds(child - parent)) : std::nullopt, microseconds(child - taken)};
}

// The median over starts [first, last) of one of the times.
template <typename Time>
double medianOf(const std::vector<Restart>& starts, std::size_t first, std::size_t last, Time time) {
    std::vector<double> values;
    for (std::size_t i = first; i < std::min(last, starts.size()); ++i) {
        if (std::optional<double> value = time(starts[i])) values.push_back(*value);
    }
    return percentile(values, 0.5);
}

// Level 2 on its Window starting level 3 again and again, against the
// trivial parent starting the trivial child the same way, one start of each
// in turn. Both chains are placed on their processors before the first
// start, so no start pays for a move between processors. Starts 3-22 and
// the last 20 show whether the 300th start costs what the third did.
int winToNext(const std::string& programs, const std::string& benchBin, int starts) {
    Session session = startSession(programs + "/GLT2", true);
    waitUntilPolling(session);
    typeAll(session, winningKeys(level2));
    spinUntil([&] { return keysWaiting(session.memory()) == 0u; }, "the winning keys to be taken");
    Session trivial = startSession(benchBin + "/glt-trivial-parent", true, Seat::Baseline,
                                   {"COMSPEC=" + programs + "/COMMAND.COM", pathWith(benchBin)});

    std::vector<Restart> wins;
    std::vector<Restart> baselines;
    const ConsoleMemory& memory = session.memory();
    for (int i = 0; i < starts; ++i) {
        wins.push_back(timeRestart(session, [&] { return showsCharacter(memory, 3, 34, '0'); }));
        baselines.push_back(timeRestart(trivial, [] { return true; }));
    }
    endSession(session);
    endSession(trivial);
    const auto all = static_cast<std::size_t>(starts);
    const std::size_t late = all >= 20 ? all - 20 : 0;
    auto fromPass = [](const Restart& r) { return r.fromPass; };
    auto fromEnd = [](const Restart& r) { return std::optional(r.fromEnd); };
    report("win_to_next_median_us", medianOf(wins, 0, all, fromPass));
    report("trivial_chain_median_us", medianOf(baselines, 0, all, fromPass));
    report("win_to_next_starts", static_cast<double>(std::count_if(wins.begin(), wins.end(), [](const Restart& r) {
               return r.fromPass.has_value();
           })));
    report("restart_early_median_us", medianOf(wins, 2, 22, fromEnd));
    report("restart_late_median_us", medianOf(wins, late, all, fromEnd));
    report("trivial_restart_early_median_us", medianOf(baselines, 2, 22, fromEnd));
    report("trivial_restart_late_median_us", medianOf(baselines, late, all, fromEnd));
    return 0;
}

// The peak resident memory (VmHWM) of a process, in KiB.
long peakMemory(pid_t pid) {
    const long peak = peakResidentKiB(pid);
    if (peak < 0) fail("no VmHWM for " + std::to_string(pid));
    return peak;
}

// Level 1 from a text screen as a player starts it: the intro skipped with
// the space bar, then every level but the last won, so that a program of
// every level is loaded, each but the last waiting for the next.
int chainMemory(const std::string& programs) {
    Session session = startSession(programs + "/GLT1", false);
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(100ms);
        type(session, ' ');
    }
    for (int level = 1; level < levelCount; ++level) {
        waitUntilPolling(session);
        typeAll(session, winningKeys(levelNumbered(level)));
    }
    waitUntilPolling(session);
    long total = 0;
    int levels = 0;
    for (pid_t pid = session.program.pid(); pid > 0;) {
        const long peak = peakMemory(pid);
        const std::string name = processName(pid);
        report("peak_kib_" + name, static_cast<double>(peak));
        total += peak;
        levels += name.starts_with("GLT") ? 1 : 0;
        auto children = childrenOf(pid);
        pid = children.empty() ? 0 : children.front();
    }
    endSession(session);
    if (levels != levelCount)
        fail("the chain holds " + std::to_string(levels) + " level programs, not " + std::to_string(levelCount));
    report("chain_levels", levels);
    report("chain_peak_kib", static_cast<double>(total));
    return 0;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: glt-figures key-to-screen PROGRAM_DIR BENCH_DIR MOVES | win-to-next PROGRAM_DIR BENCH_DIR STARTS\n"
        "       | passes PROGRAM_DIR | chain-memory PROGRAM_DIR | route LEVEL\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    unsetenv(consoleVariable);
    seat(0, Seat::Driver);
    if (args.size() == 2 && args[0] == "route") {
        std::printf("%s\n", winningKeys(levelNumbered(std::atoi(args[1].c_str()))).c_str());
        return 0;
    }
    if (args.size() == 4 && args[0] == "key-to-screen") {
        return keyToScreen(args[1], args[2], std::atoi(args[3].c_str()));
    }
    if (args.size() == 4 && args[0] == "win-to-next") return winToNext(args[1], args[2], std::atoi(args[3].c_str()));
    if (args.size() == 2 && args[0] == "passes") return passes(args[1]);
    if (args.size() == 2 && args[0] == "chain-memory") return chainMemory(args[1]);
    return usage();
}
