// The game's own programs in one process (the page, the Windows programs):
// its five and nothing else.
#include "interpreter/programs.h"

const std::span<const GameProgram> modulePrograms = gamePrograms;
