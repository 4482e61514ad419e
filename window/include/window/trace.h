// An optional log of key events, presented frames and the window's focus and
// full screen (GLT_WINDOW_TRACE=FILE), for measuring how soon a key shows on
// the screen and for tests that wait for the window.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/result.h"

struct Trace {
    std::FILE* file = nullptr;
};

// What one frame cost, step by step, in nanoseconds: the console's screen
// turned into pixels, the picture scaled from them, and presented.
struct FrameCost {
    std::int64_t convert = 0;
    std::int64_t scale = 0;
    std::int64_t present = 0;
};

// Opens the file named by GLT_WINDOW_TRACE, if set; a trace that writes
// nothing when it is not.
Result<Trace> openTrace();
// "key <ns> <changes>": a key went into the ring when the change counter read
// <changes>; "frame <ns> <changes> <convert> <scale> <present>": a frame
// showing <changes> was presented, its steps having taken that many ns.
// Times are the steady clock's nanoseconds: CLOCK_MONOTONIC on Linux.
void traceKey(Trace& trace, std::uint32_t changes);
// "video <driver>: <why>": the video driver SDL uses, and why it was chosen.
void traceVideo(Trace& trace, const char* driver, const std::string& why);
void traceFrame(Trace& trace, std::uint32_t changes, const FrameCost& cost);
// "window <ns> <what>": what the window was told or asked for itself, for a
// test to wait on: "focus" and "unfocus" as it gains and loses the keyboard,
// "full" and "windowed" as it asks to fill the screen or to be a window again.
void traceWindow(Trace& trace, const char* what);
void closeTrace(Trace& trace);
