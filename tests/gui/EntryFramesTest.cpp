// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"

#include "lbx/File.h"
#include "tool/gui/AbcostFrame.h"
#include "tool/gui/AudioDevice.h"
#include "tool/gui/MainWindow.h"
#include "tool/gui/RecordFrame.h"
#include "tool/gui/SoundFrame.h"
#include "tool/gui/Waveform.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace tazek::Test {
namespace {

using Lbx::File;

// The fixture installation with a leader table in HERODATA and a stereo sound in SOUND.
class EntryFrames : public testing::Test
{
protected:
    void SetUp() override
    {
        // A table of 67 records of 59 bytes. The name is written 4 + 59 bytes in, where the
        // vertical header shows it as record 1's name.
        Bytes leaders = recordTable(67, 59);
        std::copy_n("Loknar\0", 7, leaders.begin() + 4 + 59);
        writeFile(game.path("HERODATA"), archive({leaders}));
        writeFile(game.path("SOUND"), archive({wave(3000, 22050, 2)}));
        loadAndWait(window, game.folder.path());
    }

    File** files() { return window.files(); }

    Installation game;
    Tool::Gui::MainWindow window{"", ""};
};

TEST_F(EntryFrames, leaderAndRaceTablesShowNamedFieldsAndSkillNames)
{
    // Record 1's commonSkills cell lists named skills and falls back to "bit N" for bits without a
    // name.
    Tool::Gui::RecordFrame leaders(files(), File::HERODATA, 0);
    ASSERT_NE(leaders.table(), nullptr);
    EXPECT_EQ(leaders.table()->rowCount(), 67);
    EXPECT_EQ(leaders.table()->columnCount(), 17);
    EXPECT_EQ(leaders.table()->horizontalHeaderItem(4)->text(), "commonSkills");
    EXPECT_EQ(leaders.table()->verticalHeaderItem(1)->text(), "1 Loknar");
    EXPECT_EQ(leaders.table()->item(1, 4)->text(), "commando, trader, bit 17, bit 25");
    EXPECT_EQ(leaders.table()->item(1, 2)->text(), "2");

    Tool::Gui::RecordFrame races(files(), File::HELP, 4);
    ASSERT_NE(races.table(), nullptr);
    EXPECT_EQ(races.table()->rowCount(), 13);
    EXPECT_EQ(races.table()->verticalHeaderItem(12)->text(), "12 Trilarian");
    EXPECT_EQ(races.summary()->text(), "13 records of 31 fields");

    // The fixture's leader entry has the size of a leader table but not its header.
    Tool::Gui::RecordFrame odd(files(), File::HELP, 3);
    EXPECT_EQ(odd.table(), nullptr);
    EXPECT_EQ(odd.summary()->text().toStdString(),
              "'" + game.path("HELP") + "[3]' is not a table of 67 records of 59 bytes");
    // Entry 2 of HELP makes the constructor throw instead of showing a summary.
    EXPECT_THROW(Tool::Gui::RecordFrame(files(), File::HELP, 2), std::runtime_error);
}

TEST_F(EntryFrames, abilityCostsShowAsBytesEightToARow)
{
    // Entry 5 shows 8 bytes per row, and each row header is the offset of its first byte. Row 6
    // starts at 48, so its cell 7 is byte 55.
    Tool::Gui::AbcostFrame frame(files(), File::HELP, 5);
    QTableWidget* table = frame.table();
    ASSERT_EQ(table->rowCount(), 7);
    EXPECT_EQ(table->verticalHeaderItem(6)->text(), "48");
    EXPECT_EQ(table->item(0, 0)->text(), "255");
    EXPECT_EQ(table->item(6, 7)->text(), "0");
    EXPECT_EQ(table->item(6, 7)->toolTip(), "byte 55: 0x00");
}

TEST_F(EntryFrames, aSoundShowsItsWaveformAndPlaysOrSaysWhyNotWithoutHanging)
{
    Tool::Gui::SoundFrame frame(files(), File::SOUND, 0);
    // The waveform always holds COLUMNS peak pairs, and the first pair of this sound is silent.
    EXPECT_EQ(frame.waveform()->peaks().size(), size_t(Tool::Gui::Waveform::COLUMNS));
    EXPECT_EQ(frame.waveform()->peaks().front(), std::make_pair(0.0F, 0.0F));
    EXPECT_FALSE(frame.stopButton()->isEnabled());
    // Play may be disabled when no audio is available. Then the status must say why. Otherwise
    // play then stop must re-enable play without hanging.
    if (frame.playButton()->isEnabled()) {
        frame.playButton()->click();
        frame.stopButton()->click();
        EXPECT_TRUE(frame.playButton()->isEnabled());
    } else {
        EXPECT_FALSE(frame.status()->text().isEmpty());
    }
}

// The audio library lives in a module that only a sound loads; it must be where the program looks.
TEST(AudioDevice, moduleIsFoundBesideTheProgram)
{
    // Opening the device loads the audio module; a null result means it was not found beside the
    // program.
    EXPECT_NE(Tool::Gui::AudioDevice::open(), nullptr);
}

} // namespace
} // namespace tazek::Test
