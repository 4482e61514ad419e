// What the test programs write for a key text: a prefix, "key", and its bytes
// in hex ("child key 61", "parent key 00 48"), one line each, flushed at once.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/keyboard.h"

inline void reportKey(std::string_view who, const KeyText& key) {
    std::printf("%.*s key", static_cast<int>(who.size()), who.data());
    for (char c : key.view()) std::printf(" %02X", static_cast<unsigned char>(c));
    std::printf("\n");
    std::fflush(stdout);
}

// Polls without pause, as the game's loops do, until Esc.
inline void reportKeysUntilEsc(std::string_view who) {
    for (;;) {
        KeyText key = pollKey();
        if (key.empty()) continue;
        reportKey(who, key);
        if (key == "\x1b") return;
    }
}
