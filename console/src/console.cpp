/*
 * Works on the shared console memory: builds a fresh one, passes keys from a producer to a
 * consumer, and keeps the last ending. Keys go in through pushKey and out through popKey, where
 * each side moves its own counter and publishes it with release, so that the other side's acquire
 * load also sees what was done to the slot. Endings go from recordEnding to readEnding under a
 * sequence count instead of a lock. Whatever may have a sleeper is changed first and woken second,
 * so that a waiter arriving late finds its expected value gone.
 */
#include "console/console.h"

#include <array>
#include <new>

#include "console/futex.h"
#include "console/palette.h"

namespace {

// Appends the eight characters a word carries; false, with nothing appended,
// when they are no text.
bool appendPackedText(std::string& text, PackedName packed) {
    std::array<char, packedNameLength> characters{};
    for (std::size_t i = 0; i < packedNameLength; ++i) {
        const auto c = static_cast<unsigned char>(packed >> (8 * i));
        // Printable ASCII only. A word of 0, as before any program started, fails at its first
        // byte, so unpackName gives an empty name.
        if (c < 32 || c > 126) return false;
        characters[i] = static_cast<char>(c);
    }
    text.append(characters.data(), characters.size());
    return true;
}

// For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
// text goes.
void trimBlanks(std::string& text) { text.erase(text.find_last_not_of(' ') + 1); }

}  // namespace

std::string unpackName(PackedName packed) {
    std::string name;
    if (!appendPackedText(name, packed)) return {};
    trimBlanks(name);
    return name;
}

