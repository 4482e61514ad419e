// A real keyboard's key-downs and text as PC keyboard buffer entries.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "host/host.h"
#include "platform/keyboard.h"

namespace {

using Clock = std::chrono::steady_clock;
// How long a character key's press waits for its text before it is counted
// anyway.
constexpr auto textGrace = std::chrono::milliseconds(20);
// A PC keyboard's typematic as it starts: the delay before a held key
// repeats, and the time between repeats (10.9 a second).
constexpr auto repeatDelay = std::chrono::milliseconds(500);
constexpr auto repeatEvery = std::chrono::milliseconds(92);
// How far a stick must be pushed to point, and back to let go (of 1).
constexpr float stickPushed = 0.5f;
constexpr float stickReleased = 0.25f;

constexpr KeyMeaning press{KeyKind::Press};
constexpr KeyMeaning text{KeyKind::Text};

KeyMeaning named(std::string_view name) {
    auto entry = keyForName(name);
    return entry ? KeyMeaning{KeyKind::Entry, *entry} : press;
}

struct CursorKey {
    std::uint16_t key;
    std::uint16_t keypad;  // the same key on the keypad with Num Lock off
    std::string_view name;
    bool hasCtrl;  // Ctrl with it is in the key table
};

constexpr std::array<CursorKey, 10> cursorKeys{{
    {keyUsage::up, keyUsage::keypad8, "Up", false},
    {keyUsage::down, keyUsage::keypad2, "Down", false},
    {keyUsage::left, keyUsage::keypad4, "Left", true},
    {keyUsage::right, keyUsage::keypad6, "Right", true},
    {keyUsage::home, keyUsage::keypad7, "Home", true},
    {keyUsage::end, keyUsage::keypad1, "End", true},
    {keyUsage::pageUp, keyUsage::keypad9, "PgUp", true},
    {keyUsage::pageDown, keyUsage::keypad3, "PgDn", true},
    {keyUsage::insert, keyUsage::keypad0, "Ins", false},
    {keyUsage::del, keyUsage::keypadPeriod, "Del", false},
}};

// Ctrl with a key that is no letter but gives a control character of its own
// on a PC keyboard: the keys of the US layout's [ \ ] 6 and -, by their
// place as the digits are, and Enter and Backspace.
struct ControlKey {
    std::uint16_t key;
    KeyEntry entry;
};

constexpr std::array<ControlKey, 8> controlKeys{{
    {keyUsage::leftBracket, {0x1A, 27}},
    {keyUsage::backslash, {0x2B, 28}},
    {keyUsage::rightBracket, {0x1B, 29}},
    {keyUsage::digit6, {0x07, 30}},
    {keyUsage::minus, {0x0C, 31}},
    {keyUsage::enter, {0x1C, 10}},
    {keyUsage::keypadEnter, {0x1C, 10}},
    {keyUsage::backspace, {0x0E, 127}},
}};

constexpr bool isModifier(std::uint16_t key) {
    return (key >= keyUsage::leftCtrl && key <= keyUsage::rightGui) || key == keyUsage::capsLock ||
           key == keyUsage::numLock || key == keyUsage::scrollLock;
}

void countPending(KeyFeed& feed) {
    for (; feed.pendingPresses > 0; --feed.pendingPresses) pressWithoutEntry(*feed.console);
}

void enter(KeyFeed& feed, KeyEntry entry) {
    // The count before the entry: a game that polls at once may draw the key
    // before the count could be read after it.
    const std::uint32_t changes = feed.console->changes.load(std::memory_order_acquire);
    // A full ring drops the key, as the PC's buffer does.
    if (pushKey(*feed.console, entry) && feed.entryTyped) feed.entryTyped(changes);
}

}  // namespace

KeyMeaning meaningOfKeyDown(const KeyDown& key) {
    const std::uint16_t code = key.usage;
    if (isModifier(code)) return press;

    for (const auto& cursor : cursorKeys) {
        if (code != cursor.key && !(code == cursor.keypad && !key.numLock)) continue;
        if (key.leftAlt) return press;
        if (key.ctrl) return cursor.hasCtrl ? named("Ctrl-" + std::string(cursor.name)) : press;
        return named(cursor.name);
    }

    if (code >= keyUsage::f1 && code <= keyUsage::f12) {
        // Appended: g++ 12 warns falsely (-Wrestrict) about "F" + text.
        std::string name(1, 'F');
        name += std::to_string(code - keyUsage::f1 + 1);
        const bool low = code <= keyUsage::f10;
        if (key.leftAlt) return low ? named("Alt-" + name) : press;
        if (key.ctrl) return low ? named("Ctrl-" + name) : press;
        if (key.shift) return low ? named("Shift-" + name) : press;
        return named(name);
    }

    if (key.ctrl && !key.leftAlt && key.letter == 0) {
        for (const auto& control : controlKeys) {
            if (control.key == code) return {KeyKind::Entry, control.entry};
        }
    }
    // Space with Ctrl or Alt still types a blank, though no text may come for it.
    if (code == keyUsage::space && (key.ctrl || key.leftAlt)) return {KeyKind::Entry, *keyForCharacter(' ')};

    switch (code) {
        case keyUsage::escape: return key.leftAlt ? press : named("Esc");
        case keyUsage::enter:
        case keyUsage::keypadEnter: return key.leftAlt ? press : named("Enter");
        case keyUsage::backspace: return key.leftAlt ? press : named("Backspace");
        case keyUsage::tab:
            if (key.leftAlt || key.ctrl) return press;
            return named(key.shift ? "Shift-Tab" : "Tab");
        case keyUsage::pause: return key.ctrl ? named("Ctrl-Break") : press;
        default: break;
    }

    if (key.ctrl || key.leftAlt) {
        // Letters by the layout's meaning of the key, top-row digits by position.
        if (key.letter >= 'a' && key.letter <= 'z') {
            auto entry = key.ctrl && !key.leftAlt   ? keyForControlLetter(key.letter)
                         : key.leftAlt && !key.ctrl ? keyForAltKey(key.letter)
                                                    : std::nullopt;
            return entry ? KeyMeaning{KeyKind::Entry, *entry} : press;
        }
        if (key.leftAlt && !key.ctrl && code >= keyUsage::digit1 && code <= keyUsage::digit0) {
            const char digit = code == keyUsage::digit0 ? '0' : static_cast<char>('1' + (code - keyUsage::digit1));
            auto entry = keyForAltKey(digit);
            return entry ? KeyMeaning{KeyKind::Entry, *entry} : press;
        }
        return press;
    }
    return text;
}

