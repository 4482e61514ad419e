// The level program's state, and its hand-over around a nested program.
#include <utility>

#include "game/game.h"

GameState game{};

OwnGameState::OwnGameState() : caller_(std::exchange(game, GameState{})) {}

OwnGameState::~OwnGameState() { game = caller_; }
