// Run-time errors: the one report every failure of the game ends with.
#pragma once

#include <string>
#include <string_view>

#include "platform/where.h"

// The run-time errors the game can meet, by their numbers.
enum class RunTimeError : int {
    SyntaxError = 2,          // a data number followed by anything but a comma or the line's end
    OutOfData = 4,            // a data read after the last number
    IllegalFunctionCall = 5,  // a screen argument out of range; a command that cannot run
    Overflow = 6,             // a number too large for a 16-bit integer or for single precision
    OutOfMemory = 7,          // no memory to start the interpreter
    SubscriptOutOfRange = 9,  // a capture into an element outside the picture store
};

// "Syntax error", "Out of DATA", ... and "Unprintable error" for a number
// without a message.
std::string_view errorMessage(int number);
// The location in a report: four hex digits, ':', four hex digits.
std::string errorLocation(const Where& where);
// The whole report line, "\r\n" + message + " in module " + name + " at address " + location + "\r\n".
std::string errorReport(RunTimeError error, std::string_view moduleName, const Where& where);

// Writes the report to standard output (and the screen when that is the
// console), prompts for a key when a person is at the console, restores the
// screen mode found at start and ends the program with exit status 0.
[[noreturn]] void raiseRunTimeError(RunTimeError error, Where where = Where::current());

// A program that runs game code in its own process to check it (a test
// binary) cannot let a run-time error end it with status 0: that would pass
// it with its failures lost. It sets an end of its own, called with the
// report once it is written, in place of the game's end; should the end
// return, the game's end follows. The game's programs never set one.
using RunTimeErrorEnd = void (*)(std::string_view report);
void setRunTimeErrorEnd(RunTimeErrorEnd end);
