// A child program, doing what TCHILD_ACTION says:
//   draw (default): a yellow "CHILD" at row 2, column 3, and pixel (100, 150) in
//                   colour 4, on whatever screen it finds;
//   key:   waits for one key, reports it and ends;
//   wait:  says its process id and reports keys until Esc;
//   hang:  says its process id and sleeps, deaf to the console;
//   abort: ends by SIGABRT.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/screen.h"
#include "platform/system.h"
#include "test_programs/report_keys.h"

int main(int argc, char** argv) {
    startProgram({"TCHILD  ", {}}, argc, argv);
    const char* value = std::getenv("TCHILD_ACTION");
    std::string_view action = value != nullptr ? value : "draw";
    if (action == "draw") {
        plotPixel(100, 150, 4);
        locateCursor(2, 3);
        setTextColour(14);
        printText("CHILD");
    } else if (action == "key") {
        KeyText key;
        while (key.empty()) key = pollKey();
        reportKey("child", key);
    } else if (action == "wait" || action == "hang") {
        std::printf("child pid %d\n", static_cast<int>(getpid()));
        std::fflush(stdout);
        if (action == "hang") {
            for (;;) pause();
        }
        reportKeysUntilEsc("child");
    } else if (action == "abort") {
        std::abort();
    }
    endProgram();
}
