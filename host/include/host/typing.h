// Typing into a console: a key as a keyboard gives it, the names of keys and
// the keys of characters, the table that turns a real keyboard's key-downs
// into PC key entries, the gamepad's controls (the page's buttons are the
// same six), and the feed that does all of that for a front end.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/console.h"

// One key as a keyboard gives it: its entry into the ring first (dropped when
// the ring is full, as the PC's buffer drops it), then the press counted, so
// that a pause or a prompt woken by the press finds the key waiting. False
// when the entry was dropped. A press that gives no entry (a modifier alone,
// a key the host keeps for itself) is countKeyPress alone (console/console.h):
// it still ends a pause.
bool typeKey(ConsoleMemory& console, KeyEntry key);

// ---- The keys of characters and of names

// The PC (US layout) scan code of the key that types a printable character
// 32-126, so that typed text becomes ring entries like a real keyboard's.
std::optional<KeyEntry> keyForCharacter(unsigned char character);
// Ctrl with a letter (a-z or A-Z): the letter's scan code and code 1-26.
std::optional<KeyEntry> keyForControlLetter(char letter);
// Alt with a letter or a top-row digit: (scan code, 0).
std::optional<KeyEntry> keyForAltKey(char key);

// A key that glt-console can name in {braces} and a front end can send.
struct NamedKey {
    std::string_view name;
    KeyEntry entry;
};

inline constexpr auto namedKeys = std::to_array<NamedKey>({
    {"Esc", {0x01, 27}},      {"Enter", {0x1C, 13}},  {"Tab", {0x0F, 9}},       {"Backspace", {0x0E, 8}},
    {"Up", {72, 0}},          {"Down", {80, 0}},      {"Left", {75, 0}},        {"Right", {77, 0}},
    {"Home", {71, 0}},        {"End", {79, 0}},       {"PgUp", {73, 0}},        {"PgDn", {81, 0}},
    {"Ins", {82, 0}},         {"Del", {83, 0}},       {"F1", {59, 0}},          {"F2", {60, 0}},
    {"F3", {61, 0}},          {"F4", {62, 0}},        {"F5", {63, 0}},          {"F6", {64, 0}},
    {"F7", {65, 0}},          {"F8", {66, 0}},        {"F9", {67, 0}},          {"F10", {68, 0}},
    {"F11", {133, 0}},        {"F12", {134, 0}},      {"Shift-Tab", {0x0F, 0}}, {"Ctrl-Left", {115, 0}},
    {"Ctrl-Right", {116, 0}}, {"Ctrl-End", {117, 0}}, {"Ctrl-PgDn", {118, 0}},  {"Ctrl-Home", {119, 0}},
    {"Ctrl-PgUp", {132, 0}},  {"Ctrl-Break", {0, 0}},
});

// Named keys: the table above, "Ctrl-A".."Ctrl-Z", "Alt-A".."Alt-Z",
// "Alt-0".."Alt-9", "Shift-F1".."Shift-F10", "Ctrl-F1".., "Alt-F1"...
// "Shift" is a press without an entry and is not found here.
std::optional<KeyEntry> keyForName(std::string_view name);

// ---- A real keyboard's key-downs

// A key going down on a real keyboard, as plain data: the key's USB HID usage
// (keyboard page, the same numbers as SDL's scancodes and as the page's table
// of KeyboardEvent.code), the modifiers held, and the letter a-z the user's
// layout gives the key (0 for none), which Ctrl and Alt combinations follow.
struct KeyDown {
    std::uint16_t usage = 0;
    bool shift = false;
    bool ctrl = false;
    bool leftAlt = false;  // the right Alt is AltGr on many layouts and types text
    bool numLock = false;
    bool capsLock = false;
    char letter = 0;
};

