// A console of the test's own, unmapped and closed when the test is done.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "platform/console.h"

class OwnConsole {
public:
    OwnConsole() {
        std::string error;
        auto console = createConsole(error);
        if (!console) throw std::runtime_error(error);
        console_ = *console;
    }
    ~OwnConsole() {
        munmap(console_.memory, sizeof(ConsoleMemory));
        close(console_.descriptor);
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;
    ConsoleMemory& memory() { return *console_.memory; }
    int descriptor() const { return console_.descriptor; }

private:
    Console console_;
};