ConsoleMemory* buildConsole(void* storage) {
    // The braces zero everything not set below: the ring, the counters, the flags and the
    // framebuffer.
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

// Leaves the change counter alone: a caller that wants a sleeping host to see the blank screen
// must call noteScreenChange itself.
void blankTextCells(ConsoleMemory& memory, std::uint8_t attribute) {
    for (auto& row : memory.text) {
        for (auto& cell : row) cell = TextCell{' ', attribute};
    }
}

bool pushKey(ConsoleMemory& memory, KeyEntry key) {
    std::uint32_t head = memory.ringHead.load(std::memory_order_relaxed);
    std::uint32_t tail = memory.ringTail.load(std::memory_order_acquire);
    // The unsigned difference survives the counters' wrap: head 2 and tail 0xFFFFFFFE give 4. A
    // tail ahead of head gives a huge number and is refused as if the ring were full.
    if (head - tail >= keyRingCapacity) return false;
    memory.ring[head % keyRingSlots].store(packKey(key), std::memory_order_relaxed);
    // Stored after the slot, with release: a consumer that sees the new head also sees this key,
    // not what the slot held before.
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
    // pushKey never lets more than 15 keys wait, so a larger number means that a position was
    // overwritten. Here and on an empty ring, key is left as it was.
    if (waiting > keyRingCapacity) return PopResult::Corrupt;
    if (waiting == 0) {
        memory.emptyPolls.fetch_add(1, std::memory_order_relaxed);
        return PopResult::Empty;
    }
    key = unpackKey(memory.ring[tail % keyRingSlots].load(std::memory_order_relaxed));
    // Reset before the key is seen taken, so that the console driver, once it
    // sees the ring empty, never sees an empty-poll count from before this key.
    memory.emptyPolls.store(0, std::memory_order_relaxed);
    // Moves only once the slot has been read, since from here on the producer may count it as
    // free.
    memory.ringTail.store(tail + 1, std::memory_order_release);
    return PopResult::Key;
}

std::optional<std::uint32_t> keysWaiting(const ConsoleMemory& memory) {
    // Tail is read before head: the other way round, a key pushed and taken between the two loads
    // would put tail past head and look corrupt.
    std::uint32_t tail = memory.ringTail.load(std::memory_order_acquire);
    std::uint32_t head = memory.ringHead.load(std::memory_order_acquire);
    std::uint32_t waiting = head - tail;
    if (waiting > keyRingCapacity) return std::nullopt;
    return waiting;
}

void discardKeys(ConsoleMemory& memory) {
    // Also repairs corrupt positions, as the difference becomes 0 whatever tail held.
    memory.ringTail.store(memory.ringHead.load(std::memory_order_acquire), std::memory_order_release);
}

// seenHead must be loaded before the poll that found the ring empty. A key pushed after that load
// then ends the wait at once; with a later load it could be slept over until the timeout.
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

void recordEnding(ConsoleMemory& memory, std::string_view moduleName, std::string_view message, bool won) {
    // Setting the low bit, rather than adding 1, also recovers from a writer that ended halfway: 4
    // becomes 5, a leftover 5 stays 5, and both finish at 6.
    const std::uint32_t sequence = memory.endingSequence.load(std::memory_order_relaxed) | 1U;
    memory.endingSequence.store(sequence, std::memory_order_relaxed);
    // Keeps the odd count ahead of the stores below, so that a reader that picks up any new word
    // finds the count changed at its second look.
    std::atomic_thread_fence(std::memory_order_release);
    memory.endingProgram.store(packName(moduleName), std::memory_order_relaxed);
    memory.endingWon.store(won ? 1U : 0U, std::memory_order_relaxed);
    message = message.substr(0, endingTextLongest);
    for (std::size_t word = 0; word < endingTextWords; ++word) {
        const std::size_t first = word * packedNameLength;
        // Words past the message's end are written as blanks, to wipe the previous message. With
        // 20 characters, words 0 and 1 are full, word 2 holds four characters and four blanks, and
        // the rest are blank.
        const std::string_view part = first < message.size() ? message.substr(first, packedNameLength) : "";
        memory.endingText[word].store(packName(part), std::memory_order_relaxed);
    }
    memory.endingSequence.store(sequence + 1, std::memory_order_release);
    noteScreenChange(memory);
}

std::optional<RecordedEnding> readEnding(const ConsoleMemory& memory) {
    constexpr int looks = 64;
    for (int look = 0; look < looks; ++look) {
        const std::uint32_t before = memory.endingSequence.load(std::memory_order_acquire);
        if ((before & 1U) != 0) continue;
        const PackedName program = memory.endingProgram.load(std::memory_order_relaxed);
        const bool won = memory.endingWon.load(std::memory_order_relaxed) == 1U;
        std::array<PackedName, endingTextWords> words{};
        for (std::size_t word = 0; word < endingTextWords; ++word)
            words[word] = memory.endingText[word].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        // A count that moved means the words may mix two endings, so they are dropped and read
        // again.
        if (memory.endingSequence.load(std::memory_order_relaxed) != before) continue;

        // Each ending adds two, so a count of 6 means three endings.
        RecordedEnding ending{before / 2, unpackName(program), {}, won};
        for (const PackedName word : words) {
            if (!appendPackedText(ending.message, word)) {
                // Drops the words already appended: the message is whole or empty, while the
                // count, program and result are still returned.
                ending.message.clear();
                return ending;
            }
        }
        trimBlanks(ending.message);
        return ending;
    }
    return std::nullopt;
}

void requestShutdown(ConsoleMemory& memory) {
    memory.shutdown.store(1, std::memory_order_release);
    // Moving the press and change counters also ends a pause or a host's wait
    // that checked the flag just before it was set (its futex no longer holds
    // the value it sleeps on); waits on the ring are short enough to notice.
    memory.keyPresses.fetch_add(1, std::memory_order_release);
    memory.changes.fetch_add(1, std::memory_order_seq_cst);
    // ringHead is woken but not moved, since moving it would announce a key that nobody pushed.
    futexWakeAll(memory.ringHead);
    futexWakeAll(memory.keyPresses);
    futexWakeAll(memory.changes);
}
