// What glt-console saves of the screen: a PNG picture and a JSON dump of the
// text cells. Both read a consistent copy of the console first, so a program
// drawing at that moment never leaves a half-changed picture in a file.
#pragma once

#include <memory>
#include <string>

#include "console/console.h"
#include "platform/result.h"

// A private copy of the screen part of a console (mode, cursor, palette,
// pixels, cells), the name of the program that draws and the last round's
// ending, taken while no byte of the screen changed.
std::unique_ptr<ConsoleMemory> snapshotScreen(const ConsoleMemory& live);

// Graphics: 320x200, 8-bit indexed, with the console's palette. Text: the
// rendered cells as RGB, blinking cells shown. The file appears whole or not
// at all.
Status writeScreenPng(const ConsoleMemory& screen, const std::string& path);

// The screen as JSON: mode, width, cursor, the innermost program's name, the
// last round's ending, 25 rows of text and 25 rows of colours (see dumpScreen).
Status writeScreenDump(const ConsoleMemory& screen, const std::string& path);

// The dump's text. A graphics cell reads as a character when its 64 pixels are
// exactly that character's glyph in one colour on colour 0, as a blank with
// colour 0 when it is all black, and as "?" with colour -1 otherwise. A text
// cell's colour is its foreground, plus 16 when it blinks. Bytes outside
// printable ASCII are written as \u00XX, so each string holds `width`
// characters. Empty when the console's mode makes no sense.
std::string dumpScreen(const ConsoleMemory& screen);
