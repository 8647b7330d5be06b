// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/LbxInputs.h"
#include "fuzz/Replay.h"

#include <gtest/gtest.h>

// The seeds and the kept findings of the fuzz targets, run by the normal suite and its sanitizers.

TEST(FuzzReplay, everyKeptArchiveIsReadAndDecodedSafely)
{
    EXPECT_GT(tazek::Fuzz::replay(TAZEK_SOURCE_DIR "/fuzz", "archive", tazek::Fuzz::archive), 0u);
}

TEST(FuzzReplay, everyKeptEntryIsDecodedAndRecreatedSafely)
{
    EXPECT_GT(tazek::Fuzz::replay(TAZEK_SOURCE_DIR "/fuzz", "entry", tazek::Fuzz::entry), 0u);
}

TEST(FuzzReplay, everyKeptVideoHeaderIsReadSafely)
{
    EXPECT_GT(tazek::Fuzz::replay(TAZEK_SOURCE_DIR "/fuzz", "video", tazek::Fuzz::video), 0u);
}
