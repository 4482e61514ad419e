// system-probe: a tiny program of the game's kind that runs the steps given
// on its command line, so that tests can drive the system services in a real
// process (its own console, its own standard input and output).
//
//   poll:N          N polls; each key text as hex bytes on a line ("-" when empty)
//   pollall         polls until pollKey ends the program
//   run:COMMAND     runProgramAndWait(COMMAND); "run:#N" runs a command of N 'x'
//   rerun:N:COMMAND runs COMMAND N times with one empty poll after each, as a
//                   level on its Window starts a lost level again; prints how
//                   many of those polls slept
//   round:V         prints roundToInteger(V)
//   seek:K          seekDataLine(K)
//   read:N          prints N numbers of the constant data
//   pause:N         pauseSeconds(N), then prints how long it took in ms (from
//                   the delay of a press step before it, if any)
//   options:BITS    sets the player's options in the console, as a host does
//   hold            holdMessage("held"), then prints how long it took in ms (the same)
//   push:TEXT       types TEXT into this program's own console
//   key:NAME        puts the entry of a named key ("Up", "Ctrl-Break") in the ring
//   press:MS[:C]    a key press after MS ms from another thread (character C types an entry)
//   countfirst:MS:C the same, counting the press 5 ms before the entry arrives
//   shutdown:MS     asks the chain to end after MS ms, from another thread
//   error:N         raiseRunTimeError(N)
//   pid             prints this program's pid
//   row:N           prints row N of the text screen, trailing blanks dropped
//   interrupt       prints whether SIGINT was ignored when the program started
//   rate:MS         polls for MS ms; prints polls per second (second half) and CPU ms used
//   busyrate:MS     the same while another thread types a key every millisecond
//   latency:MS      polls until a key typed after MS ms arrives; prints the delay in us
//   idle:MS         sleeps MS ms
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "host/typing.h"
#include "platform/program_console.h"
#include "platform/system.h"

namespace {

constexpr auto probeData = std::to_array<DataLine>({
    {10, "1, 2,3"},
    {20, "  -4.5,\t+6, 1e2"},
    {30, "7"},
    {40, "8 9"},
    {50, "10,,11"},
    {60, "x"},
    {70, "1e39"},
    {80, "5, 6"},
});

bool interruptIgnoredAtStart = false;

void say(const std::string& line) {
    std::string text = line + "\n";
    ssize_t ignored = write(1, text.data(), text.size());
    (void)ignored;
}

std::string hexText(const KeyText& key) {
    if (key.empty()) return "-";
    std::string text;
    for (char c : key.view()) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%s%02x", text.empty() ? "" : " ", static_cast<unsigned char>(c));
        text += byte;
    }
    return text;
}

void typeText(std::string_view text) {
    for (char c : text) {
        if (auto entry = keyForCharacter(static_cast<unsigned char>(c))) {
            pushKey(programConsole(), *entry);
            countKeyPress(programConsole());
        }
    }
}

double cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto spent = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return std::chrono::duration<double, std::milli>(spent).count();
}

long voluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

using Clock = std::chrono::steady_clock;

int numberIn(const std::string& argument) { return std::atoi(argument.c_str()); }

std::string millisecondsSince(Clock::time_point start) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// When a press step began its delay. A pause or hold after it is timed from
// then: the step's thread counts its delay from that moment, so a wait that
// lasts until the press is never shorter than the delay, however late this
// thread got to the wait itself.
std::optional<Clock::time_point> pressDelayStarted;

// Since the wait began, or since the press step before it began its delay.
std::string waitedSince(Clock::time_point start) { return millisecondsSince(pressDelayStarted.value_or(start)); }

void pollTimes(const std::string& argument) {
    for (int i = 0; i < numberIn(argument); ++i) say(hexText(pollKey()));
}

void pollUntilEnded(const std::string&) {
    for (;;) {
        KeyText key = pollKey();
        if (!key.empty()) say(hexText(key));
    }
}

void runCommand(const std::string& argument) {
    runProgramAndWait(argument.starts_with('#') ? std::string(std::atoi(argument.c_str() + 1), 'x') : argument);
    say("returned");
}

void rerunCommand(const std::string& argument) {
    std::size_t second = argument.find(':');
    int rounds = numberIn(argument);
    std::string command = second == std::string::npos ? "" : argument.substr(second + 1);
    int slept = 0;
    for (int i = 0; i < rounds; ++i) {
        runProgramAndWait(command);
        // A poll that does not wait never gives up the processor by itself.
        long before = voluntarySwitches();
        pollKey();
        slept += voluntarySwitches() > before ? 1 : 0;
    }
    say("slept " + std::to_string(slept));
}

void printRounded(const std::string& argument) {
    say(std::to_string(roundToInteger(std::strtof(argument.c_str(), nullptr))));
}

void seekData(const std::string& argument) { seekDataLine(static_cast<std::uint16_t>(numberIn(argument))); }

void readData(const std::string& argument) {
    for (int i = 0; i < numberIn(argument); ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(nextDataNumber()));
        say(text);
    }
}

void timePause(const std::string& argument) {
    auto start = Clock::now();
    pauseSeconds(numberIn(argument));
    say(waitedSince(start));
}

void setOptions(const std::string& argument) {
    programConsole().options.store(static_cast<std::uint32_t>(numberIn(argument)));
}

