// Gamepads through SDL's own virtual joystick, in the window's event handling
// (window/gamepad.h) and its key feed, on a real console: window-keylog runs
// in it and says every key text that pollKey gives it. SDL's dummy video
// driver stands in for a display.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "support/console_run.h"
#include "support/files.h"
#include "support/processes.h"
#include "window/gamepad.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

class WindowGamepadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        auto console = HostConsole::create();
        ASSERT_TRUE(console) << console.error();
        console_ = std::make_unique<HostConsole>(std::move(*console));
        ProcessSetup setup;
        setup.arguments = {testProgramPath("window-keylog")};
        setup.outputFile = output_;
        keylog_.emplace(startOnConsole(*console_, setup));
        ASSERT_TRUE(waitUntil([&] { return readFile(output_).starts_with("pid "); }, 20000ms));
        keys_ = KeyFeed(console_->memory(), false, [this](std::uint32_t) { ++typed_; });
        startGamepads(pads_);
        ASSERT_TRUE(pads_.started) << SDL_GetError();
    }
    void TearDown() override {
        for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) {
            if (SDL_JoystickIsVirtual(index)) SDL_JoystickDetachVirtual(index);
        }
        for (SDL_Joystick* handle : handles_) SDL_JoystickClose(handle);
        stopGamepads(pads_);
        if (keylog_) {
            keylog_->signal(SIGKILL);
            keylog_->wait(5000ms);
        }
    }

    // The window's loop, for a while: SDL's events into the gamepads'
    // handling, the pads read when due, a held control's repeats.
    void run(std::chrono::milliseconds spell) {
        const auto end = Clock::now() + spell;
        for (auto now = Clock::now(); now < end; now = Clock::now()) {
            std::optional<Clock::time_point> due = gamepadsDue(pads_);
            if (const auto repeat = keys_.tickDue()) due = due ? std::min(*due, *repeat) : *repeat;
            const auto until = due ? std::min(*due, end) : end;
            const int wait = static_cast<int>(
                std::max<std::int64_t>(1, std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, wait) != 0) {
                do handleGamepadEvent(pads_, keys_, event, Clock::now());
                while (SDL_PollEvent(&event) != 0);
            }
            readGamepads(pads_, Clock::now());
            keys_.tick(Clock::now());
        }
    }

    // A pad as SDL's virtual joystick, a game controller with every button
    // and axis; the handle sets its buttons and axes.
    SDL_Joystick* attach(const char* name = "test pad") {
        SDL_VirtualJoystickDesc pad{};
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        pad.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&pad);
        if (index < 0) return nullptr;
        SDL_Joystick* handle = SDL_JoystickOpen(index);
        if (handle != nullptr) handles_.push_back(handle);
        run(100ms);
        return handle;
    }
    void detach(SDL_Joystick* handle) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
        }
        handles_.erase(std::find(handles_.begin(), handles_.end(), handle));
        SDL_JoystickClose(handle);
        run(100ms);
    }
    void press(SDL_Joystick* pad, SDL_GameControllerButton button, std::chrono::milliseconds held = 50ms) {
        SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
        run(held);
        SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
        run(50ms);
    }
    void tilt(SDL_Joystick* pad, SDL_GameControllerAxis axis, float share) {
        SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(share * 32767));
        run(50ms);
    }

    // The key texts that window-keylog got, as hex bytes, in order.
    std::vector<std::string> keyTexts() const {
        std::vector<std::string> texts;
        for (const auto& line : readLines(output_))
            if (!line.starts_with("pid ")) texts.push_back(line);
        return texts;
    }
    // Runs the loop until keylog has said that many keys (or 20 s have passed).
    std::vector<std::string> keysAfter(std::size_t count) {
        for (int i = 0; i < 400 && keyTexts().size() < count; ++i) run(50ms);
        return keyTexts();
    }
    // Every key the feed has put into the ring so far, once keylog has said
    // them: on a loaded machine it may say them well after.
    std::vector<std::string> allKeys() { return keysAfter(typed_); }

    TempFolder folder_;
    std::string output_ = folder_.file("keys");
    std::unique_ptr<HostConsole> console_;
    std::optional<Process> keylog_;
    KeyFeed keys_;
    Gamepads pads_;
    std::vector<SDL_Joystick*> handles_;
    std::size_t typed_ = 0;  // keys the feed put into the ring
};

