// Text as Windows' own calls take it (UTF-16) and as the game holds it
// (UTF-8), for the Windows build's paths: a folder the system names, a file
// opened by a name of the game's. Windows only.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 text as UTF-16; a byte that is no part of valid UTF-8 becomes U+FFFD.
std::wstring widened(std::string_view text);
// The UTF-16 text as UTF-8; a lone surrogate becomes U+FFFD.
std::string narrowed(std::wstring_view text);
