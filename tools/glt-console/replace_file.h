// Writing a saved screen's file so that a reader only ever finds the old file
// or the whole new one (replace_file_linux.cpp, replace_file_windows.cpp).
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/shown_text.h"

// "cannot write PATH: why", the path shown escaped.
inline Failure cannotWrite(const std::string& path, std::string_view why) {
    return Failure{"cannot write " + shownText(path) + ": " + std::string(why)};
}

// Writes the contents under a fresh name of its own in the target's folder,
// made only where no file is (a file or a link planted under any name is
// never written through, and drivers writing one target at once never share
// a file), puts them on the disk, and renames that over the target. The
// target may be replaced only where nothing is or a regular file: a device,
// a FIFO, a socket or a folder there is someone's own and stays as it is.
Status replaceFile(const std::string& path, std::string_view contents);
