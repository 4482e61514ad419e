// The intro program: level 1 runs it first, as "Intro.exe".
#include "title/title.h"

int main(int argc, char** argv) { runIntro(argc, argv); }
