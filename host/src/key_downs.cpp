// The table that turns a real keyboard's key-downs into PC key entries.
#include <algorithm>
#include <array>
#include <string>

#include "host/typing.h"

namespace {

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

const WindowKey* windowKeyFor(std::uint16_t usage, HeldModifiers held, std::span<const WindowKey> keys) {
    const WindowKey* found = nullptr;
    int foundNeeds = -1;
    for (const WindowKey& key : keys) {
        if (usage == 0 || std::find(key.usages.begin(), key.usages.end(), usage) == key.usages.end()) continue;
        const HeldModifiers& needs = key.needs;
        if ((needs.alt && !held.alt) || (needs.ctrl && !held.ctrl) || (needs.shift && !held.shift)) continue;
        const int count = int{needs.alt} + int{needs.ctrl} + int{needs.shift};
        if (count > foundNeeds) {
            found = &key;
            foundNeeds = count;
        }
    }
    return found;
}