TEST_F(WindowGamepadTest, EachButtonAndDirectionIsTheKeyItStandsFor) {
    SDL_Joystick* pad = attach();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    struct Case {
        SDL_GameControllerButton button;
        const char* key;  // nullptr: no key at all
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "77"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "61"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "73"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "64"},
        {SDL_CONTROLLER_BUTTON_A, "20"},
        {SDL_CONTROLLER_BUTTON_START, "20"},
        {SDL_CONTROLLER_BUTTON_B, "1b"},
        {SDL_CONTROLLER_BUTTON_BACK, "1b"},
        {SDL_CONTROLLER_BUTTON_X, nullptr},
        {SDL_CONTROLLER_BUTTON_Y, nullptr},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, nullptr},
        {SDL_CONTROLLER_BUTTON_GUIDE, nullptr},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        press(pad, c.button);
        if (c.key != nullptr) expected.push_back(c.key);
        // The A button after each shows that nothing else came from this one.
        press(pad, SDL_CONTROLLER_BUTTON_A);
        expected.push_back("20");
        EXPECT_EQ(keysAfter(expected.size()), expected);
    }

    // The left stick: past half way along the axis pushed further; a small
    // tilt, or the other stick, walks nowhere; a direction held stays until
    // the stick is back within a quarter, then it can walk again.
    struct Tilt {
        SDL_GameControllerAxis axis;
        float share;
        std::vector<std::string> keys;  // what comes of it
    };
    const Tilt tilts[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -1.0f, {"61"}}, {SDL_CONTROLLER_AXIS_LEFTX, 0.0f, {}},
        {SDL_CONTROLLER_AXIS_LEFTY, -1.0f, {"77"}}, {SDL_CONTROLLER_AXIS_LEFTY, 0.0f, {}},
        {SDL_CONTROLLER_AXIS_LEFTY, 0.8f, {"73"}},  {SDL_CONTROLLER_AXIS_LEFTY, 0.0f, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, 0.3f, {}},      {SDL_CONTROLLER_AXIS_LEFTX, 0.6f, {"64"}},
        {SDL_CONTROLLER_AXIS_LEFTX, 0.4f, {}},      {SDL_CONTROLLER_AXIS_LEFTX, 0.1f, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, 0.6f, {"64"}},  {SDL_CONTROLLER_AXIS_LEFTX, 0.0f, {}},
        {SDL_CONTROLLER_AXIS_RIGHTX, 1.0f, {}},     {SDL_CONTROLLER_AXIS_RIGHTX, 0.0f, {}},
    };
    for (const Tilt& t : tilts) {
        SCOPED_TRACE(std::string(SDL_GameControllerGetStringForAxis(t.axis)) + " " + std::to_string(t.share));
        tilt(pad, t.axis, t.share);
        expected.insert(expected.end(), t.keys.begin(), t.keys.end());
        press(pad, SDL_CONTROLLER_BUTTON_A);
        expected.push_back("20");
        EXPECT_EQ(keysAfter(expected.size()), expected);
    }
}

// Held, a control repeats as a held key does; let go, it stops. Only the
// control pushed last repeats.
TEST_F(WindowGamepadTest, AHeldControlRepeatsUntilLetGo) {
    SDL_Joystick* pad = attach();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
    run(300ms);
    // Not yet: the first repeat waits half a second.
    EXPECT_EQ(typed_, 1u);
    run(1200ms);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
    run(1000ms);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_RELEASED);
    run(300ms);
    const std::vector<std::string> held = allKeys();
    // Right, its repeats, then down and its repeats, and no right among them.
    const auto firstDown = std::find(held.begin(), held.end(), "73");
    ASSERT_NE(firstDown, held.end());
    EXPECT_GE(firstDown - held.begin(), 3);
    EXPECT_TRUE(std::all_of(held.begin(), firstDown, [](const std::string& k) { return k == "64"; }));
    EXPECT_GE(held.end() - firstDown, 3);
    EXPECT_TRUE(std::all_of(firstDown, held.end(), [](const std::string& k) { return k == "73"; }));
    run(500ms);
    EXPECT_EQ(allKeys().size(), held.size()) << "repeats after the pad was let go";

    // The stick held repeats too.
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    run(900ms);
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    const std::vector<std::string> all = keysAfter(held.size() + 2);
    const std::vector<std::string> stick(all.begin() + static_cast<long>(held.size()), all.end());
    EXPECT_GE(stick.size(), 2u);
    EXPECT_TRUE(std::all_of(stick.begin(), stick.end(), [](const std::string& k) { return k == "61"; }));
}

