#include "platform/descriptors.h"

// The programs of one process read no standard input: their keys come from
// the console alone, whatever the host's standard input is.
bool standardInputPrepared() { return false; }
