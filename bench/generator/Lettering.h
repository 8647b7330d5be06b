// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Font.h"

namespace tazek::Bench {

class Random;

// A font entry's contents drawn from a 5 x 7 pixel alphabet, laid out as the game's: the glass
// colours in front, the printable characters of every style scaled to the game's heights, with a
// drop shadow (and in the title style a gradient), the other characters blank and 0 pixels wide
// (their identical data stored once, the characters below 32 sharing one empty glyph), and
// character 255 without any data.
class Lettering
{
public:
    static Lbx::Content::Font::Data font(Random& random);
};

} // namespace tazek::Bench
