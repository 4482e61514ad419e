#include "platform/errors.h"

#include <cstdint>
#include <cstdio>
#include <thread>

#include "platform/descriptors.h"
#include "platform/program.h"
#include "state.h"

namespace {

constexpr std::size_t moduleNameLength = 8;
constexpr std::string_view promptText = "Hit any key to return to system";
constexpr std::string_view lineBreak = "\r\n";
constexpr auto answerArrival = std::chrono::milliseconds(20);
// Before the prompt drops every key typed so far, keys typed up to the error
// are let arrive, so that only a key pressed after the prompt answers it. The
// game's 200 x 1000 empty loop steps take about this long here.
constexpr auto promptSettle = std::chrono::microseconds(300);

RunTimeErrorEnd runTimeErrorEnd = nullptr;

// A number for the source file that stays the same from build to build and
// from folder to folder: FNV-1a of its name, folded to 16 bits.
std::uint16_t fileNumber(std::string_view path) {
    std::string_view name = path.substr(path.rfind('/') + 1);
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

// The report's own words reach standard output and, for a person watching,
// the game's screen.
void tell(std::string_view text) {
    writeAll(1, text);
    const ProgramState& state = programState();
    if (state.outputIsConsole && state.console.memory != nullptr) writeReportText(text);
}

void waitForAnyKey(ConsoleMemory& console) {
    std::this_thread::sleep_for(promptSettle);
    discardKeys(console);
    std::uint32_t presses = console.keyPresses.load(std::memory_order_acquire);
    for (;;) {
        endProgramIfShutDown(console);
        if (console.keyPresses.load(std::memory_order_acquire) != presses) break;
        waitForKeyPress(console, presses, std::chrono::seconds(1));
    }
    // The answering key's entry belongs to this prompt, not to the program
    // that started this one. A producer may count the press just before it
    // puts the entry in the ring, so give the entry a moment to arrive.
    std::uint32_t head = console.ringHead.load(std::memory_order_acquire);
    std::optional<std::uint32_t> waiting = keysWaiting(console);
    if (waiting == 0u) waitForKey(console, head, answerArrival);
    KeyEntry answer;
    if (!waiting || popKey(console, answer) == PopResult::Corrupt) {
        consoleCorrupt("the key ring's positions are out of range");
    }
}

}  // namespace

std::string_view errorMessage(int number) {
    switch (number) {
        case 2: return "Syntax error";
        case 4: return "Out of DATA";
        case 5: return "Illegal function call";
        case 6: return "Overflow";
        case 7: return "Out of memory";
        case 9: return "Subscript out of range";
        default: return "Unprintable error";
    }
}

std::string errorLocation(const Where& where) {
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", fileNumber(where.file_name()),
                  static_cast<unsigned>(where.line() & 0xFFFFu));
    return text;
}

std::string errorReport(RunTimeError error, std::string_view moduleName, const Where& where) {
    std::string name(moduleName);
    if (name.size() < moduleNameLength) name.resize(moduleNameLength, ' ');
    return std::string(lineBreak) + std::string(errorMessage(static_cast<int>(error))) + " in module " + name +
           " at address " + errorLocation(where) + std::string(lineBreak);
}

void raiseRunTimeError(RunTimeError error, Where where) {
    // A reader that has gone away must not turn the end into a death by signal.
    ignoreGoneReaders();
    const ProgramState& state = programState();
    const std::string report = errorReport(error, state.moduleName, where);
    tell(report);
    if (state.inputIsConsole && state.outputIsConsole && state.console.memory != nullptr) {
        tell(lineBreak);
        tell(promptText);
        waitForAnyKey(*state.console.memory);
        tell(lineBreak);
    }
    if (runTimeErrorEnd != nullptr) runTimeErrorEnd(report);
    endProgram();
}

void setRunTimeErrorEnd(RunTimeErrorEnd end) { runTimeErrorEnd = end; }
