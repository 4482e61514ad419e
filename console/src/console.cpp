#include "console/console.h"

#include <new>

#include "console/futex.h"
#include "console/palette.h"

std::string unpackName(PackedName packed) {
    std::string name;
    for (std::size_t i = 0; i < packedNameLength; ++i) {
        const auto c = static_cast<unsigned char>(packed >> (8 * i));
        if (c < 32 || c > 126) return {};
        name += static_cast<char>(c);
    }
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

ConsoleMemory* buildConsole(void* storage) {
    auto* memory = new (storage) ConsoleMemory{};
    memory->magic = consoleMagic;
    memory->version = consoleVersion;
    memory->size = sizeof(ConsoleMemory);
    memory->mode.store(static_cast<std::uint32_t>(DisplayMode::Text80));
    memory->cursorRow.store(1);
    memory->cursorColumn.store(1);
    memory->palette = defaultPalette;
    blankTextCells(*memory, 7);
    return memory;
}

void blankTextCells(ConsoleMemory& memory, std::uint8_t attribute) {
    for (auto& row : memory.text) {
        for (auto& cell : row) cell = TextCell{' ', attribute};
    }
}

bool pushKey(ConsoleMemory& memory, KeyEntry key) {
    std::uint32_t head = memory.ringHead.load(std::memory_order_relaxed);
    std::uint32_t tail = memory.ringTail.load(std::memory_order_acquire);
    if (head - tail >= keyRingCapacity) return false;
    memory.ring[head % keyRingSlots].store(packKey(key), std::memory_order_relaxed);
    memory.ringHead.store(head + 1, std::memory_order_release);
    futexWakeAll(memory.ringHead);
    return true;
}

void countKeyPress(ConsoleMemory& memory) {
    memory.keyPresses.fetch_add(1, std::memory_order_release);
    futexWakeAll(memory.keyPresses);
}

PopResult popKey(ConsoleMemory& memory, KeyEntry& key) {
    std::uint32_t tail = memory.ringTail.load(std::memory_order_acquire);
    std::uint32_t head = memory.ringHead.load(std::memory_order_acquire);
    std::uint32_t waiting = head - tail;
    if (waiting > keyRingCapacity) return PopResult::Corrupt;
    if (waiting == 0) {
        memory.emptyPolls.fetch_add(1, std::memory_order_relaxed);
        return PopResult::Empty;
    }
    key = unpackKey(memory.ring[tail % keyRingSlots].load(std::memory_order_relaxed));
    // Reset before the key is seen taken, so that the console driver, once it
    // sees the ring empty, never sees an empty-poll count from before this key.
    memory.emptyPolls.store(0, std::memory_order_relaxed);
    memory.ringTail.store(tail + 1, std::memory_order_release);
    return PopResult::Key;
}

std::optional<std::uint32_t> keysWaiting(const ConsoleMemory& memory) {
    std::uint32_t tail = memory.ringTail.load(std::memory_order_acquire);
    std::uint32_t head = memory.ringHead.load(std::memory_order_acquire);
    std::uint32_t waiting = head - tail;
    if (waiting > keyRingCapacity) return std::nullopt;
    return waiting;
}

void discardKeys(ConsoleMemory& memory) {
    memory.ringTail.store(memory.ringHead.load(std::memory_order_acquire), std::memory_order_release);
}

void waitForKey(ConsoleMemory& memory, std::uint32_t seenHead, std::chrono::nanoseconds timeout) {
    if (shutdownRequested(memory)) return;
    futexWait(memory.ringHead, seenHead, timeout);
}

void waitForKeyPress(ConsoleMemory& memory, std::uint32_t seenPresses, std::chrono::nanoseconds timeout) {
    if (shutdownRequested(memory)) return;
    futexWait(memory.keyPresses, seenPresses, timeout);
}

void wakeChangeWatchers(ConsoleMemory& memory) { futexWakeAll(memory.changes); }

void setInnermostProgram(ConsoleMemory& memory, std::string_view moduleName) {
    const PackedName name = packName(moduleName);
    if (memory.program.exchange(name, std::memory_order_seq_cst) != name) noteScreenChange(memory);
}

void requestShutdown(ConsoleMemory& memory) {
    memory.shutdown.store(1, std::memory_order_release);
    // Moving the press and change counters also ends a pause or a host's wait
    // that checked the flag just before it was set (its futex no longer holds
    // the value it sleeps on); waits on the ring are short enough to notice.
    memory.keyPresses.fetch_add(1, std::memory_order_release);
    memory.changes.fetch_add(1, std::memory_order_seq_cst);
    futexWakeAll(memory.ringHead);
    futexWakeAll(memory.keyPresses);
    futexWakeAll(memory.changes);
}