// USB HID usages of the keys the table names.
namespace keyUsage {
inline constexpr std::uint16_t a = 4, z = 29, digit1 = 30, digit0 = 39;
inline constexpr std::uint16_t digit6 = 35, enter = 40, escape = 41, backspace = 42, tab = 43, space = 44;
inline constexpr std::uint16_t minus = 45, leftBracket = 47, rightBracket = 48, backslash = 49;
inline constexpr std::uint16_t capsLock = 57, f1 = 58, f10 = 67, f12 = 69, printScreen = 70;
inline constexpr std::uint16_t scrollLock = 71, pause = 72, insert = 73, home = 74, pageUp = 75;
inline constexpr std::uint16_t del = 76, end = 77, pageDown = 78, right = 79, left = 80;
inline constexpr std::uint16_t down = 81, up = 82, numLock = 83, keypadEnter = 88;
inline constexpr std::uint16_t keypad1 = 89, keypad2 = 90, keypad3 = 91, keypad4 = 92;
inline constexpr std::uint16_t keypad6 = 94, keypad7 = 95, keypad8 = 96, keypad9 = 97;
inline constexpr std::uint16_t keypad0 = 98, keypadPeriod = 99;
inline constexpr std::uint16_t leftCtrl = 224, leftShift = 225, leftAlt = 226, leftGui = 227;
inline constexpr std::uint16_t rightCtrl = 228, rightShift = 229, rightAlt = 230, rightGui = 231;
}  // namespace keyUsage

// What a key-down is for the game: a ring entry of its own (Esc, Enter, the
// cursor keys, Ctrl or Alt with a letter, ...), the text that the system's
// text input will bring (a character key), or a press that gives no key text.
enum class KeyKind { Entry, Text, Press };
struct KeyMeaning {
    KeyKind kind;
    KeyEntry entry{};
};
KeyMeaning meaningOfKeyDown(const KeyDown& key);

// ---- The window's own keys

// What a key the window keeps for itself does. The game never sees such a
// key, though its press ends a pause as every key's does
// (KeyFeed::hostKeyPressed).
enum class WindowAction : std::uint8_t { FullScreen, Screenshot };

// The modifiers held with a key; Alt is either Alt key.
struct HeldModifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

// A key of the window's own, one row each: the window's event handler, its
// help, the manual page, the metainfo and the README's controls are made
// from (or checked against) these rows; ARCHITECTURE.md says how to add one.
struct WindowKey {
    std::string_view name;                // as the help names it: "Alt+Enter"
    std::array<std::uint16_t, 2> usages;  // the keys that are it (USB HID usages; 0 for none)
    HeldModifiers needs;                  // the modifiers it needs held (others may be too)
    WindowAction action;
    std::string_view help;  // a phrase for --help and the metainfo
    // What it does, for the manual page and the README: plain text, no full
    // stop at the end.
    std::string_view description;
    // The web page's help for it: empty when the page has no such key.
    std::string_view onThePage;
};

inline constexpr auto windowKeys = std::to_array<WindowKey>({
    {"Alt+Enter",
     {keyUsage::enter, keyUsage::keypadEnter},
     {.alt = true},
     WindowAction::FullScreen,
     "full screen on and off",
     "full screen on and off (the window's own key: the game never sees it, though its press ends a pause as every "
     "key does)",
     "full screen"},
    {"Print Screen",
     {keyUsage::printScreen, 0},
     {},
     WindowAction::Screenshot,
     "save the screen as a PNG in the pictures folder; the title says where",
     "saves the screen as glimmerthief-DATE-TIME.png in the pictures folder; the window's title says "
     "where for a few seconds, and standard error too",
     ""},
    // Desktops that keep Print Screen for their own screenshot tool mostly
    // leave it to a program when Ctrl or Shift is held.
    {"Ctrl+Print Screen",
     {keyUsage::printScreen, 0},
     {.ctrl = true},
     WindowAction::Screenshot,
     "the same, where the desktop keeps Print Screen for itself",
     "saves the screen as Print Screen does; it reaches the game where the desktop keeps Print Screen for its own "
     "screenshot tool",
     ""},
    {"Shift+Print Screen",
     {keyUsage::printScreen, 0},
     {.shift = true},
     WindowAction::Screenshot,
     "the same",
     "saves the screen as Print Screen does; it too reaches the game where the desktop keeps Print Screen for "
     "itself",
     ""},
});

