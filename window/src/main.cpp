// glt-window [--fullscreen] [OPTION...] PROGRAM [ARGS], each OPTION a word of
// the comfort options (host/options.h): the game's window. It creates the
// console, hands it the player's options, starts PROGRAM in it, shows the
// console's screen and feeds it the real keyboard until PROGRAM has ended.
// Then it shows how the game ended until Space starts PROGRAM again in a
// fresh console or Esc closes it (with --close-at-end it ends at once), and
// ends with PROGRAM's exit status.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/console_owner.h"
#include "host/options.h"
#include "host/programs.h"
#include "host/typing.h"
#include "platform/descriptors.h"
#include "platform/result.h"
#include "platform/shown_text.h"
#include "window/gamepad.h"
#include "window/screenshot.h"
#include "window/trace.h"
#include "window/window.h"

#include "answer.h"
#include "desktop.h"
#include "endings.h"
#include "keys.h"
#include "video_choice.h"
#include "view.h"
#include "wake.h"
#include "window_place.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Blinking text shows and hides its characters every this long (2.5 blinks a second).
constexpr auto blinkHalfPeriod = 200ms;
// How long the chain has to end by itself once asked to.
constexpr auto shutdownGrace = 1s;
// How long, at most, the window waits for the game's answer to a key
// itself; a busy machine's game answers within it.
constexpr auto answerAwaitedFor = 10ms;
// How long the title says where a screenshot went, and in how many
// characters at most: a long path keeps its start and its file name.
constexpr auto noticeFor = 4s;
constexpr std::size_t noticeLongest = 120;
std::string usage() { return "usage: glt-window [--fullscreen] " + optionsSynopsis() + " PROGRAM [ARGS]"; }

// What the command line asks for.
struct Request {
    bool fullScreen = false;
    HostOptions options;
    std::vector<std::string> program;  // PROGRAM and its arguments
};

// Everything the window holds while its program runs, opened in this order.
struct Session {
    std::string program;  // as the command line names it
    HostOptions options;
    View view;
    WindowMemory memory;  // its size and place, kept between runs
    Trace trace;
    std::optional<HostConsole> ownConsole;
    ConsoleMemory* console = nullptr;  // its memory
    std::optional<HostedProgram> child;
    KeyFeed keys;
    Gamepads gamepads;
    std::optional<Wakers> wakers;  // a game's: made afresh when it is played again
    Endings endings;
    bool quit = false;
    bool ended = false;
    bool keyTyped = false;  // since the window last awaited an answer
    // A notice shown in the title until then; none when it is the epoch.
    std::string notice;
    Clock::time_point noticeUntil{};
    std::string title;  // as shown
};

// Why the window could not start its program: no display to open a window
// on, none that it can draw in, or anything else (one line says what).
enum class StartTrouble { NoDisplay, CannotDraw, Other };
using StartFailure = CausedFailure<StartTrouble>;
using StartStatus = Result<Done, StartFailure>;

StartFailure startFailure(std::string message) { return {StartTrouble::Other, std::move(message)}; }

// The line for a bad command line is the whole failure's message.
Result<Request> parseArguments(int argc, char** argv) {
    Request request;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        if (std::strcmp(argv[first], "--fullscreen") == 0) {
            request.fullScreen = true;
        } else if (!readOptionWord(argv[first], request.options)) {
            return Failure{std::string("glt-window: unknown option ") + argv[first] + ". " + usage()};
        }
    }
    if (first >= argc) return Failure{usage()};
    request.program.assign(argv + first, argv + argc);
    return request;
}

// What the process needs before SDL starts: the desktop's, SDL's hints,
// and the requests to stop, caught by the window itself.
StartStatus prepareProcess() {
    if (const Status desktop = prepareDesktop(); !desktop) return startFailure(desktop.error());
    // The window decides itself what Ctrl-C, a hang-up and a kill request do.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (const Status caught = catchStopRequests(); !caught) return startFailure(caught.error());
    return Done{};
}

// SDL on the display chosen, the window, and the trace.
StartStatus openDisplay(Session& session, const Request& request) {
    const VideoChoice video = chooseVideoDriver();
    if (!video.displayNamed) return StartFailure{StartTrouble::NoDisplay, "neither DISPLAY nor WAYLAND_DISPLAY is set"};
    SDL_SetHint(SDL_HINT_VIDEODRIVER, video.drivers.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return StartFailure{StartTrouble::NoDisplay, SDL_GetError()};
    // The game has no use for the mouse: its events never reach the queue.
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL})
        SDL_EventState(type, SDL_IGNORE);
    session.title = windowTitleFor("");
    session.memory = recallWindow();
    const bool fullScreen = request.fullScreen || (session.memory.opening && session.memory.opening->fullScreen);
    if (const auto opened = openView(session.view, session.title.c_str(), session.memory.opening, fullScreen);
        !opened) {
        const bool noDisplay = opened.failure().cause == ViewTrouble::NoDisplay;
        return StartFailure{noDisplay ? StartTrouble::NoDisplay : StartTrouble::CannotDraw, opened.error()};
    }
    noteWindowPlace(session.memory, session.view.window);
    auto trace = openTrace();
    if (!trace) return startFailure("cannot write the trace " + trace.error());
    session.trace = *trace;
    traceVideo(session.trace, SDL_GetCurrentVideoDriver(), video.why);
    if (const std::string advice = desktopAdvice(); !advice.empty())
        std::fprintf(stderr, "glt-window: %s\n", advice.c_str());
    return Done{};
}

