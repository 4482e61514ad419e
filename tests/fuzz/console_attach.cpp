// What a program attaching to GLT_CONSOLE may find behind the descriptor: a
// memory file of any size and seals, holding any bytes. attachConsole takes
// exactly the valid consoles and refuses the rest; on what it takes, the
// consumer's side (the ring, the frame drawn from the screen) holds up to
// whatever the bytes are.
//
// Input: byte 0 picks the size, byte 1 the seals and whether the file starts
// as a real console, bytes 2-4 an offset; the rest is written there.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/frame.h"
#include "support/console_run.h"

namespace {

constexpr std::size_t consoleSize = sizeof(ConsoleMemory);

const std::vector<std::uint8_t>& realConsoleBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        const HostConsole console = freshConsole();
        std::vector<std::uint8_t> copy(consoleSize);
        std::memcpy(copy.data(), &console.memory(), consoleSize);
        return copy;
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 5) return 0;
    constexpr std::array<std::size_t, 6> sizes{consoleSize, consoleSize - 1,   consoleSize + 1, 0,
                                               4096,        consoleSize + 4096};
    const std::size_t fileSize = sizes[bytes[0] % sizes.size()];
    const std::uint8_t flags = bytes[1];
    const std::size_t offset = (bytes[2] | bytes[3] << 8 | bytes[4] << 16) % (consoleSize + 64);
    const std::uint8_t* payload = bytes + 5;
    const std::size_t payloadSize = size - 5;

    std::vector<std::uint8_t> content(fileSize, 0);
    if ((flags & 1) && fileSize > 0) {
        std::memcpy(content.data(), realConsoleBytes().data(), std::min(fileSize, consoleSize));
    }
    for (std::size_t i = 0; i < payloadSize && offset + i < fileSize; ++i) content[offset + i] = payload[i];

    const int fd = memfd_create("fuzzed-console", MFD_ALLOW_SEALING | MFD_CLOEXEC);
    if (fd < 0) std::abort();
    if (ftruncate(fd, static_cast<off_t>(fileSize)) != 0) std::abort();
    if (!content.empty() && pwrite(fd, content.data(), content.size(), 0) != static_cast<ssize_t>(content.size())) {
        std::abort();
    }
    int seals = 0;
    if (flags & 2) seals |= F_SEAL_SHRINK;
    if (flags & 4) seals |= F_SEAL_GROW;
    if (flags & 8) seals |= F_SEAL_WRITE;
    if (flags & 16) seals |= F_SEAL_SEAL;
    if (seals != 0 && fcntl(fd, F_ADD_SEALS, seals) != 0) std::abort();

    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    std::uint64_t sizeField = 0;
    if (fileSize >= 16) {
        std::memcpy(&magic, content.data(), 4);
        std::memcpy(&version, content.data() + 4, 4);
        std::memcpy(&sizeField, content.data() + 8, 8);
    }
    // A write seal forbids the shared writable mapping every program needs.
    const bool valid =
        fileSize == consoleSize && (seals & (F_SEAL_SHRINK | F_SEAL_GROW)) == (F_SEAL_SHRINK | F_SEAL_GROW) &&
        !(seals & F_SEAL_WRITE) && magic == consoleMagic && version == consoleVersion && sizeField == consoleSize;

    const Result<Console> console = attachConsole(fd);
    if (console.ok() != valid) std::abort();
    if (!console && console.error().empty()) std::abort();
    if (console) {
        ConsoleMemory& memory = *console->memory;
        static std::vector<std::uint32_t> pixels(640 * 400);
        const FrameSize drawn = renderFrame(memory, (flags & 32) != 0, pixels);
        const FrameSize expected = frameSize(memory.mode.load());
        if (drawn.width != expected.width || drawn.height != expected.height) std::abort();
        for (int i = 0; i < 20; ++i) {
            KeyEntry key;
            const auto waiting = keysWaiting(memory);
            const PopResult result = popKey(memory, key);
            if ((result == PopResult::Corrupt) != !waiting.has_value()) std::abort();
            if (result != PopResult::Key) break;
        }
        munmap(console->memory, consoleSize);
    }
    close(fd);
    return 0;
}
