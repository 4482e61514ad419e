// The key ring between a producer and a consumer in one process, as the
// window (or the driver) and a polling program share it; built under
// ThreadSanitizer by scripts/sanitize.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "console/console.h"
#include "host/console_owner.h"
#include "platform/key_table.h"
#include "platform/keyboard.h"
#include "support/fresh_console.h"

namespace {

using namespace std::chrono_literals;

// Key n of a long run, so that a lost, doubled or swapped key shows.
KeyEntry nthKey(std::uint32_t n) { return KeyEntry{static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)}; }

// A full ring takes a key again as soon as one is taken, and the positions
// count on across the end of their 32 bits.
TEST(KeyRing, AFullRingTakesKeysAgainAcrossTheCountersWrap) {
    HostConsole console = freshConsole();
    ConsoleMemory& memory = console.memory();
    memory.ringHead.store(0xFFFFFFF5u);
    memory.ringTail.store(0xFFFFFFF5u);
    for (std::uint32_t round = 0; round < 3; ++round) {
        for (std::uint32_t i = 0; i < keyRingCapacity; ++i) EXPECT_TRUE(pushKey(memory, nthKey(round * 100 + i)));
        EXPECT_FALSE(pushKey(memory, nthKey(999)));
        EXPECT_EQ(keysWaiting(memory), keyRingCapacity);
        KeyEntry key;
        ASSERT_EQ(popKey(memory, key), PopResult::Key);
        EXPECT_EQ(key, nthKey(round * 100));
        EXPECT_TRUE(pushKey(memory, nthKey(round * 100 + 50)));
        for (std::uint32_t i = 1; i < keyRingCapacity; ++i) {
            ASSERT_EQ(popKey(memory, key), PopResult::Key);
            EXPECT_EQ(key, nthKey(round * 100 + i));
        }
        ASSERT_EQ(popKey(memory, key), PopResult::Key);
        EXPECT_EQ(key, nthKey(round * 100 + 50));
        EXPECT_EQ(popKey(memory, key), PopResult::Empty);
    }
    EXPECT_LT(memory.ringHead.load(), 0xFFFFFFF5u);
}

// Positions that another process scribbled over are never trusted.
TEST(KeyRing, PositionsOutOfRangeAreCorrupt) {
    HostConsole console = freshConsole();
    ConsoleMemory& memory = console.memory();
    for (auto [head, tail] : {std::pair{16u, 0u}, {0u, 1u}, {5u, 0xFFFFFFF0u}, {0x80000000u, 0u}}) {
        memory.ringHead.store(head);
        memory.ringTail.store(tail);
        KeyEntry key;
        EXPECT_EQ(popKey(memory, key), PopResult::Corrupt) << head << " " << tail;
        EXPECT_FALSE(keysWaiting(memory).has_value());
    }
}

// The producer types as fast as it can, waiting for room as the driver does;
// the consumer polls and, when the ring is empty, waits on it as an idle
// pollKey does. Every key arrives once, in order; and a key whose press was
// counted is already in the ring (a pause or an error prompt woken by the
// press finds its key).
TEST(KeyRing, AProducerAndAConsumerThreadLoseNothing) {
    HostConsole console = freshConsole();
    ConsoleMemory& memory = console.memory();
    constexpr std::uint32_t keys = 200'000;
    // Before the producer starts, which may fill the ring and count its
    // presses before this thread looks.
    const std::uint32_t pressesAtStart = memory.keyPresses.load();

    std::thread producer([&] {
        for (std::uint32_t n = 0; n < keys; ++n) {
            while (!pushKey(memory, nthKey(n))) std::this_thread::yield();
            countKeyPress(memory);
        }
    });

    std::uint32_t received = 0;
    std::uint32_t wrong = 0;
    std::uint32_t pressesAhead = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (received < keys && std::chrono::steady_clock::now() < deadline) {
        const std::uint32_t presses = memory.keyPresses.load(std::memory_order_acquire) - pressesAtStart;
        const auto waiting = keysWaiting(memory);
        ASSERT_TRUE(waiting.has_value());
        if (received + *waiting < presses) ++pressesAhead;

        KeyEntry key;
        const std::uint32_t head = memory.ringHead.load(std::memory_order_acquire);
        const PopResult result = popKey(memory, key);
        ASSERT_NE(result, PopResult::Corrupt);
        if (result == PopResult::Empty) {
            waitForKey(memory, head, 1ms);
            continue;
        }
        if (key != nthKey(received)) ++wrong;
        ++received;
    }
    producer.join();
    EXPECT_EQ(received, keys);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(pressesAhead, 0u);
    EXPECT_EQ(memory.keyPresses.load() - pressesAtStart, keys);
    KeyEntry key;
    EXPECT_EQ(popKey(memory, key), PopResult::Empty);
}

