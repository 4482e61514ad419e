// The console where the whole chain shares one process (the page, Windows):
// the host and every program of the chain see the same memory, so the
// console is an object there like any other.
#include <new>

#include "console/console.h"

Result<Console> createConsole() {
    void* storage = ::operator new (sizeof(ConsoleMemory), std::align_val_t{alignof(ConsoleMemory)}, std::nothrow);
    if (storage == nullptr) return Failure{"cannot make the console: out of memory"};
    return Console{buildConsole(storage), -1};
}

void releaseConsole(Console& console) {
    if (console.memory != nullptr) {
        console.memory->~ConsoleMemory();
        ::operator delete (console.memory, std::align_val_t{alignof(ConsoleMemory)});
    }
    console = Console{};
}
