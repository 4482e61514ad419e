// glt-console: runs one program of the game in a fresh console with no window
// and acts as the person at it: types keys, waits, saves what the screen shows
// and closes the game. Tests, benchmarks and bug reports use it.
//
//   glt-console [--graphics] [OPTION...] [--stdin FILE] [--timeout SECONDS]
//               PROGRAM STEP...
//   glt-console --help | --version
//
// Each OPTION a word of a comfort option that the programs read
// (host/options.h); its usage line lists them.
// Steps: keys:TEXT, idle, sleep:MS, png:FILE, dump:FILE, exit, close.
// Exit status: the program's own (128 + signal when a signal ended it), 124
// when the time ran out, 2 for bad arguments, 1 when a step failed, 127 when
// the program could not be started.
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "driven_program.h"
#include "host/console_owner.h"
#include "host/options.h"
#include "host/programs.h"
#include "host/typing.h"
#include "platform/descriptors.h"
#include "platform/keyboard.h"
#include "platform/shown_text.h"
#include "screen_capture.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The comfort options it takes are those the programs read (host/options.h).
std::string usage() {
    return "usage: glt-console [--graphics] " + optionsSynopsis(true) +
           " [--stdin FILE] [--timeout SECONDS] PROGRAM STEP...";
}
constexpr auto defaultTimeout = 30s;
// How long the programs get to end by themselves before they are killed.
constexpr auto closeGrace = 1s;
constexpr auto retryPause = 100us;

enum class StepKind { Keys, Idle, Sleep, Png, Dump, Exit, Close };

// Each entry one key press; an empty one is Shift pressed alone.
using KeyList = std::vector<std::optional<KeyEntry>>;

struct Step {
    StepKind kind;
    KeyList keys;
    std::chrono::milliseconds duration{};
    std::string path;
};

struct Options {
    bool graphics = false;
    HostOptions comfort;  // those for the programs are handed to them, as the window hands them
    std::string inputPath;
    std::chrono::nanoseconds timeout = defaultTimeout;
    std::string timeoutText = "30";
    std::string program;
    std::vector<Step> steps;
};

struct Run {
    ConsoleMemory* console = nullptr;
    HostedProgram* program = nullptr;
    Clock::time_point deadline;
};

Result<KeyList> parseKeys(std::string_view text) {
    KeyList keys;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '{' && text.substr(i).starts_with("{{")) {
            keys.push_back(keyForCharacter('{'));
            i += 2;
        } else if (text[i] == '{') {
            std::size_t close = text.find('}', i);
            if (close == std::string_view::npos) return Failure{"unclosed { in keys:" + std::string(text)};
            std::string_view name = text.substr(i + 1, close - i - 1);
            if (name == "Shift") {
                keys.emplace_back(std::nullopt);
            } else if (auto key = keyForName(name)) {
                keys.emplace_back(*key);
            } else {
                return Failure{"unknown key {" + std::string(name) + "}"};
            }
            i = close + 1;
        } else {
            auto key = keyForCharacter(static_cast<unsigned char>(text[i]));
            if (!key) {
                return Failure{"cannot type the character of code " +
                               std::to_string(static_cast<unsigned char>(text[i])) + "; name the key in {braces}"};
            }
            keys.emplace_back(*key);
            ++i;
        }
    }
    return keys;
}

template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

Result<Step> parseStep(std::string_view text) {
    auto argument = [&](std::string_view prefix) -> std::optional<std::string_view> {
        if (!text.starts_with(prefix)) return std::nullopt;
        return text.substr(prefix.size());
    };
    if (text == "idle") return Step{StepKind::Idle, {}, {}, {}};
    if (text == "exit") return Step{StepKind::Exit, {}, {}, {}};
    if (text == "close") return Step{StepKind::Close, {}, {}, {}};
    if (auto keys = argument("keys:")) {
        auto parsed = parseKeys(*keys);
        if (!parsed) return Failure{parsed.error()};
        return Step{StepKind::Keys, std::move(*parsed), {}, {}};
    }
    if (auto ms = argument("sleep:")) {
        auto value = parseNumber<std::uint32_t>(*ms);
        if (!value) return Failure{"sleep needs a whole number of milliseconds: " + std::string(text)};
        return Step{StepKind::Sleep, {}, std::chrono::milliseconds(*value), {}};
    }
    for (auto [prefix, kind] : {std::pair{"png:", StepKind::Png}, std::pair{"dump:", StepKind::Dump}}) {
        if (auto path = argument(prefix)) {
            if (path->empty()) return Failure{std::string(prefix) + " needs a file name"};
            return Step{kind, {}, {}, std::string(*path)};
        }
    }
    return Failure{"unknown step " + std::string(text)};
}

// Every step is checked before the program starts, so a typing mistake in
// the last step never costs a whole run.
Result<Options> parseArguments(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!arg.starts_with("--")) break;
        if (arg == "--graphics") {
            options.graphics = true;
        } else if (const ComfortOption* option = readOptionWord(arg, options.comfort); option && option->forPrograms) {
        } else if (arg == "--stdin" || arg == "--timeout") {
            if (i + 1 >= argc) return Failure{std::string(arg) + " needs a value"};
            std::string_view value = argv[++i];
            if (arg == "--stdin") {
                options.inputPath = value;
                continue;
            }
            auto seconds = parseNumber<double>(value);
            if (!seconds || !std::isfinite(*seconds) || *seconds <= 0 || *seconds > 1e9)
                return Failure{"--timeout needs a number of seconds above 0: " + std::string(value)};
            options.timeout =
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(*seconds));
            options.timeoutText = value;
        } else {
            return Failure{"unknown option " + std::string(arg)};
        }
    }
    if (i >= argc) return Failure{"no program given"};
    options.program = argv[i++];
    for (; i < argc; ++i) {
        auto step = parseStep(argv[i]);
        if (!step) return Failure{step.error()};
        options.steps.push_back(std::move(*step));
    }
    return options;
}

