/*
 * Holds what the player is told about round endings and the game's end, and derives the title, the
 * overlay and the next wake-up from it. followEndings moves this state on, so it runs before
 * titleNow, overlayNow and endingsDue read it. Once beginGameEnd has set gameEnd, followEndings
 * does nothing more and endScreenChoice reads the player's answer.
 */
#include "endings.h"

#include <SDL.h>

#include <algorithm>

#include "host/console_owner.h"
#include "host/options.h"
#include "host/typing.h"

namespace {

using Clock = Endings::Clock;
using namespace std::chrono_literals;

// Keys in a notice's first half second do not end it.
constexpr auto noticeGrace = 500ms;

bool anyKeyHeld() {
    int count = 0;
    const Uint8* held = SDL_GetKeyboardState(&count);
    return std::any_of(held, held + count, [](Uint8 key) { return key != 0; });
}

}  // namespace

void followEndings(Endings& endings, const ConsoleMemory& console, Clock::time_point now) {
    if (endings.gameEnd) return;
    // A count that differs from the last one seen is a new ending; it replaces one still being
    // told and starts its times again.
    if (const std::optional<RoundEnding> ending = lastRoundEnding(console);
        ending && ending->count != endings.seenCount) {
        endings.seenCount = ending->count;
        endings.told = ending;
        endings.since = now;
        endings.until = now + endingToldFor;
        endings.onPicture = endings.notices;
        endings.keysAfterGrace.reset();
    }
    if (!endings.told) return;
    if (now >= endings.until) {
        endings.told.reset();
        endings.onPicture = false;
        return;
    }
    if (!endings.onPicture || now < endings.since + noticeGrace) return;
    const std::uint32_t typed = console.ringHead.load(std::memory_order_acquire);
    // The first pass after the grace only records the count: with 12 keys typed by then, the
    // notice goes at 13, while the title keeps telling the ending until its time is up.
    if (!endings.keysAfterGrace) {
        endings.keysAfterGrace = typed;
    } else if (typed != *endings.keysAfterGrace) {
        endings.onPicture = false;
    }
}

std::string titleNow(const Endings& endings, const ConsoleMemory& console) {
    if (endings.gameEnd) return endings.gameEnd->title;
    if (endings.told) return endingTitle(*endings.told);
    return windowTitleFor(innermostProgram(console));
}

Overlay overlayNow(const Endings& endings) {
    if (endings.gameEnd) return {Overlay::Place::Middle, {endings.gameEnd->how, endings.gameEnd->next}};
    if (endings.told && endings.onPicture) return {Overlay::Place::LowerEdge, {endingLine(*endings.told)}};
    return {};
}

std::optional<Clock::time_point> endingsDue(const Endings& endings) {
    if (!endings.told) return std::nullopt;
    // Waking as the grace ends records the count before a later key comes; otherwise that key
    // could be part of the recorded count and leave the notice up.
    if (endings.onPicture && !endings.keysAfterGrace) return endings.since + noticeGrace;
    return endings.until;
}

void beginGameEnd(Endings& endings, ConsoleMemory& console, int status) {
    endings.gameEnd = gameEnd(console, status, true);
    endings.status = status;
    endings.told.reset();
    endings.keysCount = false;
    discardKeys(console);
}

EndChoice endScreenChoice(Endings& endings, ConsoleMemory& console) {
    if (!endings.keysCount) {
        // A key held as the game ended (the Esc that left house 1, say) may
        // still repeat.
        discardKeys(console);
        // The pass that finds every key up still waits, so only keys read by later calls can
        // choose.
        endings.keysCount = !anyKeyHeld();
        return EndChoice::Wait;
    }
    static const KeyEntry space = *keyForCharacter(' ');
    static const KeyEntry escape = *keyForName("Esc");
    KeyEntry key;
    // Other keys are taken out and dropped; the first Space or Esc decides.
    while (popKey(console, key) == PopResult::Key) {
        if (key == space) return EndChoice::PlayAgain;
        if (key == escape) return EndChoice::Close;
    }
    return EndChoice::Wait;
}
