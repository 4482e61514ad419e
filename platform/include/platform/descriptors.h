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
// when the reader has gone.
void writeAll(int descriptor, std::string_view text);
