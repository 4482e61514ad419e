// Writing a saved screen's file so that a reader only ever finds the old file
// or the whole new one (replace_file_linux.cpp, replace_file_windows.cpp).
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

// Writes the contents under a fresh name of its own in the target's folder,
// made only where no file is (a file or a link planted under any name is
// never written through, and drivers writing one target at once never share
// a file), puts them on the disk, and renames that over the target.
Status replaceFile(const std::string& path, std::string_view contents);