// Every program of the chain asked to end, as closing the window asks them,
// and killed after the grace; one line when they had to be.
void endTheChain(Session& session) {
    if (endChain(*session.console, *session.child, shutdownGrace).killed)
        sayShown("glt-window", session.program + " did not end within a second and was killed");
}

// The window is gone or the display refused it: the chain ends in order, as
// when the window is closed, and the window says why and ends with status 1.
// Nothing more is asked of the display.
[[noreturn]] void endAfterDisplayTrouble(Session& session, const std::string& why) {
    sayShown("glt-window", why + "; every program of the game is ended");
    endTheChain(session);
    std::exit(1);
}

// A game: a fresh console with the player's options, the program started in
// it, and the wakers that watch them.
StartStatus startGame(Session& session, const Request& request) {
    auto console = HostConsole::create();
    if (!console) return startFailure(console.error());
    session.ownConsole.emplace(std::move(*console));
    ConsoleMemory& memory = session.ownConsole->memory();
    session.console = &memory;
    session.keys = KeyFeed(memory, request.options.keysByPosition, [&session](std::uint32_t changes) {
        traceKey(session.trace, changes);
        session.keyTyped = true;
    });
    setPlayerOptions(memory, request.options.player);

    ProgramLaunch launch;
    launch.arguments = request.program;
    auto child = startInConsole(*session.ownConsole, launch);
    if (!child) return startFailure(child.error());
    session.child.emplace(std::move(*child));
    session.wakers.emplace();
    if (const Status waking = startWakers(*session.wakers, memory, *session.child); !waking)
        return startFailure(waking.error());
    session.endings = Endings();
    session.endings.notices = !request.options.hideNotices;
    return Done{};
}

// The first game, and what watches the window: the display and the pads.
StartStatus startProgram(Session& session, const Request& request) {
    if (StartStatus game = startGame(session, request); !game) return game;
    watchDisplay(session.view.window, [&session](const std::string& why) { endAfterDisplayTrouble(session, why); });
    SDL_StartTextInput();
    startGamepads(session.gamepads);
    return Done{};
}

// Space on the end screen: the ended game's console and wakers go, and the
// program starts again from the start in a fresh one.
StartStatus playAgain(Session& session, const Request& request) {
    stopWakers(*session.wakers);
    session.wakers.reset();
    session.child.reset();
    session.console = nullptr;
    session.ownConsole.reset();
    session.ended = false;
    return startGame(session, request);
}

StartStatus start(Session& session, const Request& request) {
    session.program = request.program.front();
    session.options = request.options;
    session.view.wholeBlocks = request.options.wholeBlocks;
    if (StartStatus prepared = prepareProcess(); !prepared) return prepared;
    if (StartStatus opened = openDisplay(session, request); !opened) return opened;
    return startProgram(session, request);
}

// One line on standard error; status 1.
int sayWhyNotStarted(const StartFailure& failure) {
    const std::string& message = failure.message;
    constexpr std::string_view headless = "; set GLT_DISPLAY=none to play headless";
    switch (failure.cause) {
        case StartTrouble::NoDisplay:
            sayShown("glt-window", "no display to open a window on (" + message + ")" + std::string(headless));
            break;
        case StartTrouble::CannotDraw:
            sayShown("glt-window", "cannot draw in the window (" + message + ")" + std::string(headless));
            break;
        case StartTrouble::Other: sayShown("glt-window", message); break;
    }
    return 1;
}

// The title names the house being played (it changes nothing the game does)
// and tells a player who started the game from a menu, with no terminal to
// read, what a window key did (for a while) and that a program cannot start
// (while that lasts).
void updateTitle(Session& session, Clock::time_point now) {
    if (session.noticeUntil != Clock::time_point{} && now >= session.noticeUntil) {
        session.notice.clear();
        session.noticeUntil = {};
    }
    std::string title = titleNow(session.endings, *session.console);
    if (const std::string failed = failedStartNotice(*session.console); !failed.empty()) title += ": " + failed;
    if (!session.notice.empty()) title += ": " + session.notice;
    if (title == session.title) return;
    SDL_SetWindowTitle(session.view.window, title.c_str());
    session.title = std::move(title);
}

