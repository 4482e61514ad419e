// Which key-downs are the window's own keys, and what each does.
#include <gtest/gtest.h>

#include <optional>

#include "host/typing.h"

namespace {

std::optional<WindowAction> actionOf(std::uint16_t usage, HeldModifiers held,
                                     std::span<const WindowKey> keys = windowKeys) {
    const WindowKey* key = windowKeyFor(usage, held, keys);
    return key ? std::optional(key->action) : std::nullopt;
}

TEST(WindowKeys, AltEnterIsFullScreenAndPrintScreenAScreenshotWhateverElseIsHeld) {
    struct Case {
        const char* what;
        std::uint16_t usage;
        HeldModifiers held;
        std::optional<WindowAction> action;
    };
    const Case cases[] = {
        {"Alt+Enter", keyUsage::enter, {.alt = true}, WindowAction::FullScreen},
        {"Alt+Enter on the keypad", keyUsage::keypadEnter, {.alt = true}, WindowAction::FullScreen},
        {"Ctrl+Shift+Alt+Enter", keyUsage::enter, {true, true, true}, WindowAction::FullScreen},
        {"Enter", keyUsage::enter, {}, std::nullopt},
        {"Ctrl+Enter", keyUsage::enter, {.ctrl = true}, std::nullopt},
        {"Print Screen", keyUsage::printScreen, {}, WindowAction::Screenshot},
        {"Ctrl+Print Screen", keyUsage::printScreen, {.ctrl = true}, WindowAction::Screenshot},
        {"Alt+Esc", keyUsage::escape, {.alt = true}, std::nullopt},
        {"Alt+A", keyUsage::a, {.alt = true}, std::nullopt},
        {"no key", 0, {.alt = true}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(actionOf(c.usage, c.held), c.action) << c.what;
}

// Of the keys whose modifiers are held, the one that needs the most of them:
// a row for Ctrl+Print Screen takes Ctrl+Print Screen from Print Screen's,
// wherever it stands.
TEST(WindowKeys, TheKeyThatNeedsTheMostOfTheModifiersHeldWins) {
    constexpr auto keys = std::to_array<WindowKey>({
        {"Print Screen", {keyUsage::printScreen, 0}, {}, WindowAction::Screenshot, "", "", ""},
        {"Ctrl+Print Screen", {keyUsage::printScreen, 0}, {.ctrl = true}, WindowAction::FullScreen, "", "", ""},
    });
    EXPECT_EQ(actionOf(keyUsage::printScreen, {}, keys), WindowAction::Screenshot);
    EXPECT_EQ(actionOf(keyUsage::printScreen, {.ctrl = true}, keys), WindowAction::FullScreen);
    EXPECT_EQ(actionOf(keyUsage::printScreen, {.ctrl = true, .shift = true}, keys), WindowAction::FullScreen);
    EXPECT_EQ(actionOf(keyUsage::printScreen, {.shift = true}, keys), WindowAction::Screenshot);
    const std::array reversed{keys[1], keys[0]};
    EXPECT_EQ(actionOf(keyUsage::printScreen, {}, reversed), WindowAction::Screenshot);
    EXPECT_EQ(actionOf(keyUsage::printScreen, {.ctrl = true}, reversed), WindowAction::FullScreen);
}

}  // namespace
