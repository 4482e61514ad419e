// The system's part of a screenshot (window/screenshot.h):
// screenshot_linux.cpp, screenshot_windows.cpp.
#pragma once

#include <ctime>
#include <string>

// What separates a folder from the name of a file in it.
extern const char pathSeparator;
// Opens a new file at the path for writing, only where nothing is: its
// descriptor, or -1 with errno set (EEXIST when something is there).
int createNewFile(const std::string& path);
void removeFile(const std::string& path);
std::tm localTime(std::time_t time);
