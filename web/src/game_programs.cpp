// The page's module holds the game's five programs and nothing else.
#include "web/programs.h"

const std::span<const GameProgram> modulePrograms = gamePrograms;
