/*
 * Swallows BadWindow errors from SendEvent requests and passes other X errors to the handler
 * installed before.
 */
#include "window/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler defaultHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return defaultHandler != nullptr ? defaultHandler(display, error) : 0;
}

}  // namespace

void ignoreMessagesToGoneWindows() {
    XErrorHandler previous = XSetErrorHandler(onXError);
    // On a repeat call previous is onXError itself; storing it would make it recurse endlessly.
    if (previous != onXError) defaultHandler = previous;
}
