#include "gpu.h"

// Every Windows desktop draws through Direct3D: on a GPU, or where there is
// none on the system's own software device, which SDL's renderer uses alike.
bool machineHasGpu() { return true; }
