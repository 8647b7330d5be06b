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
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tazek::Test {
namespace {

using Tool::Gui::MainWindow;
using Tool::Gui::VideoFrame;

void trigger(MainWindow& window, const QString& text)
{
    // Triggers the first action whose text matches exactly, ampersand included; when none does,
    // ADD_FAILURE records a non-fatal failure and the test goes on.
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
        // Each row is expected to hold a QLabel in both roles; qobject_cast gives nullptr
        // otherwise.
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
        // FONTS.LBX holds one cursor entry, INTRO.LBX only a Smacker header, and LOGO.LBX neither
        // an archive nor a video.
        writeFile(folder.file("FONTS.LBX"), archive({cursorEntry(0)}));
        // Header of 480 x 160, 3 frames, rate -7692, flags 4 and one audio track at 22050 Hz with
        // only the present bit set; a negative Smacker rate counts tens of microseconds, so a
        // frame lasts 76.92 ms.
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
    // INTRO, being a video, is listed without entries, and LOGO is left out.
    EXPECT_EQ(treeText(window), "FONTS:0 INTRO:");
    trigger(window, "&Video");
    EXPECT_EQ(treeText(window), "INTRO:");
    // The status names the folder and the active filter.
    EXPECT_EQ(window.status()->text().toStdString(), folder.path() + " (video files)");
    for (const char* filter : {"&Modified", "&Cursor", "&Palette"}) {
        trigger(window, filter);
        // Each other filter leaves the video out.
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
    // Flag 4 doubles the rows, so 160 is shown as 320; 13.00 a second is 1000 / 76.92, and 3
    // frames of 76.92 ms last 230.76 ms, shown as 0.23 s.
    EXPECT_EQ(facts(*frame), QStringList({"type=video (SMK2, 119 bytes)", "size=480 x 160 shown 480 x 320",
                                          "frames=3 frames", "frame time=76.92 ms (13.00 a second)", "duration=0.23 s",
                                          "audio 0=22050 Hz, mono, 8-bit, uncompressed"}));
    EXPECT_EQ(window.getSelected(), Lbx::File::LBX_UNKNOWN);
}

// The colour of the picture on show at `x`, `y`.
QRgb pixel(const VideoFrame& frame, int x, int y)
{
    // Reads one pixel from a copy of the shown pixmap converted to an image.
    return frame.picture()->pixmap(Qt::ReturnByValue).toImage().pixel(x, y);
}

QRgb filmPixel(unsigned int k, uint32_t x, uint32_t y)
{
    // The expected colour comes from SmackerFilm's own index and palette for picture k; the fourth
    // component is dropped, as qRgb makes the colour opaque.
    const std::array<uint8_t, 4> colour = SmackerFilm::colour(k, SmackerFilm::index(k, x, y));
    return qRgb(colour[0], colour[1], colour[2]);
}

class FilmFrame : public ::testing::Test
{
protected:
    std::string film(const Bytes& bytes = smackerFilm()) const
    {
        writeFile(folder.file("INTRO.LBX"), bytes);
        return folder.file("INTRO.LBX");
    }

    TempDir folder;
};

TEST_F(FilmFrame, showsThePicturesOneByOneInTheirColours)
{
    VideoFrame frame(film());
    // Picture 0 is shown on construction; otherwise the status text, which then holds the reason,
    // is printed.
    ASSERT_EQ(frame.shown(), 0) << frame.status()->text().toStdString();
    EXPECT_EQ(frame.status()->text(), "frame 1 of 2");
    // Visits pictures 0, 1 and 0 again: next after the last picture wraps to the first.
    for (unsigned int k : {0u, 1u, 0u}) {
        ASSERT_EQ(frame.shown(), static_cast<int>(k));
        EXPECT_EQ(frame.picture()->pixmap(Qt::ReturnByValue).size(), QSize(8, 8));
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                EXPECT_EQ(pixel(frame, int(x), int(y)), filmPixel(k, x, y)) << k << " " << x << "," << y;
        frame.nextButton()->click();
    }
}

TEST_F(FilmFrame, playsToTheLastPictureAndCanPlayAgain)
{
    VideoFrame frame(film());
    for (int round = 0; round < 2; ++round) {
        // While playing, play is disabled and stop enabled; playback ends on the last picture,
        // shown 1, and enables play again, and a second round reaches the same end.
        frame.playButton()->click();
        EXPECT_FALSE(frame.playButton()->isEnabled());
        EXPECT_TRUE(frame.stopButton()->isEnabled());
        ASSERT_TRUE(waitFor([&] { return frame.playButton()->isEnabled(); }));
        EXPECT_EQ(frame.shown(), 1);
        EXPECT_EQ(frame.status()->text(), "frame 2 of 2");
        EXPECT_FALSE(frame.stopButton()->isEnabled());
    }
    frame.playButton()->click();
    // Stopping right away gives play back without waiting for the end.
    frame.stopButton()->click();
    EXPECT_TRUE(frame.playButton()->isEnabled());
}

TEST_F(FilmFrame, showsEachRowTwiceWhereTheVideoAsksForIt)
{
    Bytes doubled = smackerFilm();
    // Byte 20 is the Smacker header's flags; 4 asks for doubled rows, so the 8 x 8 picture is
    // shown 8 x 16.
    doubled[20] = 4;
    VideoFrame frame(film(doubled));
    EXPECT_EQ(frame.picture()->pixmap(Qt::ReturnByValue).size(), QSize(8, 16));
    // Shown rows 7 and 8 are source rows 3 and 4, each source row y being drawn at rows 2y and 2y
    // + 1.
    EXPECT_EQ(pixel(frame, 0, 7), filmPixel(0, 0, 3));
    EXPECT_EQ(pixel(frame, 0, 8), filmPixel(0, 0, 4));
}

TEST_F(FilmFrame, saysWhyAPictureCannotBeDecoded)
{
    Bytes damaged = smackerFilm();
    damaged[104 + 10 + 12 + 24] = '\xFF'; // the second picture's palette is larger than its frame
    VideoFrame frame(film(damaged));
    frame.nextButton()->click();
    EXPECT_EQ(frame.status()->text().toStdString(),
              "'" + folder.file("INTRO.LBX") +
                  "' could not be decoded: damaged frame: Invalid data found when "
                  "processing input");
    // After the failure next is disabled, and playing stops again at picture 0, the only one that
    // decodes.
    EXPECT_FALSE(frame.nextButton()->isEnabled());
    frame.playButton()->click();
    ASSERT_TRUE(waitFor([&] { return frame.playButton()->isEnabled(); }));
    EXPECT_EQ(frame.shown(), 0);
}

TEST(VideoFrame, namesWhatIsWrongWithALyingHeader)
{
    TempDir folder;
    Bytes lying = smackerHeader({});
    // Byte 12 is the Smacker frame count; 100 frames need tables larger than the 119-byte file, so
    // the facts hold one error row and play stays disabled.
    lying[12] = 100;
    writeFile(folder.file("INTRO.LBX"), lying);
    const VideoFrame frame(folder.file("INTRO.LBX"));
    EXPECT_FALSE(frame.playButton()->isEnabled());
    EXPECT_EQ(facts(frame), QStringList("error='" + QString::fromStdString(folder.file("INTRO.LBX")) +
                                        "' is not a valid video (its frame tables and trees need 604 bytes, the "
                                        "file has 119)"));
}

} // namespace
} // namespace tazek::Test
