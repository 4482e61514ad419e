// Walks through a level's house, found by search over its own map: the keys
// that win it, and the keys that walk into a chair.
#pragma once

#include <string>

#include "levels/levels.h"

// Every jewel (nearest first, never over a Chair or the Window), then the Window.
std::string winningWalk(const LevelDefinition& level);
// The shortest walk from the start onto a Chair.
std::string chairWalk(const LevelDefinition& level);
