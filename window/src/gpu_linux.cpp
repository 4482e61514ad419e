#include <glob.h>

#include "gpu.h"

// A render node of the kernel's DRM.
bool machineHasGpu() {
    glob_t found{};
    bool any = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}
