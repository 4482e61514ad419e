// The host's table of a real keyboard's key-downs, which the window (and the
// page) share: the Ctrl and Alt combinations of a PC keyboard that are not
// letters, next to the plain keys they must not change.
#include <gtest/gtest.h>

#include <optional>

#include "host/typing.h"
#include "platform/keyboard.h"

namespace {

struct KeyDownCase {
    const char* what;
    KeyDown key;
    std::optional<KeyEntry> entry;  // none: the key gives no entry of its own
};

KeyDown down(std::uint16_t usage, bool ctrl = false, bool alt = false, bool shift = false) {
    KeyDown key;
    key.usage = usage;
    key.ctrl = ctrl;
    key.leftAlt = alt;
    key.shift = shift;
    return key;
}

TEST(KeyDownTable, ControlCombinationsGiveTheEntriesOfAPcKeyboard) {
    const KeyDownCase cases[] = {
        {"Ctrl+[", down(keyUsage::leftBracket, true), KeyEntry{0x1A, 27}},
        {"Ctrl+\\", down(keyUsage::backslash, true), KeyEntry{0x2B, 28}},
        {"Ctrl+]", down(keyUsage::rightBracket, true), KeyEntry{0x1B, 29}},
        {"Ctrl+6", down(keyUsage::digit6, true), KeyEntry{0x07, 30}},
        {"Ctrl+Shift+6", down(keyUsage::digit6, true, false, true), KeyEntry{0x07, 30}},
        {"Ctrl+-", down(keyUsage::minus, true), KeyEntry{0x0C, 31}},
        {"Ctrl+Enter", down(keyUsage::enter, true), KeyEntry{0x1C, 10}},
        {"Ctrl+keypad Enter", down(keyUsage::keypadEnter, true), KeyEntry{0x1C, 10}},
        {"Ctrl+Backspace", down(keyUsage::backspace, true), KeyEntry{0x0E, 127}},
        {"Ctrl+Space", down(keyUsage::space, true), KeyEntry{0x39, ' '}},
        {"Alt+Space", down(keyUsage::space, false, true), KeyEntry{0x39, ' '}},
        // The same keys without Ctrl stay as they were.
        {"Enter", down(keyUsage::enter), KeyEntry{0x1C, 13}},
        {"Backspace", down(keyUsage::backspace), KeyEntry{0x0E, 8}},
        {"[", down(keyUsage::leftBracket), std::nullopt},
        {"Space", down(keyUsage::space), std::nullopt},
        {"Alt+[", down(keyUsage::leftBracket, false, true), std::nullopt},
        {"Ctrl+Alt+[", down(keyUsage::leftBracket, true, true), std::nullopt},
        {"Alt+Enter", down(keyUsage::enter, false, true), std::nullopt},
    };
    for (const KeyDownCase& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyMeaning meaning = meaningOfKeyDown(c.key);
        EXPECT_EQ(meaning.kind == KeyKind::Entry, c.entry.has_value());
        if (c.entry && meaning.kind == KeyKind::Entry) {
            EXPECT_EQ(meaning.entry.scan, c.entry->scan);
            EXPECT_EQ(meaning.entry.character, c.entry->character);
        }
    }
}

}  // namespace