bool programEnded(const Run& run) { return waitForEnd(*run.program); }

enum class Outcome { Done, TimedOut, Failed };

Outcome typeKeys(const Run& run, const KeyList& keys) {
    for (const auto& key : keys) {
        if (!key) {
            countKeyPress(*run.console);
            continue;
        }
        // A real keyboard would drop a key that finds the buffer full; a
        // script means every key it names, so wait for the program to take one.
        for (;;) {
            auto waiting = keysWaiting(*run.console);
            if (waiting && *waiting < keyRingCapacity) break;
            if (programEnded(run)) return Outcome::Done;
            if (Clock::now() >= run.deadline) return Outcome::TimedOut;
            std::this_thread::sleep_for(retryPause);
        }
        typeKey(*run.console, *key);
    }
    return Outcome::Done;
}

Outcome waitUntilIdle(const Run& run) {
    for (;;) {
        if (waitsForKeys(*run.console)) return Outcome::Done;
        if (programEnded(run)) return Outcome::Done;
        if (Clock::now() >= run.deadline) return Outcome::TimedOut;
        std::this_thread::sleep_for(retryPause);
    }
}

Outcome saveScreen(const Run& run, const Step& step) {
    auto screen = snapshotScreen(*run.console);
    const Status saved =
        step.kind == StepKind::Png ? writeScreenPng(*screen, step.path) : writeScreenDump(*screen, step.path);
    if (saved) return Outcome::Done;
    sayShown("glt-console", saved.error());
    return Outcome::Failed;
}

Outcome runStep(Run& run, const Step& step) {
    switch (step.kind) {
        case StepKind::Keys: return typeKeys(run, step.keys);
        case StepKind::Idle: return waitUntilIdle(run);
        case StepKind::Sleep: {
            auto until = Clock::now() + step.duration;
            if (until > run.deadline) {
                std::this_thread::sleep_until(run.deadline);
                return Outcome::TimedOut;
            }
            std::this_thread::sleep_until(until);
            return Outcome::Done;
        }
        case StepKind::Png:
        case StepKind::Dump: return saveScreen(run, step);
        case StepKind::Exit:
            if (!waitForEnd(*run.program, run.deadline)) return Outcome::TimedOut;
            reap(*run.program);
            return Outcome::Done;
        case StepKind::Close: endChain(*run.console, *run.program, closeGrace); return Outcome::Done;
    }
    return Outcome::Failed;
}

// What the driver holds while the program runs: the console, the way the
// program's standard streams reach the driver's own, and the program.
struct Session {
    std::optional<HostConsole> console;
    DrivenStreams streams;
    std::optional<HostedProgram> program;
    Clock::time_point deadline;
};

StartStatus start(Session& session, const Options& options) {
    auto console = HostConsole::create(options.graphics ? DisplayMode::Graphics : DisplayMode::Text80);
    if (!console) return StartFailure{StartTrouble::Driver, console.error()};
    setPlayerOptions(console->memory(), options.comfort.player);
    session.console.emplace(std::move(*console));
    return startDriven(*session.console, options.program, options.inputPath, session.streams, session.program);
}

Outcome runSteps(Session& session, const std::vector<Step>& steps) {
    Run run{&session.console->memory(), &*session.program, session.deadline};
    for (const Step& step : steps) {
        const Outcome outcome = Clock::now() >= run.deadline ? Outcome::TimedOut : runStep(run, step);
        if (outcome != Outcome::Done) return outcome;
    }
    return Outcome::Done;
}

// Every program ended, as closing the window ends them, and the output copied.
void finish(Session& session) {
    if (session.program) endChain(session.console->memory(), *session.program, closeGrace);
    session.streams.reset();
}

int badArguments(const std::string& problem) {
    sayShown("glt-console", problem + ". " + usage());
    return 2;
}

int failedToStart(Session& session, const StartFailure& failure) {
    finish(session);
    if (failure.cause == StartTrouble::Input) return badArguments(failure.message);
    sayShown("glt-console", failure.message);
    return static_cast<int>(failure.cause);
}

int exitStatus(const Session& session, Outcome outcome, const Options& options) {
    switch (outcome) {
        case Outcome::TimedOut:
            sayShown("glt-console", "timed out after " + options.timeoutText + " s; every program was ended");
            return 124;
        case Outcome::Failed: return 1;
        case Outcome::Done: break;
    }
    return *session.program->status();
}

int drive(Session& session, int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") return printStandardText("glt-console", usage() + "\n");
    if (argc == 2 && std::string_view(argv[1]) == "--version")
        return printStandardText("glt-console", "glt-console " GLT_VERSION "\n");
    const Result<Options> options = parseArguments(argc, argv);
    if (!options) return badArguments(options.error());
    prepareDriverStreams();

    session.deadline = Clock::now() + options->timeout;
    const StartStatus started = start(session, *options);
    if (!started) return failedToStart(session, started.failure());
    const Outcome outcome = runSteps(session, options->steps);
    finish(session);
    return exitStatus(session, outcome, *options);
}

}  // namespace

// Whatever ends the driver early, the programs it started end with it.
int main(int argc, char** argv) {
    Session session;
    try {
        return drive(session, argc, argv);
    } catch (const std::bad_alloc&) {
        sayShown("glt-console", "out of memory; every program was ended");
    } catch (const std::exception& fault) {
        sayShown("glt-console", std::string(fault.what()) + "; every program was ended");
    }
    finish(session);
    return 1;
}
