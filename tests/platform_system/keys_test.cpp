/*
 * Checks the conversions between key entries, which pair a scan code with a character byte, and
 * the texts a program receives for them. translateKey turns an entry into text, while
 * keyForCharacter and keyForName produce entries from typed characters and key names. Tables of
 * fixed rows pin down single keys and limits, and loops sweep whole ranges to find strays. Two
 * tests feed produced entries back into translateKey, so both directions have to agree. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/typing.h"
#include "platform/key_table.h"
#include "platform/keyboard.h"

namespace {

// The text of an extended key is a zero byte followed by its scan code, so 72 gives the two bytes
// 0 and 72. The braces build the string from a list of characters; a plain C string would end at
// the zero.
std::string extendedText(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// An empty text marks an entry that must yield nothing, which is different from yielding an empty
// string.
struct KeyRow {
    const char* what;
    KeyEntry entry;
    std::optional<std::string> text;
};

// With character byte 0 or 0xE0 the scan code decides the text, so {72, 0} and {72, 0xE0} give the
// same one. Scan code 0 is the exception: {0, 0xE0} is the plain character 0xE0, and {0, 0} gives
// no text.
TEST(KeyTable, EntriesGiveTheirKeyTexts) {
    const KeyRow rows[] = {
        {"a", {0x1E, 'a'}, "a"},
        {"Shift-w", {0x11, 'W'}, "W"},
        {"space", {0x39, ' '}, " "},
        {"7", {0x08, '7'}, "7"},
        {"~", {0x29, '~'}, "~"},
        {"Esc", {0x01, 27}, "\x1b"},
        {"Enter", {0x1C, 13}, "\r"},
        {"Backspace", {0x0E, 8}, "\b"},
        {"Tab", {0x0F, 9}, "\t"},
        {"Ctrl-A", {0x1E, 1}, "\x01"},
        {"Ctrl-C", {0x2E, 3}, "\x03"},
        {"Ctrl-Z", {0x2C, 26}, "\x1a"},
        {"Up", {72, 0}, extendedText(72)},
        {"grey Up", {72, 0xE0}, extendedText(72)},
        {"grey Del", {83, 0xE0}, extendedText(83)},
        {"F1", {59, 0}, extendedText(59)},
        {"F11", {133, 0}, extendedText(133)},
        {"Shift-Tab", {15, 0}, extendedText(15)},
        {"Alt+2,2,4 on the keypad", {0, 0xE0}, "\xe0"},
        {"Ctrl-Break", {0, 0}, std::nullopt},
        {"Shift-F11", {135, 0}, std::nullopt},
        {"Ctrl-Up", {141, 0}, std::nullopt},
        {"grey Ctrl-Up", {141, 0xE0}, std::nullopt},
    };
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.what);
        auto text = translateKey(row.entry);
        // Stops the test on a mismatch, so row.text is known to hold a value when it is
        // dereferenced below.
        ASSERT_EQ(text.has_value(), row.text.has_value());
        if (text) {
            EXPECT_EQ(std::string(text->view()), *row.text);
        }
    }
}

// The whole extended range, against the list of keys that give a text.
TEST(KeyTable, ExtendedKeysGiveTextExactlyForTheListedScanCodes) {
    std::set<int> listed;
    // Both ends are included: add(59, 68) inserts ten codes.
    auto add = [&listed](int first, int last) {
        for (int scan = first; scan <= last; ++scan) listed.insert(scan);
    };
    add(59, 68);                                                                // F1-F10
    add(133, 134);                                                              // F11, F12
    for (int scan : {71, 72, 73, 75, 77, 79, 80, 81, 82, 83}) add(scan, scan);  // cursor, editing
    add(15, 15);                                                                // Shift-Tab
    add(16, 25), add(30, 38), add(44, 50);                                      // Alt letters
    add(120, 129);                                                              // Alt top-row digits
    add(84, 93), add(94, 103), add(104, 113);                                   // Shift, Ctrl, Alt with F1-F10
    for (int scan : {115, 116, 117, 118, 119, 132}) add(scan, scan);            // Ctrl cursor keys
    // Tries each value a scan byte can hold, so a code that wrongly gives text fails just as a
    // missing one does.
    for (int scan = 0; scan < 256; ++scan) {
        SCOPED_TRACE(scan);
        auto text = translateKey({static_cast<std::uint8_t>(scan), 0});
        ASSERT_EQ(text.has_value(), listed.contains(scan));
        if (text) {
            EXPECT_EQ(std::string(text->view()), extendedText(scan));
            // Scan code 17 is the w key and also lies in the Alt letters range. Its two-byte text
            // must not compare equal to the plain letter.
            EXPECT_NE(*text, std::string_view("w"));
        }
    }
}

TEST(KeyTable, EveryTypedCharacterComesBackAsItself) {
    for (int c = 0; c < 256; ++c) {
        auto entry = keyForCharacter(static_cast<unsigned char>(c));
        // Only 32 to 126 can be typed: 31 and 127 must give no entry.
        ASSERT_EQ(entry.has_value(), c >= 32 && c <= 126) << c;
        if (!entry) continue;
        EXPECT_NE(entry->scan, 0) << c;
        EXPECT_EQ(entry->character, c);
        EXPECT_EQ(translateKey(*entry)->view(), std::string(1, static_cast<char>(c)));
    }
    struct Scan {
        char character;
        std::uint8_t scan;
    };
    // Characters that share a key share its scan code, as '1' and '!' do with 0x02; the character
    // byte tells them apart.
    for (Scan s : {Scan{'1', 0x02},
                   {'!', 0x02},
                   {'0', 0x0B},
                   {'=', 0x0D},
                   {'q', 0x10},
                   {'P', 0x19},
                   {'a', 0x1E},
                   {'A', 0x1E},
                   {'l', 0x26},
                   {'\'', 0x28},
                   {'`', 0x29},
                   {'\\', 0x2B},
                   {'z', 0x2C},
                   {'m', 0x32},
                   {'/', 0x35},
                   {'?', 0x35},
                   {' ', 0x39}}) {
        // The dereference relies on the loop above, whose ASSERT ends the test if a printable
        // character has no entry.
        EXPECT_EQ(keyForCharacter(static_cast<unsigned char>(s.character))->scan, s.scan) << s.character;
    }
}

// Names match exactly, so "esc" is unknown. The rows sit at the limits: F12 exists but F13 does
// not, and Ctrl-F10 does but Ctrl-F11 does not. Alt-0 comes after Alt-9, at 129. Ctrl-Break has a
// real entry of two zeros, which is not the same as no entry.
TEST(KeyNames, NamesBecomeTheEntriesOfAPcKeyboard) {
    struct Named {
        const char* name;
        std::optional<KeyEntry> entry;
    };
    const Named rows[] = {
        {"Esc", KeyEntry{0x01, 27}},     {"Enter", KeyEntry{0x1C, 13}},
        {"F12", KeyEntry{134, 0}},       {"Ctrl-Break", KeyEntry{0, 0}},
        {"Ctrl-A", KeyEntry{0x1E, 1}},   {"Ctrl-C", KeyEntry{0x2E, 3}},
        {"Ctrl-Z", KeyEntry{0x2C, 26}},  {"Alt-A", KeyEntry{30, 0}},
        {"Alt-M", KeyEntry{50, 0}},      {"Alt-1", KeyEntry{120, 0}},
        {"Alt-9", KeyEntry{128, 0}},     {"Alt-0", KeyEntry{129, 0}},
        {"Shift-F1", KeyEntry{84, 0}},   {"Shift-F10", KeyEntry{93, 0}},
        {"Ctrl-F1", KeyEntry{94, 0}},    {"Ctrl-F10", KeyEntry{103, 0}},
        {"Alt-F1", KeyEntry{104, 0}},    {"Alt-F10", KeyEntry{113, 0}},
        {"Ctrl-PgUp", KeyEntry{132, 0}}, {"Shift", std::nullopt},
        {"F13", std::nullopt},           {"Ctrl-F11", std::nullopt},
        {"Ctrl-", std::nullopt},         {"Ctrl-1", std::nullopt},
        {"Alt-AB", std::nullopt},        {"Alt--", std::nullopt},
        {"esc", std::nullopt},           {"", std::nullopt},
    };
    for (const Named& row : rows) {
        EXPECT_EQ(keyForName(row.name), row.entry) << row.name;
    }
}

// What the window and the driver can send must be what pollKey understands.
TEST(KeyNames, EveryNamedKeyButCtrlBreakGivesAKeyText) {
    // The table's names are joined by 52 Ctrl and Alt letters, 10 Alt digits and 30 modified
    // function keys, which are built here by pattern.
    std::vector<std::string> names;
    names.reserve(std::size(namedKeys));
    for (const NamedKey& named : namedKeys) names.emplace_back(named.name);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        names.push_back(std::string("Ctrl-") + letter);
        names.push_back(std::string("Alt-") + letter);
    }
    for (char digit = '0'; digit <= '9'; ++digit) names.push_back(std::string("Alt-") + digit);
    for (int k = 1; k <= 10; ++k) {
        for (const char* modifier : {"Shift-F", "Ctrl-F", "Alt-F"}) names.push_back(modifier + std::to_string(k));
    }
    std::set<std::uint16_t> entries;
    for (const std::string& name : names) {
        auto entry = keyForName(name);
        ASSERT_TRUE(entry) << name;
        // insert reports false when an earlier name already gave the same packed entry, so two
        // names for one key fail here.
        EXPECT_TRUE(entries.insert(packKey(*entry)).second) << name << " repeats another key";
        EXPECT_EQ(translateKey(*entry).has_value(), name != "Ctrl-Break") << name;
    }
}

}  // namespace