// The stick held near a diagonal for a second, trembling 2 degrees either
// side of it from one reading to the next as the window reads the pad every
// 4 ms: one walk, then the held repeat of that one direction (it used to
// walk right and up by turns, 123 keys in the second).
TEST_F(WindowGamepadTest, AStickHeldNearADiagonalWalksOnceThenRepeats) {
    SDL_Joystick* pad = attach();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    const auto start = Clock::now();
    for (int reading = 0; Clock::now() - start < 1000ms; ++reading) {
        const float radians = (45.0f + (reading % 2 == 0 ? -2.0f : 2.0f)) * std::numbers::pi_v<float> / 180.0f;
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(std::cos(radians) * 32767));
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-std::sin(radians) * 32767));
        run(4ms);
    }
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    run(20ms);
    const auto held = Clock::now() - start;
    ASSERT_TRUE(waitUntil([&] { return waitsForKeys(console_->memory()); }, 20000ms));
    const std::vector<std::string> keys = keyTexts();
    ASSERT_FALSE(keys.empty());
    EXPECT_TRUE(keys.front() == "64" || keys.front() == "77") << keys.front();
    EXPECT_TRUE(std::all_of(keys.begin(), keys.end(), [&](const std::string& k) { return k == keys.front(); }))
        << testing::PrintToString(keys);
    // The walk, then a repeat after half a second and one every 92 ms at most.
    EXPECT_LE(static_cast<long>(keys.size()), 2 + (held - 500ms) / 92ms) << testing::PrintToString(keys);
}

// Each pad has its own held control: a tap on one leaves the other's
// direction repeating (with one held control for all pads, the tap ended it).
TEST_F(WindowGamepadTest, ATapOnOnePadLeavesTheOthersHeldControlRepeating) {
    SDL_Joystick* first = attach();
    SDL_Joystick* second = attach();
    ASSERT_TRUE(first != nullptr && second != nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
    run(700ms);
    press(second, SDL_CONTROLLER_BUTTON_DPAD_UP);
    const std::vector<std::string> tapped = allKeys();
    const auto up = std::find(tapped.begin(), tapped.end(), "77");
    ASSERT_NE(up, tapped.end()) << testing::PrintToString(tapped);
    const std::size_t afterUp = static_cast<std::size_t>(up - tapped.begin()) + 1;
    const std::vector<std::string> keys = keysAfter(afterUp + 3);
    ASSERT_GE(keys.size(), afterUp + 3) << "the held right stopped: " << testing::PrintToString(keys);
    EXPECT_TRUE(std::all_of(keys.begin() + static_cast<long>(afterUp), keys.end(), [](const std::string& k) {
        return k == "64";
    })) << testing::PrintToString(keys);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_RELEASED);
}

// A pad plugged in while the game runs walks at once; pulled out while a
// direction is held, the walk stops; another pad plugged in then walks.
// Each is said, for the window's title.
TEST_F(WindowGamepadTest, PadsPluggedInAndOutMidGame) {
    std::vector<std::string> notices;
    pads_.plugged = [&](const std::string& notice) { notices.push_back(notice); };
    run(200ms);
    SDL_Joystick* first = attach();
    EXPECT_EQ(notices, std::vector<std::string>{"gamepad connected: test pad"});
    ASSERT_NE(first, nullptr) << SDL_GetError();
    press(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(keysAfter(1), std::vector<std::string>{"61"});
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
    run(800ms);
    detach(first);
    const std::size_t before = allKeys().size();
    EXPECT_GE(before, 3u);
    run(600ms);
    EXPECT_EQ(allKeys().size(), before) << "the pad pulled out walks on";
    EXPECT_TRUE(pads_.pads.empty());

    // The title shows a name as written, whatever bytes the pad gave.
    SDL_Joystick* second = attach("Pad\x1b]2;owned\x07 \xff");
    ASSERT_NE(second, nullptr) << SDL_GetError();
    press(second, SDL_CONTROLLER_BUTTON_B);
    const std::vector<std::string> keys = keysAfter(before + 1);
    ASSERT_EQ(keys.size(), before + 1);
    EXPECT_EQ(keys.back(), "1b");
    detach(second);
    EXPECT_EQ(notices, (std::vector<std::string>{"gamepad connected: test pad", "gamepad disconnected: test pad",
                                                 "gamepad connected: Pad\\x1b]2;owned\\x07 \\xff",
                                                 "gamepad disconnected: Pad\\x1b]2;owned\\x07 \\xff"}));
}

}  // namespace