void timeHold(const std::string&) {
    auto start = Clock::now();
    holdMessage("held", RoundResult::Lost);
    say(waitedSince(start));
}

void pushText(const std::string& argument) { typeText(argument); }

void pushNamedKey(const std::string& argument) {
    pushKey(programConsole(), *keyForName(argument));
    countKeyPress(programConsole());
}

// MS[:C]: a press after MS ms from another thread, C typed as an entry with
// it; counted before the entry arrives when asked (countfirst).
void pressLater(const std::string& argument, bool countFirst) {
    std::size_t second = argument.find(':');
    int delay = numberIn(argument);
    char character = second == std::string::npos ? '\0' : argument[second + 1];
    pressDelayStarted = Clock::now();
    std::thread([delay, character, countFirst] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        if (countFirst) {
            countKeyPress(programConsole());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (character != '\0') pushKey(programConsole(), *keyForCharacter(static_cast<unsigned char>(character)));
        if (!countFirst) countKeyPress(programConsole());
    }).detach();
}

void pressAfter(const std::string& argument) { pressLater(argument, false); }

void countThenPress(const std::string& argument) { pressLater(argument, true); }

void shutdownLater(const std::string& argument) {
    int delay = numberIn(argument);
    std::thread([delay] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        requestShutdown(programConsole());
    }).detach();
}

void raiseError(const std::string& argument) { raiseRunTimeError(static_cast<RunTimeError>(numberIn(argument))); }

void printRow(const std::string& argument) {
    std::string row;
    for (const TextCell& cell : programConsole().text.at(static_cast<std::size_t>(numberIn(argument) - 1))) {
        row += static_cast<char>(cell.character);
    }
    say(row.substr(0, row.find_last_not_of(' ') + 1));
}

void printInterrupt(const std::string&) { say(interruptIgnoredAtStart ? "ignored" : "default"); }

void printPid(const std::string&) { say(std::to_string(getpid())); }

// Polls for MS ms, while another thread types a key every millisecond when
// busy; prints polls per second and the processor time used.
void measurePollRate(const std::string& argument, bool busy) {
    std::atomic<bool> typing = busy;
    std::thread typist([&typing] {
        while (typing) {
            typeText("q");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Counted over the second half only: the first polls of a quiet
    // spell are the fast ones, before the idle wait sets in.
    auto start = Clock::now();
    auto half = start + std::chrono::milliseconds(numberIn(argument) / 2);
    auto end = start + std::chrono::milliseconds(numberIn(argument));
    double cpuStart = cpuMilliseconds();
    long polls = 0;
    while (Clock::now() < half) pollKey();
    auto counted = Clock::now();
    while (Clock::now() < end) {
        pollKey();
        ++polls;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - counted).count();
    double cpu = cpuMilliseconds() - cpuStart;
    typing = false;
    typist.join();
    say(std::to_string(static_cast<long>(static_cast<double>(polls) / seconds)) + " " +
        std::to_string(static_cast<long>(cpu)));
}

void measureRate(const std::string& argument) { measurePollRate(argument, false); }

void measureBusyRate(const std::string& argument) { measurePollRate(argument, true); }

void measureLatency(const std::string& argument) {
    std::atomic<Clock::rep> typedAt{0};
    int delay = numberIn(argument);
    std::thread typist([&typedAt, delay] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        typedAt = Clock::now().time_since_epoch().count();
        typeText("k");
    });
    while (pollKey().empty()) {}
    auto arrived = Clock::now().time_since_epoch().count();
    typist.join();
    say(std::to_string((arrived - typedAt.load()) / 1000));
}

void idle(const std::string& argument) { std::this_thread::sleep_for(std::chrono::milliseconds(numberIn(argument))); }

// Each step's name, as the command line gives it, and what it does with
// the text after its colon.
using StepAction = void (*)(const std::string& argument);
constexpr auto steps = std::to_array<std::pair<std::string_view, StepAction>>({
    {"poll", pollTimes},
    {"pollall", pollUntilEnded},
    {"run", runCommand},
    {"rerun", rerunCommand},
    {"round", printRounded},
    {"seek", seekData},
    {"read", readData},
    {"pause", timePause},
    {"options", setOptions},
    {"hold", timeHold},
    {"push", pushText},
    {"key", pushNamedKey},
    {"press", pressAfter},
    {"countfirst", countThenPress},
    {"shutdown", shutdownLater},
    {"error", raiseError},
    {"pid", printPid},
    {"row", printRow},
    {"interrupt", printInterrupt},
    {"rate", measureRate},
    {"busyrate", measureBusyRate},
    {"latency", measureLatency},
    {"idle", idle},
});

void runStep(std::string_view step) {
    const std::size_t colon = step.find(':');
    const std::string_view verb = step.substr(0, colon);
    const std::string argument(colon == std::string_view::npos ? "" : step.substr(colon + 1));
    for (const auto& [name, action] : steps) {
        if (name == verb) return action(argument);
    }
    say("unknown step " + std::string(step));
    std::exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    struct sigaction found {};
    sigaction(SIGINT, nullptr, &found);
    interruptIgnoredAtStart = found.sa_handler == SIG_IGN;
    startProgram({"Probe   ", probeData}, argc, argv);
    for (int i = 1; i < argc; ++i) runStep(argv[i]);
    endProgram();
}
