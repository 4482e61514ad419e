// The program-wide state of the platform layer, shared by its parts: the
// console attached at start, the console state fixed at start, the text state
// and the constant data's read position.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/data.h"
#include "platform/program.h"
#include "platform/program_console.h"

struct ProgramState {
    Console console;
    std::string_view moduleName = "        ";
    bool inputIsConsole = true;
    bool outputIsConsole = false;
    DisplayMode modeAtStart = DisplayMode::Text80;

    // Text state: each screen keeps its own text colour; the cursor is this
    // program's and is mirrored into the console.
    int textColourOnText = 7;
    int textColourOnGraphics = 15;
    int cursorRow = 1;
    int cursorColumn = 1;

    // pollKey's idle watch: empty polls in a row since the last key taken,
    // when that run began, and whether it has lasted long enough to wait.
    std::uint32_t emptyRun = 0;
    std::chrono::steady_clock::time_point emptyRunStart{};
    bool idle = false;

    std::span<const DataLine> data;
    std::size_t dataLine = 0;    // index into data
    std::size_t dataOffset = 0;  // byte offset into data[dataLine].text

    // Whether this program has polled yet, and whether it was started as a
    // retry of a failed start (retryVariable): then a failure before its
    // first poll is not said.
    bool polled = false;
    bool quietFailure = false;
    // The command whose last starts ended before their first poll, how many
    // of them in a row, how many of those count as failed (see noteChildEnd),
    // and whether one of them failed and so said why.
    std::string failedCommand;
    std::uint32_t quickEnds = 0;
    std::uint32_t failedStarts = 0;
    bool failureSaid = false;
};

ProgramState& programState();

// Where a program's start and end differ by system (program_linux.cpp,
// program_in_process.cpp): ends the program with that exit status.
[[noreturn]] void endWithStatus(int status);
// Puts the break key (SIGINT) back as the program found it at start.
void restoreBreakKey();
// The next byte of standard input when that is input prepared for the
// program, read as pollKey reads it; none when keys come from the console.
std::optional<std::uint8_t> standardInputByte(ConsoleMemory& console);

// The C library's calls that POSIX (Linux, the page) and Windows name
// differently (system_posix.cpp, system_windows.cpp): setting and removing
// an environment variable, and a write to standard output or error whose
// reader has gone failing quietly instead of ending the program.
void setEnvironment(const char* name, const char* value);
void removeEnvironment(const char* name);
void ignoreGoneReaders();
// While one lives, the system's sleeps and timed waits keep to the
// millisecond: Windows rounds them up to its timer's tick (15.6 ms) unless
// asked, POSIX systems never do. A chain in one process holds one while it runs.
struct FineWaits {
    FineWaits();
    // Windows' ends the timer's fine period (system_windows.cpp); POSIX's is empty.
    ~FineWaits();  // NOLINT(performance-trivially-destructible)
    FineWaits(const FineWaits&) = delete;
    FineWaits& operator=(const FineWaits&) = delete;
};
// The rest of startProgram once the console is attached and the standard
// descriptors are judged: the mode in force, the text state, the data.
void takeOverConsole(const ProgramInfo& info);
// The child that runProgramAndWait started has ended, whichever way: this
// program draws and polls again, unless the chain is asked to end.
void takeBackConsole();
// How long a run of empty polls lasts before pollKey first waits for a key,
// and how long an idle pollKey waits for one at most before it returns empty
// (idle_desktop.cpp, idle_web.cpp).
extern const std::chrono::microseconds idleAfter;
extern const std::chrono::milliseconds idleWaitLimit;
// One line on standard error, "MODULE: what".
void sayOnStandardError(std::string_view what);
// One line on standard error and exit status 1: the program cannot start.
[[noreturn]] void failToStart(std::string_view what);
// A new run of empty polls begins: after a key is taken, and after a child
// program returns (its polls were its own, and this program's last run may
// be long past).
void restartIdleWatch(ProgramState& state);

// Where runProgramAndWait is the same on every system. A child that ends
// with a failure (not status 0, or by a signal) before its first poll is a
// failed start: its own line said why (the retries keep quiet), the console
// tells the host, and the next start of the same command waits a pause of
// 0.25 s that doubles with each failure in a row up to 4 s. A child that
// ends with status 0 before its first poll counts the same from the second
// such end in a row on (an interpreter that runs nothing, a program that
// ends at once: the caller would start it again without end), the first is
// free. A child that polled (a level played and lost) is started again at once.
struct ChildStart {
    std::uint32_t firstPolls;  // the console's count when the child started
};
// Before the child starts: the pause its command's failed starts ask for
// (the program ends if the chain is asked to end meanwhile), and the retry's
// mark in the environment the child gets.
ChildStart prepareChildStart(std::string_view command);
// How the child ended: its exit status, or the signal that ended it (0 for none).
struct ChildEnd {
    int status = 0;
    int signal = 0;
};
void noteChildEnd(std::string_view command, const ChildStart& start, const ChildEnd& end);
// The first poll of this program: counted in the console once.
inline void notePoll(ProgramState& state, ConsoleMemory& console) {
    if (state.polled) return;
    state.polled = true;
    console.firstPolls.fetch_add(1, std::memory_order_release);
}
// Reads and removes the retry's mark: call first thing in startProgram.
void takeRetryMark(ProgramState& state);

// The console's bytes make no sense (another process wrote them): one line on
// standard error and exit status 1.
[[noreturn]] void consoleCorrupt(std::string_view what);

// Every wait of a program looks here: when the window or the console driver has asked
// the chain to end, the program ends as endProgram does.
void endProgramIfShutDown(const ConsoleMemory& console);

// The mode the console shows now; consoleCorrupt when out of range.
DisplayMode shownMode();

// Writes text at the cursor character by character, with the wrap that waits
// and the line ends of printText (platform/screen.h) but no room check and no
// line end of its own: "\r" moves to column 1 and "\n" ends the line. The
// error report on the game's screen.
void writeReportText(std::string_view text);

// Switches back to the mode found at start, clearing the screen, when the
// mode shown now differs from it.
void restoreModeAtStart();

// Called once by startProgram: takes over the cursor (text screen) or sets it
// to row 1, column 1 (graphics screen).
void takeOverTextState();
