// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"
#include "tests/support/Smacker.h"

#include "tool/gui/MainWindow.h"
#include "tool/gui/StatusBar.h"
#include "tool/gui/VideoFrame.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>

#include <gtest/gtest.h>

namespace tazek::Test {
namespace {

using Tool::Gui::MainWindow;
using Tool::Gui::VideoFrame;

void trigger(MainWindow& window, const QString& text)
{
    for (QAction* action : window.findChildren<QAction*>())
        if (action->text() == text)
            return action->trigger();
    ADD_FAILURE() << "no action " << text.toStdString();
}

// The rows of a frame's facts as "label=value".
QStringList facts(const VideoFrame& frame)
{
    QStringList rows;
    for (int row = 0; row < frame.facts()->rowCount(); ++row) {
        const auto* label = qobject_cast<QLabel*>(frame.facts()->itemAt(row, QFormLayout::LabelRole)->widget());
        const auto* value = qobject_cast<QLabel*>(frame.facts()->itemAt(row, QFormLayout::FieldRole)->widget());
        rows << label->text() + "=" + value->text();
    }
    return rows;
}

class VideoInTheWindow : public ::testing::Test
{
protected:
    VideoInTheWindow()
    {
        writeFile(folder.file("FONTS.LBX"), archive({cursorEntry(0)}));
        writeFile(folder.file("INTRO.LBX"), smackerHeader({480, 160, 3, -7692, 4, {22050 | SMK_PRESENT}}));
        // Neither an archive nor a video: left out as before.
        writeFile(folder.file("LOGO.LBX"), text("damaged"));
    }

    TempDir folder;
};

TEST_F(VideoInTheWindow, isListedAsAVideoUnderAllAndItsOwnFilterOnly)
{
    MainWindow window("", "");
    loadAndWait(window, folder.path());
    EXPECT_EQ(treeText(window), "FONTS:0 INTRO:");
    trigger(window, "&Video");
    EXPECT_EQ(treeText(window), "INTRO:");
    EXPECT_EQ(window.status()->text().toStdString(), folder.path() + " (video files)");
    for (const char* filter : {"&Modified", "&Cursor", "&Palette"}) {
        trigger(window, filter);
        EXPECT_EQ(treeText(window).find("INTRO"), std::string::npos) << filter;
    }
}

TEST_F(VideoInTheWindow, selectingItShowsTheFactsOfItsHeader)
{
    MainWindow window("", "");
    loadAndWait(window, folder.path());
    select(window, "INTRO");
    auto* frame = qobject_cast<VideoFrame*>(gridWidget(window.contentGrid(), 0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(facts(*frame), QStringList({"type=video (SMK2, 119 bytes)", "size=480 x 160 shown 480 x 320",
                                          "frames=3 frames", "frame time=76.92 ms (13.00 a second)", "duration=0.23 s",
                                          "audio 0=22050 Hz, mono, 8-bit, uncompressed"}));
    EXPECT_EQ(window.getSelected(), Lbx::File::LBX_UNKNOWN);
}

TEST(VideoFrame, namesWhatIsWrongWithALyingHeader)
{
    TempDir folder;
    Bytes lying = smackerHeader({});
    lying[12] = 100;
    writeFile(folder.file("INTRO.LBX"), lying);
    const VideoFrame frame(folder.file("INTRO.LBX"));
    EXPECT_EQ(facts(frame), QStringList("error='" + QString::fromStdString(folder.file("INTRO.LBX")) +
                                        "' is not a valid video (its frame tables and trees need 604 bytes, the "
                                        "file has 119)"));
}

} // namespace
} // namespace tazek::Test
