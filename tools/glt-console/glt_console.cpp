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
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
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

#include "host/console_owner.h"
#include "host/options.h"
#include "host/programs.h"
#include "host/threads.h"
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

// Copies the program's output and error pipes to our own until both are
// closed, or until a short while after `finishing` is set (a straggler that
// kept a pipe open must not hold the driver).
void copyOutput(int outputPipe, int errorPipe, const std::atomic<bool>& finishing) {
    std::array<pollfd, 2> pipes{{{outputPipe, POLLIN, 0}, {errorPipe, POLLIN, 0}}};
    constexpr std::array<int, 2> targets{STDOUT_FILENO, STDERR_FILENO};
    std::optional<Clock::time_point> giveUpAt;
    std::array<char, 65536> buffer;
    while (pipes[0].fd >= 0 || pipes[1].fd >= 0) {
        if (finishing.load() && !giveUpAt) giveUpAt = Clock::now() + 500ms;
        if (giveUpAt && Clock::now() >= *giveUpAt) break;
        if (poll(pipes.data(), pipes.size(), 50) < 0 && errno != EINTR) break;
        for (std::size_t p = 0; p < pipes.size(); ++p) {
            if (pipes[p].fd < 0 || pipes[p].revents == 0) continue;
            ssize_t got = read(pipes[p].fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                close(pipes[p].fd);
                pipes[p].fd = -1;
                continue;
            }
            // When our own output is gone, the pipe is still drained.
            writeAll(targets[p], std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        }
    }
    for (auto& pipe : pipes) {
        if (pipe.fd >= 0) close(pipe.fd);
    }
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

struct Pipes {
    int read = -1;
    int write = -1;
};

// A pipe whose ends the programs started later never inherit.
Result<Pipes> makePipe() {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) return Failure{std::string("cannot make a pipe: ") + std::strerror(errno)};
    return Pipes{ends[0], ends[1]};
}

// What the driver holds while the program runs: the console, the thread
// that copies the program's output and error to the driver's own, and the
// program. The program's output and error are pipes, so they never count as
// the console.
struct Session {
    std::optional<HostConsole> console;
    HostThread copier;
    std::atomic<bool> finishing{false};
    std::optional<HostedProgram> program;
    Clock::time_point deadline;
};

// Why the program could not be run, each with the driver's exit status:
// the input cannot be read (bad arguments), the driver cannot do its part,
// the program cannot start.
enum class StartTrouble { Input = 2, Driver = 1, Program = 127 };
using StartFailure = CausedFailure<StartTrouble>;
using StartStatus = Result<Done, StartFailure>;

// Standard input for the programs: the file named, or /dev/null.
Result<int> openInput(const Options& options) {
    const char* inputPath = options.inputPath.empty() ? "/dev/null" : options.inputPath.c_str();
    // Without O_NONBLOCK a FIFO with no writer yet would hold the open before
    // the timeout counts. The programs then read it as they read any pipe.
    int input = open(inputPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (input < 0 || fcntl(input, F_SETFL, fcntl(input, F_GETFL) & ~O_NONBLOCK) != 0) {
        const std::string problem = std::string("cannot read ") + inputPath + ": " + std::strerror(errno);
        if (input >= 0) close(input);
        return Failure{problem};
    }
    return input;
}

// The copier first: a driver that cannot start its thread (a small address
// space or process limit) must say so before anything runs.
Status startCopier(Session& session, int outputPipe, int errorPipe) {
    auto copier = startHostThread(
        [outputPipe, errorPipe, &finishing = session.finishing] { copyOutput(outputPipe, errorPipe, finishing); });
    if (!copier) return Failure{"cannot start the thread that copies the program's output: " + copier.error()};
    session.copier = std::move(*copier);
    return Done{};
}

StartStatus startProgram(Session& session, const Options& options, int input) {
    auto console = HostConsole::create(options.graphics ? DisplayMode::Graphics : DisplayMode::Text80);
    if (!console) return StartFailure{StartTrouble::Driver, console.error()};
    setPlayerOptions(console->memory(), options.comfort.player);
    session.console.emplace(std::move(*console));
    auto output = makePipe();
    if (!output) return StartFailure{StartTrouble::Driver, output.error()};
    auto errors = makePipe();
    if (!errors) return StartFailure{StartTrouble::Driver, errors.error()};
    if (const Status copying = startCopier(session, output->read, errors->read); !copying)
        return StartFailure{StartTrouble::Driver, copying.error()};
    ProgramLaunch launch;
    launch.arguments = {options.program};
    launch.input = input;
    launch.output = output->write;
    launch.errors = errors->write;
    auto program = startInConsole(*session.console, launch);
    close(output->write);
    close(errors->write);
    if (!program) return StartFailure{StartTrouble::Program, program.error()};
    session.program.emplace(std::move(*program));
    return Done{};
}

StartStatus start(Session& session, const Options& options) {
    const Result<int> input = openInput(options);
    if (!input) return StartFailure{StartTrouble::Input, input.error()};
    StartStatus started = startProgram(session, options, *input);
    close(*input);
    return started;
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
    session.finishing.store(true);
    if (session.copier.joinable()) session.copier.join();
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
    occupyClosedStandardDescriptors();
    signal(SIGPIPE, SIG_IGN);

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
