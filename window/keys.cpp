#include "window/keys.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace {

using Clock = std::chrono::steady_clock;
// How long a character key's press waits for its text before it is counted
// anyway. An input method may deliver the text a little after the key.
constexpr auto textGrace = std::chrono::milliseconds(20);

// What a key-down is for the game: a ring entry of its own, the text that an
// SDL text event will bring, or a press that gives no key text at all.
enum class Kind { Entry, Text, Press };
struct Meaning {
    Kind kind;
    KeyEntry entry{};
};

constexpr Meaning press{Kind::Press};
constexpr Meaning text{Kind::Text};

Meaning named(std::string_view name) {
    auto entry = keyForName(name);
    return entry ? Meaning{Kind::Entry, *entry} : press;
}

struct CursorKey {
    SDL_Scancode key;
    SDL_Scancode keypad;  // the same key on the keypad with Num Lock off
    std::string_view name;
    bool hasCtrl;  // Ctrl with it is in the key table
};

constexpr std::array<CursorKey, 10> cursorKeys{{
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, "Up", false},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, "Down", false},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, "Left", true},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, "Right", true},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, "Home", true},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, "End", true},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, "PgUp", true},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, "PgDn", true},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, "Ins", false},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, "Del", false},
}};

bool isModifier(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI: case SDL_SCANCODE_MODE:
        case SDL_SCANCODE_CAPSLOCK: case SDL_SCANCODE_NUMLOCKCLEAR:
        case SDL_SCANCODE_SCROLLLOCK:
            return true;
        default:
            return false;
    }
}

Meaning meaningOf(const SDL_Keysym& key) {
    SDL_Scancode code = key.scancode;
    bool shift = (key.mod & KMOD_SHIFT) != 0;
    bool ctrl = (key.mod & KMOD_CTRL) != 0;
    // Only the left Alt: the right one is AltGr on many layouts and types
    // characters, which come as text.
    bool alt = (key.mod & KMOD_LALT) != 0;
    bool numLock = (key.mod & KMOD_NUM) != 0;

    if (isModifier(code)) return press;

    for (const auto& cursor : cursorKeys) {
        if (code != cursor.key && !(code == cursor.keypad && !numLock)) continue;
        if (alt) return press;
        if (ctrl) return cursor.hasCtrl ? named("Ctrl-" + std::string(cursor.name)) : press;
        return named(cursor.name);
    }

    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        std::string name = "F" + std::to_string(code - SDL_SCANCODE_F1 + 1);
        bool low = code <= SDL_SCANCODE_F10;
        if (alt) return low ? named("Alt-" + name) : press;
        if (ctrl) return low ? named("Ctrl-" + name) : press;
        if (shift) return low ? named("Shift-" + name) : press;
        return named(name);
    }

    switch (code) {
        case SDL_SCANCODE_ESCAPE: return alt ? press : named("Esc");
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return alt ? press : named("Enter");
        case SDL_SCANCODE_BACKSPACE: return alt ? press : named("Backspace");
        case SDL_SCANCODE_TAB:
            if (alt || ctrl) return press;
            return named(shift ? "Shift-Tab" : "Tab");
        case SDL_SCANCODE_PAUSE: return ctrl ? named("Ctrl-Break") : press;
        default: break;
    }

    if (ctrl || alt) {
        // Letters by the layout's meaning of the key, top-row digits by position.
        SDL_Keycode symbol = key.sym;
        if (symbol >= SDLK_a && symbol <= SDLK_z) {
            char letter = static_cast<char>(symbol);
            auto entry = ctrl && !alt ? keyForControlLetter(letter)
                         : alt && !ctrl ? keyForAltKey(letter)
                                        : std::nullopt;
            return entry ? Meaning{Kind::Entry, *entry} : press;
        }
        if (alt && !ctrl && code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {
            char digit = code == SDL_SCANCODE_0 ? '0' : static_cast<char>('1' + (code - SDL_SCANCODE_1));
            auto entry = keyForAltKey(digit);
            return entry ? Meaning{Kind::Entry, *entry} : press;
        }
        return press;
    }
    return text;
}

void countPending(KeyFeed& feed) {
    for (; feed.pendingPresses > 0; --feed.pendingPresses) countKeyPress(*feed.memory);
}

void push(KeyFeed& feed, KeyEntry entry) {
    // The count before the push: a game that polls at once may draw the key
    // before the count could be read after it.
    const std::uint32_t changes = feed.memory->changes.load(std::memory_order_acquire);
    // A full ring drops the key, as the PC's buffer does.
    if (pushKey(*feed.memory, entry) && feed.trace != nullptr) traceKey(*feed.trace, changes);
}

}  // namespace

void feedKeyDown(KeyFeed& feed, const SDL_Keysym& key) {
    // The text of an earlier key comes before the next key-down, if at all.
    countPending(feed);
    Meaning meaning = meaningOf(key);
    switch (meaning.kind) {
        case Kind::Entry:
            push(feed, meaning.entry);
            countKeyPress(*feed.memory);
            feed.swallowText = true;
            break;
        case Kind::Press:
            countKeyPress(*feed.memory);
            feed.swallowText = true;
            break;
        case Kind::Text:
            feed.pendingPresses = 1;
            feed.pendingSince = Clock::now();
            feed.swallowText = false;
            break;
    }
}

void feedText(KeyFeed& feed, const char* text) {
    if (feed.swallowText) {
        feed.swallowText = false;
    } else {
        // Characters outside 32-126 (other scripts, accents) have no PC key.
        for (const char* c = text; *c != '\0'; ++c) {
            auto character = static_cast<unsigned char>(*c);
            if (character < 32 || character > 126) continue;
            if (auto entry = keyForCharacter(character)) push(feed, *entry);
        }
    }
    countPending(feed);
}

void feedTick(KeyFeed& feed, std::chrono::steady_clock::time_point now) {
    if (feed.pendingPresses > 0 && now - feed.pendingSince >= textGrace) countPending(feed);
}
