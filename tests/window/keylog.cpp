// A test program for the window: writes "pid N" and then every key text that
// pollKey returns, as hex bytes, one line each, to standard output, and shows
// it on the text screen too (so every key changes the picture). With
// "pause N" it first pauses N seconds and says how long the pause took; with
// "wait FILE" it first does nothing at all until FILE is there, polling no key.
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "platform/screen.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    startProgram({"KEYLOG  ", {}}, argc, argv);
    std::printf("pid %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    std::atexit([] {
        std::printf("end keylog\n");
        std::fflush(stdout);
    });
    if (argc == 3 && std::string_view(argv[1]) == "pause") {
        auto start = std::chrono::steady_clock::now();
        pauseSeconds(std::atoi(argv[2]));
        auto took = std::chrono::steady_clock::now() - start;
        std::printf("paused %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        std::fflush(stdout);
    }
    if (argc == 3 && std::string_view(argv[1]) == "wait") {
        while (access(argv[2], F_OK) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (;;) {
        KeyText key = pollKey();
        if (key.empty()) continue;
        std::string hex;
        for (char c : key.view()) {
            char byte[4];
            std::snprintf(byte, sizeof byte, "%s%02x", hex.empty() ? "" : " ", static_cast<unsigned char>(c));
            hex += byte;
        }
        std::printf("%s\n", hex.c_str());
        std::fflush(stdout);
        printText(hex);
    }
}