void feedKeyDown(KeyFeed& feed, const KeyDown& down) {
    // The text of an earlier key comes before the next key-down, if at all.
    countPending(feed);
    KeyDown key = down;
    const bool byPosition = feed.byPosition && key.usage >= keyUsage::a && key.usage <= keyUsage::z;
    if (byPosition) key.letter = static_cast<char>('a' + (key.usage - keyUsage::a));
    KeyMeaning meaning = meaningOfKeyDown(key);
    if (byPosition && meaning.kind == KeyKind::Text) {
        // The letter of the key's place on a US keyboard, at once; the
        // layout's own text for the key is not typed.
        const bool capital = key.shift != key.capsLock;
        meaning = {KeyKind::Entry,
                   *keyForCharacter(static_cast<unsigned char>(capital ? key.letter - 'a' + 'A' : key.letter))};
    }
    switch (meaning.kind) {
        case KeyKind::Entry:
            enter(feed, meaning.entry);
            pressWithoutEntry(*feed.console);
            feed.swallowText = true;
            break;
        case KeyKind::Press:
            pressWithoutEntry(*feed.console);
            feed.swallowText = true;
            break;
        case KeyKind::Text:
            feed.pendingPresses = 1;
            feed.pendingSince = Clock::now();
            feed.swallowText = false;
            break;
    }
}

void feedText(KeyFeed& feed, std::string_view typed) {
    if (feed.swallowText) {
        feed.swallowText = false;
    } else {
        // Characters outside 32-126 (other scripts, accents) have no PC key.
        for (const char c : typed) {
            const auto character = static_cast<unsigned char>(c);
            if (character < 32 || character > 126) continue;
            if (auto entry = keyForCharacter(character)) enter(feed, *entry);
        }
    }
    countPending(feed);
}

KeyEntry padKeyEntry(PadControl control) {
    switch (control) {
        case PadControl::Up: return *keyForCharacter('w');
        case PadControl::Down: return *keyForCharacter('s');
        case PadControl::Left: return *keyForCharacter('a');
        case PadControl::Right: return *keyForCharacter('d');
        case PadControl::Confirm: return *keyForCharacter(' ');
        case PadControl::Cancel: return *keyForName("Esc");
    }
    return *keyForCharacter(' ');
}

std::optional<PadControl> stickDirection(float x, float y, std::optional<PadControl> held) {
    const bool across = std::abs(x) >= std::abs(y);
    const float along = across ? x : y;
    if (std::abs(along) >= stickPushed) {
        if (across) return along < 0 ? PadControl::Left : PadControl::Right;
        return along < 0 ? PadControl::Up : PadControl::Down;
    }
    if (!held) return std::nullopt;
    const float towards = *held == PadControl::Left ? -x : *held == PadControl::Right ? x
                          : *held == PadControl::Up ? -y : y;
    return towards > stickReleased ? held : std::nullopt;
}

void feedPadDown(KeyFeed& feed, PadControl control, Clock::time_point now) {
    countPending(feed);
    enter(feed, padKeyEntry(control));
    pressWithoutEntry(*feed.console);
    feed.padHeld = control;
    feed.padRepeatAt = now + repeatDelay;
}

void feedPadUp(KeyFeed& feed, PadControl control) {
    if (feed.padHeld == control) feed.padHeld.reset();
}

void feedTick(KeyFeed& feed, Clock::time_point now) {
    if (feed.pendingPresses > 0 && now - feed.pendingSince >= textGrace) countPending(feed);
    if (feed.padHeld && now >= feed.padRepeatAt) {
        enter(feed, padKeyEntry(*feed.padHeld));
        pressWithoutEntry(*feed.console);
        // From now: a late tick repeats once, never in a burst.
        feed.padRepeatAt = now + repeatEvery;
    }
}

std::optional<Clock::time_point> feedTickDue(const KeyFeed& feed) {
    std::optional<Clock::time_point> due;
    if (feed.pendingPresses > 0) due = feed.pendingSince + textGrace;
    if (feed.padHeld) due = due ? std::min(*due, feed.padRepeatAt) : feed.padRepeatAt;
    return due;
}

void feedEntry(KeyFeed& feed, KeyEntry entry) {
    countPending(feed);
    enter(feed, entry);
    pressWithoutEntry(*feed.console);
}

void feedHostKey(KeyFeed& feed) {
    countPending(feed);
    // Every press ends a pause, the host's own keys too; they just never reach pollKey.
    pressWithoutEntry(*feed.console);
    feed.swallowText = true;
}
