// Everything of the machine besides the screen: keyboard, clock, program start
// and end, run-time errors, numbers, constant data and the player's options.
#pragma once

#include "platform/clock.h"
#include "platform/data.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "platform/options.h"
#include "platform/program.h"
