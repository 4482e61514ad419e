// Whether the machine draws with a GPU, for the window's choice of how it
// draws (view.cpp): gpu_linux.cpp, gpu_windows.cpp.
#pragma once

bool machineHasGpu();
