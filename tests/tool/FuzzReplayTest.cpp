// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/Replay.h"
#include "fuzz/ToolInputs.h"

#include <gtest/gtest.h>

// The seeds and the kept findings of the fuzz targets, run by the normal suite and its sanitizers.

TEST(FuzzReplay, everyKeptGimpPaletteIsParsedSafely)
{
    EXPECT_GT(tazek::Fuzz::replay(TAZEK_SOURCE_DIR "/fuzz", "gimp-palette", tazek::Fuzz::gimpPalette), 0u);
}

TEST(FuzzReplay, everyKeptImageIsReadAndCutSafely)
{
    EXPECT_GT(tazek::Fuzz::replay(TAZEK_SOURCE_DIR "/fuzz", "image", tazek::Fuzz::image), 0u);
}

TEST(FuzzReplay, everyKeptModIsReadSafely)
{
    EXPECT_GT(tazek::Fuzz::replay(TAZEK_SOURCE_DIR "/fuzz", "mod", tazek::Fuzz::mod), 0u);
}
