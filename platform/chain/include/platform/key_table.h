// The PC key table: what key text a program reads for an entry of the key
// ring (pollKey reads through it).
#pragma once

#include <optional>

#include "console/console.h"
#include "platform/keyboard.h"

// The key text of a ring entry, or nullopt for a key that gives none
// (Ctrl-Break, extended keys outside the table).
std::optional<KeyText> translateKey(KeyEntry key);
