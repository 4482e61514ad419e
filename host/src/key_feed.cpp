// Typing into a console: one key as a keyboard gives it, the controls, and
// the feed of a front end's keyboard and controls.
#include <algorithm>
#include <cmath>
#include <utility>

#include "host/typing.h"

namespace {

using Clock = KeyFeed::Clock;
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
// How far across its axis a direction held may lean and still be held: up
// to 55 degrees from it, 10 past the diagonal (tan 55° = 1.428), so that a
// stick held near a diagonal keeps one direction.
constexpr float stickHeldLean = 1.428f;

}  // namespace

bool typeKey(ConsoleMemory& console, KeyEntry key) {
    const bool entered = pushKey(console, key);
    countKeyPress(console);
    return entered;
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
    if (held) {
        const bool acrossHeld = *held == PadControl::Left || *held == PadControl::Right;
        const bool negative = *held == PadControl::Left || *held == PadControl::Up;
        const float towards = (acrossHeld ? x : y) * (negative ? -1.0f : 1.0f);
        const float lean = std::abs(acrossHeld ? y : x);
        if (towards > stickReleased && lean <= towards * stickHeldLean) return held;
    }
    const bool across = std::abs(x) >= std::abs(y);
    const float along = across ? x : y;
    if (std::abs(along) < stickPushed) return std::nullopt;
    if (across) return along < 0 ? PadControl::Left : PadControl::Right;
    return along < 0 ? PadControl::Up : PadControl::Down;
}

KeyFeed::KeyFeed(ConsoleMemory& console, bool byPosition, EntryTyped entryTyped)
    : console_(&console), byPosition_(byPosition), entryTyped_(std::move(entryTyped)) {}

void KeyFeed::enter(KeyEntry entry, bool withPress) {
    // The count before the entry: a game that polls at once may draw the key
    // before the count could be read after it.
    const std::uint32_t changes = console_->changes.load(std::memory_order_acquire);
    // A full ring drops the key, as the PC's buffer does.
    const bool entered = withPress ? typeKey(*console_, entry) : pushKey(*console_, entry);
    if (entered && entryTyped_) entryTyped_(changes);
}

void KeyFeed::countPendingPresses() {
    for (; pendingPresses_ > 0; --pendingPresses_) countKeyPress(*console_);
}

void KeyFeed::keyDown(const KeyDown& down) {
    if (console_ == nullptr) return;
    // The text of an earlier key comes before the next key-down, if at all.
    countPendingPresses();
    KeyDown key = down;
    const bool byPosition = byPosition_ && key.usage >= keyUsage::a && key.usage <= keyUsage::z;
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
            enter(meaning.entry, true);
            swallowText_ = true;
            break;
        case KeyKind::Press:
            countKeyPress(*console_);
            swallowText_ = true;
            break;
        case KeyKind::Text:
            pendingPresses_ = 1;
            pendingSince_ = Clock::now();
            swallowText_ = false;
            break;
    }
}

void KeyFeed::textTyped(std::string_view typed) {
    if (console_ == nullptr) return;
    if (swallowText_) {
        swallowText_ = false;
    } else {
        // Characters outside 32-126 (other scripts, accents) have no PC key.
        for (const char c : typed) {
            const auto character = static_cast<unsigned char>(c);
            if (character < 32 || character > 126) continue;
            if (auto entry = keyForCharacter(character)) {
                // The key's press comes with its first character.
                const bool withPress = pendingPresses_ > 0;
                if (withPress) --pendingPresses_;
                enter(*entry, withPress);
            }
        }
    }
    countPendingPresses();
}

void KeyFeed::controlPushed(PadControl control, Clock::time_point now, int pad) {
    if (console_ == nullptr) return;
    countPendingPresses();
    enter(padKeyEntry(control), true);
    std::erase_if(held_, [pad](const Held& h) { return h.pad == pad; });
    held_.push_back({pad, control, now + repeatDelay});
}

void KeyFeed::controlReleased(PadControl control, int pad) {
    std::erase_if(held_, [&](const Held& h) { return h.pad == pad && h.control == control; });
}

void KeyFeed::hostKeyPressed() {
    if (console_ == nullptr) return;
    countPendingPresses();
    // Every press ends a pause, the host's own keys too; they just never reach pollKey.
    countKeyPress(*console_);
    swallowText_ = true;
}

void KeyFeed::tick(Clock::time_point now) {
    if (console_ == nullptr) return;
    if (pendingPresses_ > 0 && now - pendingSince_ >= textGrace) countPendingPresses();
    for (Held& held : held_) {
        if (now < held.repeatAt) continue;
        enter(padKeyEntry(held.control), true);
        // From now: a late tick repeats once, never in a burst.
        held.repeatAt = now + repeatEvery;
    }
}

std::optional<Clock::time_point> KeyFeed::tickDue() const {
    std::optional<Clock::time_point> due;
    if (pendingPresses_ > 0) due = pendingSince_ + textGrace;
    for (const Held& held : held_) due = due ? std::min(*due, held.repeatAt) : held.repeatAt;
    return due;
}
