/*
 * Fills closed standard descriptors and tells whether standard input is a file, pipe or socket.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/descriptors.h"

void occupyClosedStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        // open takes the lowest free number, which is this one when going upward from 0.
        if (fcntl(descriptor, F_GETFD) < 0 && errno == EBADF) open("/dev/null", O_RDWR);
    }
}

bool standardInputPrepared() {
    struct stat st {};
    if (fstat(0, &st) != 0) return false;
    return S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}