// A pause waits on the press counter; a press, or the window closing, ends it
// at once whatever time was left.
TEST(KeyRing, APressOrAShutdownWakesAWaitAtOnce) {
    for (bool shutdown : {false, true}) {
        HostConsole console = freshConsole();
        ConsoleMemory& memory = console.memory();
        const std::uint32_t presses = memory.keyPresses.load();
        const std::uint32_t head = memory.ringHead.load();
        std::atomic<bool> waiting{false};
        std::chrono::steady_clock::duration pressWait{}, keyWait{};
        std::thread sleeper([&] {
            waiting.store(true);
            auto start = std::chrono::steady_clock::now();
            while (memory.keyPresses.load() == presses && memory.shutdown.load() == 0) {
                waitForKeyPress(memory, presses, 10s);
            }
            pressWait = std::chrono::steady_clock::now() - start;
            start = std::chrono::steady_clock::now();
            while (memory.ringHead.load() == head && memory.shutdown.load() == 0) waitForKey(memory, head, 10s);
            keyWait = std::chrono::steady_clock::now() - start;
        });
        while (!waiting.load()) std::this_thread::yield();
        std::this_thread::sleep_for(50ms);
        if (shutdown) {
            requestShutdown(memory);
        } else {
            countKeyPress(memory);
            std::this_thread::sleep_for(50ms);
            pushKey(memory, nthKey(1));
        }
        sleeper.join();
        EXPECT_LT(pressWait, 5s) << shutdown;
        EXPECT_LT(keyWait, 5s) << shutdown;
    }
}

// A host that sleeps until the screen changes is woken by every change the
// game makes, whenever it comes: never sleeps through one (a lost wake-up
// would leave a stale picture until the long timeout).
TEST(ChangeWatch, EveryChangeWakesASleepingHost) {
    HostConsole console = freshConsole();
    ConsoleMemory& memory = console.memory();
    constexpr int rounds = 2000;
    std::atomic<int> slowWakes{0};
    std::atomic<std::uint32_t> seenByHost{memory.changes.load()};
    std::thread host([&] {
        std::uint32_t seen = seenByHost.load();
        for (int round = 0; round < rounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            std::uint32_t now = seen;
            while (now == seen) now = waitForChange(memory, seen, 10s);
            if (std::chrono::steady_clock::now() - start > 5s) ++slowWakes;
            seen = now;
            seenByHost.store(seen);
        }
    });
    for (int round = 0; round < rounds; ++round) {
        // Now before the host sleeps, now after: both must wake it.
        if (round % 2 == 0) std::this_thread::yield();
        const std::uint32_t before = seenByHost.load();
        noteScreenChange(memory);
        while (seenByHost.load() == before) std::this_thread::yield();
    }
    host.join();
    EXPECT_EQ(slowWakes.load(), 0);
    EXPECT_EQ(memory.changeWatchers.load(), 0u);

    // A request to end the chain wakes it as well.
    const std::uint32_t seen = memory.changes.load();
    std::thread closing([&] {
        std::this_thread::sleep_for(50ms);
        requestShutdown(memory);
    });
    const auto start = std::chrono::steady_clock::now();
    waitForChange(memory, seen, 10s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    closing.join();
}

// Whatever two bytes a ring entry holds, its key text is at most two bytes,
// and two only for an extended key: code 0 first, then the scan code.
TEST(KeyTable, EveryRingEntryGivesAShortText) {
    for (std::uint32_t packed = 0; packed <= 0xFFFF; ++packed) {
        const KeyEntry entry = unpackKey(static_cast<std::uint16_t>(packed));
        const bool extended = entry.character == 0 || (entry.character == 0xE0 && entry.scan != 0);
        const std::optional<KeyText> text = translateKey(entry);
        if (!text) {
            EXPECT_TRUE(extended) << packed;
            continue;
        }
        ASSERT_GE(text->size(), 1u) << packed;
        ASSERT_LE(text->size(), 2u) << packed;
        if (extended) {
            ASSERT_EQ(text->size(), 2u) << packed;
            EXPECT_EQ(text->view()[0], '\0') << packed;
            EXPECT_EQ(static_cast<std::uint8_t>(text->view()[1]), entry.scan) << packed;
        } else {
            ASSERT_EQ(text->size(), 1u) << packed;
            EXPECT_EQ(static_cast<std::uint8_t>(text->view()[0]), entry.character) << packed;
        }
    }
}

}  // namespace
