// What the window does about X protocol errors that are not its fault.
#pragma once

// SDL wakes its own event wait by sending a message to the window over a
// second X connection. Under load that message can reach the X server after
// the window has been destroyed (the close button, then the window going at
// once); the server answers BadWindow, and Xlib's default handler ends the
// program with status 1 when SDL closes that connection. A message to a
// window that is gone is harmless, so that error is ignored; every other one
// goes to Xlib's default handler as before. Call before SDL_Init: SDL keeps
// the handler it finds and puts it back when it quits.
void ignoreMessagesToGoneWindows();
