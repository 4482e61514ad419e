// Building the tile pictures: each is plotted on the visible screen from the
// constant data and captured from there.
#include "game/game.h"
#include "platform/system.h"

void buildTileImages() {
    for (int k = 1; k <= robberPicture; ++k) {
        // The square starts at (1, 1): row 0 and column 0 of the screen stay
        // untouched, and each picture overwrites the one before.
        for (float y = 1; y <= 10; ++y) {
            for (float x = 1; x <= 10; ++x) plotPixel(x, y, roundToInteger(nextDataNumber()));
        }
        captureImage(1, 1, 10, 10, game.tileImages[k]);
    }
}
