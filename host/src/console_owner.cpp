// The console a host owns, and watching what its programs do with it.
#include "host/console_owner.h"

#include <utility>

#include "console/futex.h"

Result<HostConsole> HostConsole::create(DisplayMode shown) {
    auto console = createConsole();
    if (!console) return Failure{console.error()};
    // A fresh console's framebuffer is black and its palette the default one.
    if (shown != DisplayMode::Text80) console->memory->mode.store(static_cast<std::uint32_t>(shown));
    return HostConsole(*console);
}

HostConsole::HostConsole(HostConsole&& other) noexcept : console_(std::exchange(other.console_, Console{})) {}

HostConsole& HostConsole::operator=(HostConsole&& other) noexcept {
    if (this != &other) {
        releaseConsole(console_);
        console_ = std::exchange(other.console_, Console{});
    }
    return *this;
}

HostConsole::~HostConsole() { releaseConsole(console_); }

std::uint32_t waitForChange(ConsoleMemory& console, std::uint32_t seen, std::chrono::nanoseconds timeout) {
    // Announced before the second look at the counter: a change made after
    // that look finds the watcher and wakes it.
    console.changeWatchers.fetch_add(1, std::memory_order_seq_cst);
    std::uint32_t now = console.changes.load(std::memory_order_seq_cst);
    if (now == seen) {
        futexWait(console.changes, seen, timeout);
        now = console.changes.load(std::memory_order_acquire);
    }
    console.changeWatchers.fetch_sub(1, std::memory_order_seq_cst);
    return now;
}

bool showsBlinkingText(const ConsoleMemory& console) {
    const std::optional<DisplayMode> mode = displayModeOf(console.mode.load(std::memory_order_acquire));
    if (!mode || *mode == DisplayMode::Graphics) return false;
    const int width = textWidthOf(*mode);
    for (const auto& row : console.text) {
        for (int column = 0; column < width; ++column) {
            if ((row[static_cast<std::size_t>(column)].attribute & blinkBit) != 0) return true;
        }
    }
    return false;
}

bool waitsForKeys(const ConsoleMemory& console) {
    constexpr std::uint32_t idlePolls = 3;
    // The ring first: a poll resets the empty-poll count before it frees the
    // key's slot, so an empty ring never comes with an old count.
    return keysWaiting(console) == 0u && console.emptyPolls.load(std::memory_order_acquire) >= idlePolls;
}

std::string innermostProgram(const ConsoleMemory& console) {
    return unpackName(console.program.load(std::memory_order_acquire));
}
