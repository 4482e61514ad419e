// The intro: the maker's line and the title in changing colours on a
// 40-column screen, then the credits on an 80-column screen until the space bar.
#pragma once

// Shows the title screen, then runs showCredits; returns when that returns.
void showTitle();

// Shows the credits and returns once the space bar has been read; every other
// key is read and dropped.
void showCredits();

// The intro program from its first call to its end: startProgram, the title
// and the credits, endProgram.
[[noreturn]] void runIntro(int argc, char** argv);
