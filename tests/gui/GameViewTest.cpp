// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"

#include "lbx/File.h"
#include "lbx/Graphic.h"
#include "tests/support/GraphicFixtures.h"
#include "tool/gui/GameView.h"
#include "tool/gui/GraphicFrame.h"
#include "tool/gui/ImageFrame.h"
#include "tool/gui/PictureView.h"

#include <QLabel>
#include <QTabBar>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tazek::Test {
namespace {

using Lbx::Content;
using Lbx::File;
using Tool::Gui::GameView;
using Tool::Gui::GraphicFrame;

// An archive table whose BEAMS slot holds one graphic; no palette source is at hand, so the
// graphic shows in the grey ramp.
class GameViewTest : public testing::Test
{
protected:
    // GameView is a single shared instance, so its settings persist from one test to the next.
    // SetUp turns glass and frames on, and the comma operator runs both calls. TearDown calls
    // SetUp again to undo what a test switched off, so later tests do not inherit it.
    void SetUp() override { GameView::instance().setGlass(true), GameView::instance().setFrames(true); }
    void TearDown() override { SetUp(); }

    // Copies the encoded graphic into a heap buffer and adds it as a new entry of archive_. Only
    // the BEAMS slot then points at archive_. The returned pointer stays valid while the fixture
    // lives, and each call appends another entry.
    File** table(const GraphicSpec& spec)
    {
        const Bytes bytes = graphicBytes(spec);
        auto* data = new char[bytes.size()];
        std::memcpy(data, bytes.data(), bytes.size());
        archive_.push_back(data, static_cast<unsigned int>(bytes.size()));
        slots_[File::BEAMS] = &archive_;
        return slots_.data();
    }
    // The frames that playback shows after the current one.
    static std::vector<int> played(GraphicFrame& frame, int steps)
    {
        std::vector<int> shown;
        for (int k = 0; k < steps; ++k) {
            // Each advance steps playback by one frame. The current tab index records which frame
            // is shown.
            frame.imageFrame()->advance();
            shown.push_back(frame.imageFrame()->tabBar()->currentIndex());
        }
        return shown;
    }
    static QColor shown(GraphicFrame& frame, int x)
    {
        return frame.imageFrame()->picture()->pixmap(Qt::ReturnByValue).toImage().pixelColor(x, 0);
    }

    File archive_;
    // One null slot per archive kind up to File::LBX_UNKNOWN, as the frames expect of a table.
    std::vector<File*> slots_ = std::vector<File*>(File::LBX_UNKNOWN, nullptr);
};

TEST_F(GameViewTest, anAnimationPlaysBackToByte8AndTheStoredViewPlaysEveryFrame)
{
    GraphicSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.flags = Graphic::LOOP;
    spec.clearOnce = 2;
    for (uint8_t k = 0; k < 5; ++k)
        spec.frames.push_back(Frame(0).run(0, {k}).end());
    GraphicFrame frame(table(spec), File::BEAMS, 0);
    EXPECT_EQ(frame.loopLabel()->text(), "Loops back to:");
    // The label is 1-based like the tabs: "3" means tab index 2. After the last frame, index 4,
    // playback returns to index 2.
    EXPECT_EQ(frame.loopValue()->text(), "3");
    EXPECT_EQ(played(frame, 7), (std::vector<int>{1, 2, 3, 4, 2, 3, 4}));

    // With the frames view off, the same header byte is shown as "Clear once", and playback wraps
    // from the last frame to frame 0.
    GameView::instance().setFrames(false);
    EXPECT_EQ(frame.loopLabel()->text(), "Clear once:");
    EXPECT_EQ(frame.loopValue()->text(), "2");
    EXPECT_EQ(played(frame, 5), (std::vector<int>{1, 2, 3, 4, 0}));
}

TEST_F(GameViewTest, glassShowsTheBackgroundThroughUntilTheToggleShowsItsPaletteColour)
{
    GraphicSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.flags = Graphic::SHADOWS;
    spec.frames = {Frame(0).run(0, {0x10, 0xF1}).end()};
    GraphicFrame frame(table(spec), File::BEAMS, 0);
    // A white background makes the translucent pixel blend to grey instead of staying transparent.
    frame.imageFrame()->view()->setBackground(Tool::Gui::PictureView::COLOUR, Qt::white);
    // Slot 1 is black at 50 %: white beneath turns grey.
    EXPECT_EQ(shown(frame, 1), QColor(127, 127, 127));
    const QColor solid = shown(frame, 0);

    // With glass off, pixel 1 is drawn opaque in a colour other than the blend, while pixel 0
    // keeps its colour.
    GameView::instance().setGlass(false);
    EXPECT_NE(shown(frame, 1), QColor(127, 127, 127));
    EXPECT_EQ(shown(frame, 1).alpha(), 255);
    EXPECT_EQ(shown(frame, 0), solid);
}

} // namespace
} // namespace tazek::Test