void showNotice(Session& session, const std::string& text) {
    session.notice = text;
    session.noticeUntil = Clock::now() + noticeFor;
    updateTitle(session, Clock::now());
}

void takeScreenshot(Session& session, bool blinkOn) {
    const Screenshot shot = saveScreenshot(*session.console, blinkOn, session.options.exactScreenshots);
    if (!shot.folderProblem.empty()) sayShown("glt-window", shot.folderProblem);
    const std::string notice = shot.file ? "screenshot saved to " + *shot.file : "no screenshot: " + shot.file.error();
    showNotice(session, shortenedText(notice, noticeLongest));
    sayShown("glt-window", notice);
}

// Window events that may leave the window's contents lost or resized, or
// its decorations to be drawn anew (the focus).
bool asksForARedraw(Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: return true;
        default: return false;
    }
}

// The window's own key that a key-down is (host/typing.h), or nullptr.
const WindowKey* windowKeyOf(const SDL_Keysym& key) {
    return windowKeyFor(static_cast<std::uint16_t>(key.scancode),
                        {(key.mod & KMOD_ALT) != 0, (key.mod & KMOD_CTRL) != 0, (key.mod & KMOD_SHIFT) != 0});
}

void doWindowKey(Session& session, WindowAction action, bool blinkOn) {
    switch (action) {
        case WindowAction::FullScreen:
            toggleFullScreen(session.view);
            traceWindow(session.trace,
                        (SDL_GetWindowFlags(session.view.window) & SDL_WINDOW_FULLSCREEN) != 0 ? "full" : "windowed");
            break;
        case WindowAction::Screenshot: takeScreenshot(session, blinkOn); break;
    }
}

void handleEvent(Session& session, const SDL_Event& event, bool blinkOn) {
    if (handleGamepadEvent(session.gamepads, session.keys, event, Clock::now())) return;
    if (event.type == session.wakers->changedEvent) {
        acknowledgeChange(*session.wakers);
        return;
    }
    if (event.type == session.wakers->endedEvent) {
        session.ended = true;
        return;
    }
    switch (event.type) {
        case SDL_QUIT: session.quit = true; break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) session.quit = true;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) keepWithinLimit(session.view);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) traceWindow(session.trace, "focus");
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) traceWindow(session.trace, "unfocus");
            noteWindowPlace(session.memory, session.view.window);
            if (asksForARedraw(event.window.event)) redrawShown(session.view);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: dropTextures(session.view); break;
        case SDL_KEYDOWN:
            // The window's own keys never reach the game.
            if (const WindowKey* own = windowKeyOf(event.key.keysym)) {
                if (event.key.repeat == 0) doWindowKey(session, own->action, blinkOn);
                session.keys.hostKeyPressed();
            } else {
                session.keys.keyDown(keyDownOf(event.key.keysym));
            }
            break;
        case SDL_SYSWMEVENT: noteWindowEvent(*event.syswm.msg); break;
        case SDL_TEXTINPUT: session.keys.textTyped(event.text.text); break;
        default: break;
    }
}

// How long the window may sleep: until the next blink of blinking text, a
// key's press is due to be counted or a held control to repeat, the pads
// are to be read or a notice in the title or over the picture ends; -1 for
// as long as nothing comes.
int sleepMs(const Session& session, Clock::time_point started, Clock::time_point now) {
    std::optional<Clock::time_point> due = session.keys.tickDue();
    const auto takeSooner = [&due](std::optional<Clock::time_point> other) {
        if (other && (!due || *other < *due)) due = other;
    };
    takeSooner(gamepadsDue(session.gamepads));
    takeSooner(endingsDue(session.endings));
    if (session.noticeUntil != Clock::time_point{}) takeSooner(session.noticeUntil);
    if (showsBlinkingText(*session.console)) {
        const auto blinks = (now - started) / blinkHalfPeriod + 1;
        takeSooner(started + blinks * blinkHalfPeriod);
    }
    if (!due) return -1;
    return static_cast<int>(
        std::max<std::int64_t>(1, std::chrono::ceil<std::chrono::milliseconds>(*due - now).count()));
}

// What the window drew last: the change counter and the blink then.
struct Shown {
    Clock::time_point started;  // the blink's phase counts from here
    std::uint32_t changes = 0;
    bool blink = true;
};

