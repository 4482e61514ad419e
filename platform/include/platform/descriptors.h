// The standard descriptors, as every program of the game and every host
// treats them.
#pragma once

#include <string_view>

// A closed standard descriptor would be taken by the next file opened (the
// console, a pipe, a window's display connection) and then read or written
// as if it were the standard one: each closed one of 0-2 gets /dev/null.
void occupyClosedStandardDescriptors();

// Whether standard input was prepared for the programs: a pipe, a socket or a
// file. A terminal, /dev/null or nothing at all means a person at the console.
bool standardInputPrepared();

// Writes all of the text, going on after interruptions; gives up quietly
// when the reader has gone. Whether all of it went out (errno says why not).
bool writeAll(int descriptor, std::string_view text);

// A program's --help or --version text on standard output: status 0, or,
// when it cannot be written (a full disk, a closed descriptor), one line
// "PROGRAM: write error: ..." on standard error and status 1, as the
// system's own commands do.
int printStandardText(std::string_view program, std::string_view text);
