// The console the running program draws into and reads keys from, for the
// code that works on the console itself rather than through the screen and
// keyboard calls: the platform's own parts and the test programs.
#pragma once

#include "console/console.h"

// The console attached by startProgram (a program that has not started ends
// with one line).
ConsoleMemory& programConsole();
