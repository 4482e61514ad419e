// Run-time errors: the one report every failure of the game ends with.
#pragma once

#include <string>
#include <string_view>

#include "platform/where.h"

// "Syntax error", "Out of DATA", ... and "Unprintable error" for a number
// without a message.
std::string_view errorMessage(int number);
// The location in a report: four hex digits, ':', four hex digits.
std::string errorLocation(const Where& where);
// The whole report line, "\r\n" + message + " in module " + name + " at address " + location + "\r\n".
std::string errorReport(int number, std::string_view moduleName, const Where& where);

// Writes the report to standard output (and the screen when that is the
// console), prompts for a key when a person is at the console, restores the
// screen mode found at start and ends the program with exit status 0.
[[noreturn]] void raiseRunTimeError(int number, Where where = Where::current());