// Draws the console's screen when it, or the blink of blinking text on it,
// changed since the last draw. The blink now.
bool drawWhatChanged(Session& session, Shown& shown) {
    const bool blinkOn = (Clock::now() - shown.started) / blinkHalfPeriod % 2 == 0;
    const std::uint32_t changes = session.console->changes.load(std::memory_order_acquire);
    const bool blinkMatters = blinkOn != shown.blink && showsBlinkingText(*session.console);
    if (changes != shown.changes || blinkMatters || session.view.everything) {
        if (const auto cost = drawView(session.view, *session.console, blinkOn))
            traceFrame(session.trace, changes, *cost);
        shown.changes = changes;
        shown.blink = blinkOn;
    }
    return blinkOn;
}

// Sleeps until an event comes or something is due; takes every event that
// came, then does what is due.
void handleEvents(Session& session, const Shown& shown, bool blinkOn) {
    SDL_Event event;
    const int wait = sleepMs(session, shown.started, Clock::now());
    if ((wait < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, wait)) != 0) {
        do handleEvent(session, event, blinkOn);
        while (SDL_PollEvent(&event) != 0);
    }
    readGamepads(session.gamepads, Clock::now());
    session.keys.tick(Clock::now());
    updateTitle(session, Clock::now());
}

// Once the program has ended: the window ends with its status when the
// player asked for that (--close-at-end) or the run is a script's (standard
// input prepared for the programs, which end when it runs out); otherwise it
// shows the end screen until Space plays again or Esc closes the window (with
// that status). The status to end with, if the window is to end.
std::optional<int> followTheEnd(Session& session, const Request& request) {
    if (session.ended && !session.endings.gameEnd && waitForEnd(*session.child)) {
        const int status = reap(*session.child);
        if (request.options.closeAtEnd || standardInputPrepared()) return status;
        // A fresh feed: a control held as the game ended does not repeat into it.
        session.keys = KeyFeed(*session.console);
        beginGameEnd(session.endings, *session.console, status);
    }
    if (!session.endings.gameEnd) return std::nullopt;
    switch (endScreenChoice(session.endings, *session.console)) {
        case EndChoice::Wait: return std::nullopt;
        case EndChoice::Close:
            keepWindowPlace(session.memory, session.view.window);
            closeView(session.view);
            return session.endings.status;
        case EndChoice::PlayAgain: break;
    }
    if (const StartStatus again = playAgain(session, request); !again) return sayWhyNotStarted(again.failure());
    return std::nullopt;
}

// Shows the screen and feeds the keys until the window is closed or a stop
// signal comes (status 0; once the game has ended, the program's status), or
// the window ends after its program (followTheEnd).
int run(Session& session, const Request& request) {
    Shown shown{Clock::now()};
    session.gamepads.plugged = [&session](const std::string& notice) {
        showNotice(session, shortenedText(notice, noticeLongest));
    };
    for (;;) {
        if (session.quit || stopRequested()) {
            keepWindowPlace(session.memory, session.view.window);
            closeView(session.view);
            endTheChain(session);
            return session.endings.gameEnd ? session.endings.status : 0;
        }
        if (const std::optional<int> status = followTheEnd(session, request)) {
            keepWindowPlace(session.memory, session.view.window);
            return *status;
        }
        followEndings(session.endings, *session.console, Clock::now());
        showOverlay(session.view, overlayNow(session.endings));
        const bool blinkOn = drawWhatChanged(session, shown);
        // After the draw: a title that tells an ending comes with the picture that does.
        updateTitle(session, Clock::now());
        handleEvents(session, shown, blinkOn);
        if (std::exchange(session.keyTyped, false)) awaitAnswer(*session.console, Clock::now() + answerAwaitedFor);
        if (const std::string trouble = desktopTrouble(); !trouble.empty()) endAfterDisplayTrouble(session, trouble);
    }
}

// Whatever was opened, closed; before the program and the console go.
void end(Session& session) {
    if (session.wakers) stopWakers(*session.wakers);
    stopGamepads(session.gamepads);
    closeTrace(session.trace);
    closeView(session.view);
    SDL_Quit();
}

}  // namespace

int runWindow(int argc, char** argv) {
    prepareStandardStreams();
    const Result<Request> request = parseArguments(argc, argv);
    if (!request) {
        const std::string line = shownText(request.error()) + "\n";
        writeAll(2, line);
        return 2;
    }
    Session session;
    int status = 1;
    try {
        const StartStatus started = start(session, *request);
        status = started ? run(session, *request) : sayWhyNotStarted(started.failure());
    } catch (const std::bad_alloc&) {
        // A small address space (ulimit -v) that SDL and the display's libraries leave no room in.
        sayShown("glt-window", "out of memory; every program of the game is ended");
        if (session.child) endTheChain(session);
    } catch (const std::exception& fault) {
        sayShown("glt-window", std::string(fault.what()) + "; every program of the game is ended");
        if (session.child) endTheChain(session);
    }
    end(session);
    return status;
}
