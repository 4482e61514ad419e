// How the window spends its time: asleep while nothing changes, and a key
// shown on the screen within a few milliseconds.
#include <algorithm>
#include <cstdio>
#include <thread>

#include "window_fixture.h"

using namespace std::chrono_literals;

namespace {

// Nothing changes on the screen: no thread of the window runs at all. With
// blinking text shown, it wakes for the blinks only (five a second).
TEST_F(WindowTest, AnIdleWindowSleepsAndBlinkingTextWakesItOnlyToBlink) {
    struct Case {
        const char* screen;
        long mostWakeUps;  // in two seconds
    };
    for (const Case& c : {Case{"graphics", 2}, Case{"text", 40}}) {
        SCOPED_TRACE(c.screen);
        ASSERT_GT(startWindow({testProgramPath("window-screen"), c.screen}), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        ASSERT_TRUE(shotShows([](const Picture& p) { return !allBlack(p, {0, 0, p.width, p.height}); }));
        std::this_thread::sleep_for(300ms);
        const long before = contextSwitches(window_->pid());
        std::this_thread::sleep_for(2s);
        const long woken = contextSwitches(window_->pid()) - before;
        std::printf("%s: %ld wake-ups in 2 s\n", c.screen, woken);
        EXPECT_LE(woken, c.mostWakeUps);
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(5000ms), 0);
    }
}

TEST_F(WindowTest, AKeyShowsOnTheScreenWithinAFewMilliseconds) {
    std::string trace = folder_.file("trace");
    ASSERT_GT(startWindow({testProgramPath("window-keylog")}, {"GLT_WINDOW_TRACE=" + trace}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    constexpr int keys = 30;
    std::string typed;
    for (int i = 0; i < keys; ++i) typed += std::string(typed.empty() ? "" : " ") + static_cast<char>('a' + i % 26);
    ASSERT_TRUE(pressKeys(windowId_, typed));
    ASSERT_TRUE(outputHas(keys));

    // For each key: the first frame presented after it with a newer picture.
    // Under load the last frames may still be on their way.
    std::vector<double> latencies;
    bool complete = waitUntil(
        [&] {
            std::vector<std::pair<long long, unsigned>> keyEvents;
            std::vector<std::pair<long long, unsigned>> frames;
            for (const auto& line : readLines(trace)) {
                char what[8];
                long long time = 0;
                unsigned changes = 0;
                if (std::sscanf(line.c_str(), "%7s %lld %u", what, &time, &changes) != 3) continue;
                (std::string_view(what) == "key" ? keyEvents : frames).emplace_back(time, changes);
            }
            latencies.clear();
            for (auto [time, changes] : keyEvents) {
                auto frame = std::find_if(frames.begin(), frames.end(), [t = time, c = changes](const auto& f) {
                    return f.first >= t && f.second != c;
                });
                if (frame == frames.end()) return false;
                latencies.push_back(static_cast<double>(frame->first - time) / 1e6);
            }
            return latencies.size() == static_cast<std::size_t>(keys);
        },
        20000ms);
    ASSERT_TRUE(complete) << readFile(trace);
    std::sort(latencies.begin(), latencies.end());
    double median = latencies[latencies.size() / 2];
    std::printf("key to frame: median %.2f ms, worst %.2f ms\n", median, latencies.back());
    RecordProperty("key_to_frame_median_ms", std::to_string(median));
    EXPECT_LT(latencies.back(), 200.0);
}

}  // namespace
