// Where the left stick points as a player moves it: slowly across the
// margins of the sectors and of the distance, and held near a diagonal with
// a hand's tremble, reading after reading as the window reads a pad.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "host/typing.h"

namespace {

// A reading of the stick: how far it is pushed (0 to 1) and towards which
// angle, in degrees counterclockwise from right (90 is up).
struct Reading {
    float distance;
    float degrees;
};

// The stick moved from one reading to the next in `steps` even steps, each
// reading leaning `tremble` degrees (or that much of the distance) one way
// and the next the other way.
std::vector<Reading> sweep(Reading from, Reading to, int steps, float tremble) {
    std::vector<Reading> readings;
    for (int i = 0; i <= steps; ++i) {
        const float share = static_cast<float>(i) / static_cast<float>(steps);
        const float sign = i % 2 == 0 ? -1.0f : 1.0f;
        Reading r{from.distance + (to.distance - from.distance) * share,
                  from.degrees + (to.degrees - from.degrees) * share};
        if (from.distance == to.distance) {
            r.degrees += sign * tremble;
        } else {
            r.distance += sign * tremble / 100.0f;
        }
        readings.push_back(r);
    }
    return readings;
}

std::vector<Reading> joined(std::initializer_list<std::vector<Reading>> parts) {
    std::vector<Reading> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Where the stick pointed, each change once: R U L D for the directions, "-" for none.
std::string pointed(const std::vector<Reading>& readings) {
    std::string changes;
    std::optional<PadControl> held;
    for (const Reading& r : readings) {
        const float radians = r.degrees * std::numbers::pi_v<float> / 180.0f;
        const std::optional<PadControl> now =
            stickDirection(r.distance * std::cos(radians), -r.distance * std::sin(radians), held);
        if (now == held) continue;
        held = now;
        changes += !now                        ? '-'
                   : *now == PadControl::Right ? 'R'
                   : *now == PadControl::Up    ? 'U'
                   : *now == PadControl::Left  ? 'L'
                                               : 'D';
    }
    return changes;
}

TEST(Stick, TakesADirectionOnceAndLetsGoOnlyWhenClearlyOutOfIt) {
    struct Case {
        const char* what;
        std::vector<Reading> readings;
        const char* pointed;
    };
    const Case cases[] = {
        // Held a second near each diagonal (250 readings, 4 ms apart): one direction, one walk.
        {"held at 45 degrees", sweep({1, 45}, {1, 45}, 250, 2), "R"},
        {"held at 135 degrees", sweep({1, 135}, {1, 135}, 250, 2), "U"},
        {"held at 225 degrees, four fifths out", sweep({0.8f, 225}, {0.8f, 225}, 250, 2), "L"},
        {"held at 315 degrees", sweep({1, 315}, {1, 315}, 250, 2), "D"},
        // Turned slowly round, trembling: each direction once, each change
        // 10 degrees past the diagonal.
        {"turned a quarter", sweep({1, 0}, {1, 90}, 300, 2), "RU"},
        {"turned back", sweep({1, 90}, {1, 0}, 300, 2), "UR"},
        {"turned all the way round", sweep({1, 0}, {1, 360}, 1200, 2), "RULDR"},
        {"turned the other way", sweep({1, 360}, {1, 0}, 1200, 2), "RDLUR"},
        {"leaning 50 degrees and back", joined({sweep({1, 0}, {1, 50}, 200, 2), sweep({1, 50}, {1, 0}, 200, 2)}), "R"},
        {"leaning 60 degrees and back", joined({sweep({1, 0}, {1, 60}, 200, 2), sweep({1, 60}, {1, 0}, 200, 2)}),
         "RUR"},
        {"leaning down 50 degrees and back",
         joined({sweep({1, 270}, {1, 320}, 200, 2), sweep({1, 320}, {1, 270}, 200, 2)}), "D"},
        // Pushed out and let back slowly along each axis, trembling by 0.02:
        // taken past half way, let go within a quarter.
        {"pushed right and back", joined({sweep({0, 0}, {1, 0}, 300, 2), sweep({1, 0}, {0, 0}, 300, 2)}), "R-"},
        {"pushed up and back", joined({sweep({0, 90}, {1, 90}, 300, 2), sweep({1, 90}, {0, 90}, 300, 2)}), "U-"},
        {"pushed left and back", joined({sweep({0, 180}, {1, 180}, 300, 2), sweep({1, 180}, {0, 180}, 300, 2)}), "L-"},
        {"pushed down and back", joined({sweep({0, 270}, {1, 270}, 300, 2), sweep({1, 270}, {0, 270}, 300, 2)}), "D-"},
        {"resting near half way", sweep({0.49f, 0}, {0.51f, 0}, 250, 2), "R"},
        {"resting just short of half way", sweep({0.46f, 90}, {0.47f, 90}, 250, 2), ""},
        {"let back to a quarter and resting there",
         joined({sweep({1, 180}, {0.25f, 180}, 100, 2), sweep({0.25f, 180}, {0.27f, 180}, 200, 2)}), "L-"},
    };
    for (const Case& c : cases) EXPECT_EQ(pointed(c.readings), c.pointed) << c.what;
}

}  // namespace
