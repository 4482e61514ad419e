// The seven tile pictures as the program's first 70 constant-data lines: ten
// rows of ten colour indices per picture, top row first.
#pragma once

#include <array>

#include "platform/data.h"

inline constexpr std::array<DataLine, 70> tilePictureData{
    // Wall: light-grey bricks in dark-grey mortar.
    DataLine{1000, "0, 8, 8, 8, 8, 8, 8, 8, 8, 0"},
    DataLine{1010, "8, 7, 7, 8, 7, 7, 7, 7, 7, 8"},
    DataLine{1020, "8, 8, 8, 8, 8, 8, 8, 8, 8, 8"},
    DataLine{1030, "8, 7, 7, 7, 7, 7, 8, 7, 7, 8"},
    DataLine{1040, "8, 8, 8, 8, 8, 8, 8, 8, 8, 8"},
    DataLine{1050, "8, 7, 7, 8, 7, 7, 7, 7, 7, 8"},
    DataLine{1060, "8, 8, 8, 8, 8, 8, 8, 8, 8, 8"},
    DataLine{1070, "8, 7, 7, 8, 7, 7, 8, 7, 7, 8"},
    DataLine{1080, "8, 7, 7, 8, 7, 7, 8, 7, 7, 8"},
    DataLine{1090, "0, 8, 8, 8, 8, 8, 8, 8, 8, 0"},

    // Floor: brown boards with black gaps.
    DataLine{1100, "6, 6, 6, 6, 6, 6, 6, 6, 6, 6"},
    DataLine{1110, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
    DataLine{1120, "6, 6, 6, 6, 6, 6, 6, 6, 6, 6"},
    DataLine{1130, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
    DataLine{1140, "6, 6, 6, 6, 6, 6, 6, 6, 6, 6"},
    DataLine{1150, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
    DataLine{1160, "6, 6, 6, 6, 6, 6, 6, 6, 6, 6"},
    DataLine{1170, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
    DataLine{1180, "6, 6, 6, 6, 6, 6, 6, 6, 6, 6"},
    DataLine{1190, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},

    // Entry: a blue frame and ring on light blue, a brown patch at the left.
    DataLine{1200, "1, 1, 1, 1, 1, 1, 1, 1, 1, 1"},
    DataLine{1210, "1, 9, 9, 9, 9, 9, 9, 9, 9, 1"},
    DataLine{1220, "1, 9, 9, 1, 1, 1, 1, 9, 9, 1"},
    DataLine{1230, "1, 9, 1, 9, 9, 9, 9, 1, 9, 1"},
    DataLine{1240, "1, 6, 6, 9, 1, 1, 9, 1, 9, 1"},
    DataLine{1250, "1, 6, 6, 9, 1, 1, 9, 1, 9, 1"},
    DataLine{1260, "1, 9, 1, 9, 9, 9, 9, 1, 9, 1"},
    DataLine{1270, "1, 9, 9, 1, 1, 1, 1, 9, 9, 1"},
    DataLine{1280, "1, 9, 9, 9, 9, 9, 9, 9, 9, 1"},
    DataLine{1290, "1, 1, 1, 1, 1, 1, 1, 1, 1, 1"},

    // Window: four blue panes with yellow light, a black cross.
    DataLine{1300, "1, 1, 1, 1, 0, 0, 1, 1, 1, 1"},
    DataLine{1310, "1, 1, 1, 1, 0, 0, 1, 1, 1, 1"},
    DataLine{1320, "1, 1, 1, 1, 0, 0, 1, 1, 1, 1"},
    DataLine{1330, "1, 1, 1, 14, 0, 0, 14, 1, 1, 1"},
    DataLine{1340, "1, 1, 14, 14, 0, 0, 14, 14, 1, 1"},
    DataLine{1350, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
    DataLine{1360, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
    DataLine{1370, "1, 14, 14, 14, 0, 0, 14, 14, 14, 1"},
    DataLine{1380, "1, 14, 14, 14, 0, 0, 14, 14, 14, 1"},
    DataLine{1390, "1, 1, 1, 1, 0, 0, 1, 1, 1, 1"},

    // Jewel: a yellow ring with a light-blue stone, on the floor stripes.
    DataLine{1400, "6, 6, 6, 6, 6, 6, 6, 6, 6, 6"},
    DataLine{1410, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
    DataLine{1420, "6, 6, 6, 14, 14, 14, 14, 6, 6, 6"},
    DataLine{1430, "0, 0, 14, 0, 0, 0, 0, 14, 0, 0"},
    DataLine{1440, "6, 14, 6, 6, 6, 6, 6, 14, 6, 6"},
    DataLine{1450, "0, 14, 0, 0, 0, 0, 0, 14, 0, 0"},
    DataLine{1460, "6, 14, 6, 6, 6, 6, 6, 14, 6, 6"},
    DataLine{1470, "0, 14, 0, 0, 9, 0, 0, 14, 0, 0"},
    DataLine{1480, "6, 6, 14, 9, 9, 9, 14, 6, 6, 6"},
    DataLine{1490, "0, 0, 0, 14, 9, 14, 0, 0, 0, 0"},

    // Chair: the floor itself, so a chair cannot be seen.
    DataLine{1500, "6, 6, 6, 6, 6, 6, 6, 6, 6, 6"},
    DataLine{1510, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
    DataLine{1520, "6, 6, 6, 6, 6, 6, 6, 6, 6, 6"},
    DataLine{1530, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
    DataLine{1540, "6, 6, 6, 6, 6, 6, 6, 6, 6, 6"},
    DataLine{1550, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
    DataLine{1560, "6, 6, 6, 6, 6, 6, 6, 6, 6, 6"},
    DataLine{1570, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
    DataLine{1580, "6, 6, 6, 6, 6, 6, 6, 6, 6, 6"},
    DataLine{1590, "0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},

    // Robber: the figure on the floor stripes.
    DataLine{1600, "6, 6, 0, 0, 0, 0, 0, 0, 6, 6"},
    DataLine{1610, "0, 0, 0, 7, 0, 0, 7, 0, 0, 0"},
    DataLine{1620, "6, 6, 0, 0, 0, 0, 0, 0, 6, 6"},
    DataLine{1630, "0, 0, 0, 12, 12, 12, 12, 0, 0, 0"},
    DataLine{1640, "6, 6, 2, 2, 2, 2, 2, 2, 6, 6"},
    DataLine{1650, "1, 1, 2, 2, 2, 2, 2, 2, 1, 1"},
    DataLine{1660, "1, 1, 2, 2, 2, 2, 2, 2, 1, 1"},
    DataLine{1670, "0, 0, 14, 14, 14, 14, 14, 0, 0, 0"},
    DataLine{1680, "6, 6, 14, 14, 6, 14, 14, 6, 6, 6"},
    DataLine{1690, "0, 0, 14, 14, 0, 14, 14, 0, 0, 0"},
};
