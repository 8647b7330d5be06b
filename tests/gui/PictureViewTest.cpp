// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"

#include "forms/AnimationLoop.h"
#include "lbx/File.h"
#include "tool/gui/GraphicFrame.h"
#include "tool/gui/ImageFrame.h"
#include "tool/gui/MainWindow.h"
#include "tool/gui/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tazek::Test {
namespace {

using Tool::AnimationLoop;
using Tool::Gui::ImageFrame;
using Tool::Gui::PictureView;

// A 2 × 1 picture: an opaque red pixel and a transparent one.
QImage redAndClear()
{
    // Format_RGBA8888 keeps a real alpha channel, so the second pixel stays fully transparent
    // instead of being flattened onto a colour.
    QImage image(2, 1, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    return image;
}

// Reads back the pixmap the view's label holds, so x and y are screen pixels after zoom and
// background are applied: at zoom 3, x 0..2 is the red source pixel and x 3..5 the clear one.
QColor shown(const PictureView& view, int x, int y)
{
    return view.label()->pixmap(Qt::ReturnByValue).toImage().pixelColor(x, y);
}

// Builds a purely vertical wheel event at (5, 5) and sends it to the viewport, the widget that
// receives wheel input in a scroll area; 120 is one notch in Qt's angle-delta units.
void wheel(PictureView& view, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
}

// The background choice is stored; every test starts from the white of a first start.
class Pictures : public testing::Test
{
protected:
    // A fresh view reads the remembered background (see the check after the checkerboard below),
    // so resetting it both before and after keeps one test's choice from leaking into the next.
    void SetUp() override { PictureView().setBackground(PictureView::WHITE); }
    void TearDown() override { PictureView().setBackground(PictureView::WHITE); }
};

// Each zoomIn adds one whole step, so two steps take zoom 1 to 3 and the 2 × 1 picture to 6 × 3;
// setZoom clamps into 1..MAX_ZOOM, and zoomOut at 1 stays at 1.
TEST_F(Pictures, zoomsInWholeStepsWithSharpPixelsWithinItsLimits)
{
    PictureView view;
    view.setImage(redAndClear());
    EXPECT_EQ(view.label()->size(), QSize(2, 1));
    view.zoomIn();
    view.zoomIn();
    EXPECT_EQ(view.zoom(), 3);
    EXPECT_EQ(view.label()->size(), QSize(6, 3));
    EXPECT_EQ(shown(view, 2, 2), QColor(255, 0, 0)); // the edge of the red square, not a blend
    // Column 3 is the first screen column of the transparent source pixel, so its alpha must stay
    // 0 when the background is white.
    EXPECT_EQ(shown(view, 3, 0).alpha(), 0);
    view.setZoom(100);
    EXPECT_EQ(view.zoom(), PictureView::MAX_ZOOM);
    view.setZoom(-3);
    EXPECT_EQ(view.zoom(), 1);
    view.zoomOut();
    EXPECT_EQ(view.zoom(), 1);
}

// Two Control notches take zoom from 1 to 3; the unmodified notch leaves it at 3, and a negative
// delta with Control steps back down to 2.
TEST_F(Pictures, theWheelZoomsOnlyWithControlHeld)
{
    PictureView view;
    view.setImage(redAndClear());
    wheel(view, 120, Qt::ControlModifier);
    wheel(view, 120, Qt::ControlModifier);
    wheel(view, 120, Qt::NoModifier);
    EXPECT_EQ(view.zoom(), 3);
    wheel(view, -120, Qt::ControlModifier);
    EXPECT_EQ(view.zoom(), 2);
}

// With no frame the viewport is the full 75 × 40; the 2 × 1 picture would fit at min(75 / 2, 40 /
// 1) = 37, which the test expects to be capped at MAX_ZOOM, while 10 × 10 fits at min(7, 4) = 4.
TEST_F(Pictures, fitTakesTheLargestWholeZoomThatShowsAllOfThePicture)
{
    PictureView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(75, 40);
    view.setImage(redAndClear());
    view.fit();
    EXPECT_EQ(view.zoom(), PictureView::MAX_ZOOM);
    view.setImage(QImage(10, 10, QImage::Format_RGBA8888));
    view.fit();
    EXPECT_EQ(view.zoom(), 4);
}

TEST_F(Pictures, transparentPixelsShowTheChosenBackgroundWhichIsRemembered)
{
    PictureView view;
    view.setImage(redAndClear());
    view.setZoom(16);
    EXPECT_EQ(view.background(), PictureView::WHITE);
    // The white background appears as the label's style sheet rather than in the checked pixels.
    EXPECT_EQ(view.label()->styleSheet(), "background-color: #FFFFFF;");

    // At zoom 16 the clear pixel spans x 16..31; squares where x / 8 + y / 8 is even are 0x99, so
    // (16, 0) and (23, 7) share a dark square, while (24, 0) and (16, 8) fall in light ones.
    view.setBackground(PictureView::CHECKERBOARD);
    // Squares of 8 screen pixels alternate from the top left corner.
    EXPECT_EQ(shown(view, 16, 0), QColor(0x99, 0x99, 0x99));
    EXPECT_EQ(shown(view, 23, 7), QColor(0x99, 0x99, 0x99));
    EXPECT_EQ(shown(view, 24, 0), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(shown(view, 16, 8), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(shown(view, 0, 0), QColor(255, 0, 0));
    // A new view picks up the checkerboard choice at once, which is why the fixture resets the
    // background.
    EXPECT_EQ(PictureView().background(), PictureView::CHECKERBOARD);

    // (20, 4) lies in the transparent half, so it shows the chosen green; a later view remembers
    // both the kind and the colour.
    view.setBackground(PictureView::COLOUR, QColor(0, 128, 0));
    EXPECT_EQ(shown(view, 20, 4), QColor(0, 128, 0));
    const PictureView next;
    EXPECT_EQ(next.background(), PictureView::COLOUR);
    EXPECT_EQ(next.backgroundColour(), QColor(0, 128, 0));
}

// Returns the first action on the frame whose shortcut list contains the key sequence, or nullptr;
// the test asserts each one exists before triggering it.
QAction* actionFor(ImageFrame& frame, const char* keys)
{
    for (QAction* action : frame.actions())
        if (action->shortcuts().contains(QKeySequence(keys)))
            return action;
    return nullptr;
}

TEST_F(Pictures, theImageFrameZoomsByShortcutAndChoosesItsBackground)
{
    // A single 1 × 1 RGBA frame; update's last argument is the frame count, as the four-frame
    // playback fixture shows.
    uint8_t pixels[4] = {1, 2, 3, 255};
    uint8_t* frames[] = {pixels};
    ImageFrame frame;
    frame.update(frames, 1, 1, 1);
    for (const char* keys : {"Ctrl++", "Ctrl+-", "Ctrl+0"})
        ASSERT_NE(actionFor(frame, keys), nullptr) << keys;
    actionFor(frame, "Ctrl++")->trigger();
    actionFor(frame, "Ctrl++")->trigger();
    // Two Ctrl++ take the one-pixel picture to zoom 3, hence 3 × 3; Ctrl+- goes back to 2 and
    // Ctrl+0 resets to 1.
    EXPECT_EQ(frame.picture()->size(), QSize(3, 3));
    actionFor(frame, "Ctrl+-")->trigger();
    EXPECT_EQ(frame.view()->zoom(), 2);
    actionFor(frame, "Ctrl+0")->trigger();
    EXPECT_EQ(frame.view()->zoom(), 1);

    auto* choice = frame.findChild<QComboBox*>();
    ASSERT_NE(choice, nullptr);
    // An invalid QColor stands for a cancelled colour dialog: the frame must keep WHITE and move
    // the combo back to it, even though the index was set to COLOUR first.
    frame.askColour = [](const QColor&) { return QColor(); }; // cancelled
    choice->setCurrentIndex(PictureView::COLOUR);
    // activated is emitted by hand because setCurrentIndex alone does not emit it.
    emit choice->activated(PictureView::COLOUR);
    EXPECT_EQ(frame.view()->background(), PictureView::WHITE);
    EXPECT_EQ(choice->currentIndex(), PictureView::WHITE);
    frame.askColour = [](const QColor&) { return QColor(Qt::blue); };
    emit choice->activated(PictureView::COLOUR);
    EXPECT_EQ(frame.view()->backgroundColour(), QColor(Qt::blue));
}

// Four 1 × 1 frames whose red channel is the frame number.
class Playback : public Pictures
{
protected:
    // Each frame's red byte is its index and its alpha is opaque, so both the current tab and the
    // shown pixel reveal which frame is on screen.
    Playback()
    {
        for (uint8_t k = 0; k < 4; ++k) {
            pixels[k][0] = k;
            pixels[k][3] = 255;
            frames[k] = pixels[k];
        }
    }
    // The frames shown by `steps` ticks of playback from the first.
    std::vector<int> played(int steps)
    {
        // Loading the four frames again before play makes each call start from frame 0; advance is
        // called directly, so ticks do not depend on a timer.
        frame.update(frames, 1, 1, 4);
        frame.play();
        std::vector<int> shown;
        for (int k = 0; k < steps; ++k) {
            frame.advance();
            shown.push_back(frame.tabBar()->currentIndex());
        }
        return shown;
    }

    uint8_t pixels[4][4] = {};
    uint8_t* frames[4] = {};
    ImageFrame frame;
};

TEST_F(Playback, loopsBackToTheReturnFrameOrHoldsTheLastOne)
{
    // With looping on, playback after frame 3 returns to frame 1, not 0; with looping off it holds
    // frame 3 and stops playing.
    frame.setLoop(AnimationLoop(4, true, 1));
    EXPECT_EQ(played(6), std::vector<int>({1, 2, 3, 1, 2, 3}));
    EXPECT_TRUE(frame.playing());

    frame.setLoop(AnimationLoop(4, false, 1));
    EXPECT_EQ(played(5), std::vector<int>({1, 2, 3, 3, 3}));
    EXPECT_FALSE(frame.playing());
    // Playing again from the held frame starts over.
    frame.play();
    EXPECT_EQ(frame.tabBar()->currentIndex(), 0);
    EXPECT_TRUE(frame.playing());
}

TEST_F(Playback, stepsAtTheSetSpeedAndKeepsSliderAndTabsTogether)
{
    frame.update(frames, 1, 1, 4);
    // A wide, shown window lets the test check the visibility of the playback controls.
    frame.resize(1400, 600);
    frame.show();
    EXPECT_TRUE(frame.frameTime()->isVisible()) << "an animation shows its playback controls";
    frame.frameTime()->setValue(250);
    frame.play();
    EXPECT_TRUE(frame.playing());
    frame.pause();
    EXPECT_FALSE(frame.playing());
    // Stepping back from frame 0 wraps to the last frame, and the slider follows the tab; moving
    // the slider to 2 selects tab 2 and shows the pixel whose red value is 2.
    frame.step(-1);
    EXPECT_EQ(frame.tabBar()->currentIndex(), 3);
    EXPECT_EQ(frame.frameSlider()->value(), 3);
    frame.frameSlider()->setValue(2);
    EXPECT_EQ(frame.tabBar()->currentIndex(), 2);
    EXPECT_EQ(frame.picture()->pixmap(Qt::ReturnByValue).toImage().pixelColor(0, 0).red(), 2);
    EXPECT_EQ(frame.frameSlider()->maximum(), 3);

    // With only one frame the slider hides and play does not start.
    uint8_t* one[] = {frames[0]};
    frame.update(one, 1, 1, 1);
    EXPECT_TRUE(frame.frameSlider()->isHidden());
    frame.play();
    EXPECT_FALSE(frame.playing());
}

// askSaveFile answers a name without a suffix, so each save must add its own: .gif for the
// animation and .png for the indexed picture, checked by the GIF89a signature and the Indexed8
// format.
TEST(GraphicPlayback, savesTheAnimationAndIndexedPngsFromTheWindow)
{
    Installation game;
    Tool::Gui::MainWindow window{"", ""};
    loadAndWait(window, game.folder.path());
    Tool::Gui::GraphicFrame graphic(window.files(), Lbx::File::BEAMS, 1);
    ImageFrame* image = graphic.imageFrame();
    EXPECT_FALSE(image->saveAnimationButton()->isHidden());
    EXPECT_FALSE(image->saveIndexedButton()->isHidden());
    TempDir out;
    image->askSaveFile = [&](const QString&, const QString&, const QString&) {
        return QString::fromStdString(out.file("beam"));
    };
    image->onSaveAnimation();
    image->onSaveIndexed(true);
    EXPECT_EQ(listFolder(out.path()), std::vector<std::string>({"beam.gif", "beam.png"}));
    const Bytes gif = readFile(out.file("beam.gif"));
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    EXPECT_EQ(QImage(QString::fromStdString(out.file("beam.png"))).format(), QImage::Format_Indexed8);
}

} // namespace
} // namespace tazek::Test
