// Outside text in a message: a line of a settings file, a path, a word of the
// command line, a program's name, a variable's value. Such text may hold
// anything, and a terminal or a window's title must be given only what shows
// as written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text with each byte that would not show as written replaced by \xNN:
// control characters (C0, DEL and the C1 controls U+0080-U+009F), characters
// that show nothing (a byte-order mark, zero widths, changes of direction)
// and bytes that are no part of valid UTF-8. The result is valid UTF-8.
std::string shownText(std::string_view text);

// "PROGRAM: message" as one line on standard error, the message as shownText
// shows it (text already shown stays as it is): every line a program of the
// game says there.
void sayShown(std::string_view program, std::string_view message);

// shownText cut to at most `longest` characters by leaving out its middle:
// a third from its start, the rest from its end (where a path's file name is),
// "…" between. Never cuts a character or an escape in two.
std::string shortenedText(std::string_view text, std::size_t longest);