// The window's own key that a key-down is: of the rows whose modifiers are
// all held, the one that needs the most of them (the first of those that
// need as many), so that Ctrl+Print Screen can be a key beside Print Screen;
// nullptr for a key of the game.
const WindowKey* windowKeyFor(std::uint16_t usage, HeldModifiers held, std::span<const WindowKey> keys = windowKeys);

// ---- Controls: a gamepad's, and the page's buttons

// What the controls are for the game: the d-pad and the left stick (the
// page's four walking buttons) walk as w a s d; A and Start (the page's
// Space) are Space, B and Back (its Esc) are Esc.
enum class PadControl : std::uint8_t { Up, Down, Left, Right, Confirm, Cancel };
KeyEntry padKeyEntry(PadControl control);
// Where a stick points, from its axes (-1 to 1, left and up negative): along
// the axis pushed further, once past half way. A direction held stays until
// the stick is back within a quarter of the way, or leans more than 55
// degrees off it (10 past the diagonal), so that a stick resting near half
// way, or near a diagonal, does not walk a cell at every tremble.
std::optional<PadControl> stickDirection(float x, float y, std::optional<PadControl> held);

// ---- The feed

// Feeds a front end's input into a console: a real keyboard's key-downs and
// text, and the controls. The press of a character key is counted once its
// text is in the ring, or after a short grace when no text comes (an input
// method may deliver it a little late). A feed made without a console feeds
// nothing.
class KeyFeed {
public:
    using Clock = std::chrono::steady_clock;
    // Told the change counter read just before an entry went into the ring
    // (for a trace of key to picture).
    using EntryTyped = std::function<void(std::uint32_t changesBefore)>;

    KeyFeed() = default;
    // byPosition: letter keys by their place; the key's usage gives the US
    // letter, typed at once (capital with Shift or Caps Lock), and the
    // layout's text for it is not typed. entryTyped may be empty.
    explicit KeyFeed(ConsoleMemory& console, bool byPosition = false, EntryTyped entryTyped = {});

    void keyDown(const KeyDown& key);
    // The text the system's text input brought for the last key-down.
    void textTyped(std::string_view text);
    // A control pushed on a pad (any number that tells the pads apart; the
    // page's buttons are one pad): its key entry at once, as a key's, and
    // while it is held, again as a held key repeats on a PC (after half a
    // second, then about eleven a second). On each pad only the control
    // pushed last repeats; another pad's push leaves it repeating.
    void controlPushed(PadControl control, Clock::time_point now, int pad = 0);
    void controlReleased(PadControl control, int pad = 0);
    // A key the host keeps for itself (full screen, a screenshot): its press
    // is counted (it ends a pause), but it gives no entry, and the text it
    // may bring is not typed.
    void hostKeyPressed();
    // Counts pending presses whose text never came, and repeats a held control.
    void tick(Clock::time_point now);
    // When tick next has something to do; nullopt while nothing is pending.
    std::optional<Clock::time_point> tickDue() const;

private:
    // The entry into the ring, told to entryTyped; with its press counted, as
    // typeKey types it, or without (the further characters of one key's text).
    void enter(KeyEntry entry, bool withPress);
    void countPendingPresses();

    ConsoleMemory* console_ = nullptr;
    bool byPosition_ = false;
    EntryTyped entryTyped_;
    int pendingPresses_ = 0;
    Clock::time_point pendingSince_{};
    // Set after a key-down that was taken as a key of its own (Alt+letter,
    // Ctrl+digit, ...): the text event that may follow it is not typed.
    bool swallowText_ = false;
    // Each pad's control held last, which repeats, and when it next does.
    struct Held {
        int pad;
        PadControl control;
        Clock::time_point repeatAt;
    };
    std::vector<Held> held_;
};
