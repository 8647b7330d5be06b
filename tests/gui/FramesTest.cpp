// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"

#include "lbx/Cursor.h"
#include "lbx/File.h"
#include "lbx/Graphic.h"
#include "tool/gui/CursorFrame.h"
#include "tool/gui/GraphicFrame.h"
#include "tool/gui/ImageFrame.h"
#include "tool/gui/MainWindow.h"
#include "tool/gui/PaletteFrame.h"
#include "tool/gui/SoundFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

namespace tazek::Test {
namespace {

using Lbx::File;
using Tool::Gui::CursorFrame;
using Tool::Gui::GraphicFrame;
using Tool::Gui::ImageFrame;
using Tool::Gui::PaletteFrame;

// A loaded installation whose archive table the frames borrow.
class Frames : public testing::Test
{
protected:
    // Loading runs on a worker, so SetUp waits until the window holds its archive table and the
    // worker is gone. Without that wait, files() could still be null when a test builds a frame.
    // The frames in each test are locals, so they are destroyed before the fixture's window that
    // owns the table they borrow.
    void SetUp() override { loadAndWait(window, game.folder.path()); }
    // The window's table has one slot per archive kind, indexed by values such as File::BEAMS.
    // Slots for archives the folder lacks stay null, which the load tests count.
    File** files() { return window.files(); }
    // The colour of a pixel that the image frame shows.
    static QColor shown(ImageFrame* image, int x, int y)
    {
        // The pixmap is taken by value and turned into a QImage, so the colour read keeps its
        // alpha. The cursor test depends on that alpha to check that index 0 is transparent.
        return image->picture()->pixmap(Qt::ReturnByValue).toImage().pixelColor(x, y);
    }
    // Replaces the chooser's colour dialog with a lambda that returns `colour` without opening any
    // window. An invalid QColor stands for a cancelled dialog. When `asked` is given, each call is
    // counted, so a test can prove the dialog was never reached; that counter must outlive the
    // chooser's later clicks.
    static void answer(PaletteFrame* chooser, QColor colour, int* asked = nullptr)
    {
        // `colour` and the pointer are captured by value, so the hook stays valid after answer
        // returns.
        chooser->askColor = [colour, asked](const QColor&) {
            if (asked)
                ++*asked;
            return colour;
        };
    }
    // Palettes hold four bytes per colour, and only the first three are read as red, green and
    // blue. For k = 16 it reads bytes 64, 65 and 66.
    static QColor paletteColour(const uint8_t* palette, int k)
    {
        return QColor(palette[k * 4], palette[k * 4 + 1], palette[k * 4 + 2]);
    }

    Installation game;
    // An empty start directory means nothing loads until SetUp calls loadAndWait.
    Tool::Gui::MainWindow window{"", ""};
};

// Relies on each caption label being followed directly by its value label in findChildren order,
// and returns that next label's text. "missing" makes a failed lookup show up in the expectation's
// message instead of as a crash.
QString valueRight(GraphicFrame& frame, const QString& label)
{
    const QList<QLabel*> labels = frame.findChildren<QLabel*>();
    // The bound i + 1 < size keeps labels[i + 1] in range, so a matching caption that is the last
    // label counts as missing.
    for (int i = 0; i + 1 < labels.size(); ++i) {
        if (labels[i]->text() == label)
            return labels[i + 1]->text();
    }
    return "missing";
}

// Returns the check boxes of the "Preferences" group in child order, or an empty list when no such
// group exists. Callers assert the size before they index into the list.
QList<QCheckBox*> flagBoxes(GraphicFrame& frame)
{
    for (QGroupBox* box : frame.findChildren<QGroupBox*>()) {
        if (box->title() == "Preferences")
            return box->findChildren<QCheckBox*>();
    }
    return {};
}

// section returns everything after "border-color: ", including the closing ";", so the expected
// values end with a semicolon. For "…border-color: #222222;" it gives "#222222;".
QString border(PaletteFrame* chooser, int k)
{
    return chooser->colourButton(k)->styleSheet().section("border-color: ", 1);
}

// BEAMS 1 is rawGraphic(3, 3, 3, 1): a 3 by 3 graphic with three frames and no palette part, so
// RAW is its only flag. The boxes are disabled because they only display the header, not edit it.
TEST_F(Frames, graphicFrameListsTheHeaderAndShowsFlagsThatCannotBeToggled)
{
    GraphicFrame frame(files(), File::BEAMS, 1);
    EXPECT_EQ(valueRight(frame, "Width:"), "3");
    EXPECT_EQ(valueRight(frame, "Height:"), "3");
    EXPECT_EQ(valueRight(frame, "Frames:"), "3");
    EXPECT_EQ(valueRight(frame, "Loops back to:"), "none");
    EXPECT_EQ(valueRight(frame, "Clear mod:"), "0");
    const QList<QCheckBox*> flags = flagBoxes(frame);
    ASSERT_EQ(flags.size(), 5);
    // rawGraphic always sets RAW and adds PALETTE only when a part size is given, so for this
    // entry only the fourth box is checked.
    const bool expected[] = {false, false, false, true, false}; // clear, loop, palette, raw, shadows
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(flags[i]->isEnabled()) << i;
        EXPECT_EQ(flags[i]->isChecked(), expected[i]) << i;
    }
    // There is one tab per frame, labelled from 1, so the third tab (index 2) reads "3". The
    // sprite button shows because there is more than one frame.
    EXPECT_EQ(frame.imageFrame()->tabBar()->count(), 3);
    EXPECT_EQ(frame.imageFrame()->tabBar()->tabText(2), "3");
    EXPECT_FALSE(frame.imageFrame()->saveSpriteButton()->isHidden());
    EXPECT_EQ(frame.imageFrame()->picture()->size(), QSize(3, 3));
}

TEST_F(Frames, aSingleFrameGraphicHasNoTabsAndNoSpriteButton)
{
    // BEAMS 0 is rawGraphic(4, 2, 1, 16, 16, 4): one frame of 4 by 2 with a palette part of four
    // colours starting at index 16.
    GraphicFrame frame(files(), File::BEAMS, 0);
    EXPECT_TRUE(frame.imageFrame()->tabBar()->isHidden());
    EXPECT_TRUE(frame.imageFrame()->saveSpriteButton()->isHidden());
    EXPECT_EQ(frame.imageFrame()->picture()->size(), QSize(4, 2));
    EXPECT_TRUE(flagBoxes(frame)[2]->isChecked()); // palette
    // Pixel (0, 0) holds index (0 + 0 + 16) mod 256 = 16. That is part colour 0, DAC (63, 0, 0),
    // which is stored four times larger as 252, 0, 0.
    EXPECT_EQ(shown(frame.imageFrame(), 0, 0), QColor(252, 0, 0));
}

TEST_F(Frames, cursorFrameShowsTwentyImagesWithItsOwnPaletteOnly)
{
    // FONTS 1 is cursorEntry(10). A cursor is its own palette source, so the chooser hides both
    // the Cursor and the Graphic groups and names FONTS 1 as the source.
    CursorFrame frame(files(), File::FONTS, 1);
    EXPECT_EQ(frame.imageFrame()->tabBar()->count(), 20);
    EXPECT_EQ(frame.imageFrame()->picture()->size(), QSize(24, 24));
    PaletteFrame* chooser = frame.paletteFrame();
    EXPECT_TRUE(chooser->cursorCheck()->isChecked());
    EXPECT_EQ(chooser->cursorChoice()->currentText(), "FONTS 1");
    for (QGroupBox* box : chooser->findChildren<QGroupBox*>()) {
        if (box->title() == "Cursor" || box->title() == "Graphic") {
            EXPECT_TRUE(box->isHidden()) << box->title().toStdString();
        }
    }
    // Pixel 1 of image 0 has index 1: colour (1, 10, 62) of FONTS 1.
    EXPECT_EQ(shown(frame.imageFrame(), 1, 0), QColor(4, 40, 248));
    // Pixel 0 of image 0 holds index (0 + 0) mod 256 = 0, which shows fully transparent.
    EXPECT_EQ(shown(frame.imageFrame(), 0, 0).alpha(), 0);
}

// The tables give BEAMS 0 the base FONTS 3 and its own part. The graphic list offers only entries
// that carry a part, BEAMS 0 and LOGO 0; BEAMS 1 and HELP 0 have none.
TEST_F(Frames, chooserPreselectsTheTablesSourcesAndMarksThePalettePart)
{
    GraphicFrame frame(files(), File::BEAMS, 0);
    PaletteFrame* chooser = frame.paletteFrame();
    EXPECT_EQ(chooser->cursorChoice()->currentText(), "FONTS 3");
    EXPECT_EQ(chooser->graphicChoice()->currentText(), "BEAMS 0");
    QStringList cursors;
    for (int i = 0; i < chooser->cursorChoice()->count(); ++i)
        cursors << chooser->cursorChoice()->itemText(i);
    EXPECT_EQ(cursors, QStringList({"FONTS 0", "FONTS 1", "FONTS 2", "FONTS 3"}));
    EXPECT_EQ(chooser->graphicChoice()->count(), 2); // BEAMS 0, LOGO 0
    // #FC0000 is 252, 0, 0, the first part colour. The #222222 border marks a button whose colour
    // belongs to the graphic's part.
    EXPECT_EQ(chooser->colourButton(16)->styleSheet(),
              "background-color: #FC0000;border-style:solid;border-width: 1px;border-color: #222222;");
    // With a part of four colours from 16, indices 16 to 19 get the part border, while 15 just
    // before and 20 just after keep black.
    EXPECT_EQ(border(chooser, 15), "#000000;");
    EXPECT_EQ(border(chooser, 19), "#222222;");
    EXPECT_EQ(border(chooser, 20), "#000000;");
    // Buttons outside the part are 10 by 10 pixels.
    EXPECT_EQ(chooser->colourButton(20)->size(), QSize(10, 10));
}

TEST_F(Frames, theOnlyCheckedSourceCannotBeUnchecked)
{
    GraphicFrame frame(files(), File::BEAMS, 0);
    PaletteFrame* chooser = frame.paletteFrame();
    EXPECT_TRUE(chooser->cursorCheck()->isEnabled());
    EXPECT_TRUE(chooser->graphicCheck()->isEnabled());
    // Unchecking the graphic source leaves the cursor as the only checked one, so its check box is
    // disabled to keep at least one source. The graphic's choice box is disabled too, and colour
    // 16 loses the part border.
    chooser->graphicCheck()->click();
    EXPECT_FALSE(chooser->cursorCheck()->isEnabled());
    EXPECT_TRUE(chooser->graphicCheck()->isEnabled());
    EXPECT_FALSE(chooser->graphicChoice()->isEnabled());
    EXPECT_EQ(border(chooser, 16), "#000000;");
    // The comparison uses the chooser's merged palette rather than a fixed colour, because index
    // 16 now comes from FONTS 3.
    EXPECT_EQ(shown(frame.imageFrame(), 0, 0), paletteColour(chooser->getPalette(), 16));
    // Checking the graphic source again gives two checked sources, so both boxes become enabled
    // once more.
    chooser->graphicCheck()->click();
    EXPECT_TRUE(chooser->cursorCheck()->isEnabled());
    EXPECT_TRUE(chooser->graphicCheck()->isEnabled());
}

TEST_F(Frames, anotherChoiceRendersAgainFromTheFirstFrameAndWritesNothing)
{
    const Bytes before = readFile(game.path("FONTS"));
    GraphicFrame frame(files(), File::BEAMS, 1);
    // Moving to the third tab first shows that the new choice returns playback to frame 0.
    frame.imageFrame()->tabBar()->setCurrentIndex(2);
    frame.paletteFrame()->cursorChoice()->setCurrentText("FONTS 0");
    EXPECT_EQ(frame.imageFrame()->tabBar()->currentIndex(), 0);
    // Pixel 0 of frame 0 has index 1: colour (1, 0, 62) of FONTS 0.
    EXPECT_EQ(shown(frame.imageFrame(), 0, 0), QColor(4, 0, 248));
    EXPECT_EQ(readFile(game.path("FONTS")), before);
    EXPECT_FALSE(exists(game.path("FONTS") + ".orig"));
}

TEST_F(Frames, editingAColourOfThePartRewritesTheGraphicAfterOneBackup)
{
    // Both archives are read before the frame exists, so any later write shows up as a difference.
    const Bytes original = readFile(game.path("BEAMS"));
    const Bytes fonts = readFile(game.path("FONTS"));
    GraphicFrame frame(files(), File::BEAMS, 0);
    PaletteFrame* chooser = frame.paletteFrame();
    answer(chooser, QColor(0, 252, 0));
    // Colour 16 lies in BEAMS 0's part (16 to 19), so the edit goes to BEAMS. The old bytes are
    // first copied to BEAMS.LBX.orig, and the archive is tagged both in the window's table and on
    // disk.
    chooser->colourButton(16)->click();

    EXPECT_EQ(readFile(game.path("BEAMS") + ".orig"), original);
    EXPECT_EQ(readFile(game.path("FONTS")), fonts);
    EXPECT_TRUE(files()[File::BEAMS]->tagged());
    // A fresh File reads the archive back from disk, so the stored palette is checked
    // independently of the frame.
    File written(game.path("BEAMS"));
    EXPECT_TRUE(written.tagged());
    EXPECT_EQ(paletteColour(written.at(0)->graphic()->palette(), 16), QColor(0, 252, 0));
    EXPECT_EQ(shown(frame.imageFrame(), 0, 0), QColor(0, 252, 0));
    // section(";", 0, 0) keeps only the first style declaration, the background colour.
    EXPECT_EQ(chooser->colourButton(16)->styleSheet().section(";", 0, 0), "background-color: #00FC00");

    answer(chooser, QColor(0, 0, 252));
    chooser->colourButton(17)->click();
    // The backup still equals the bytes from before the first edit, so a second edit does not back
    // up again.
    EXPECT_EQ(readFile(game.path("BEAMS") + ".orig"), original);
    EXPECT_EQ(paletteColour(File(game.path("BEAMS")).at(0)->graphic()->palette(), 17), QColor(0, 0, 252));
}

TEST_F(Frames, editingAColourOutsideThePartRewritesTheCursor)
{
    const Bytes fonts = readFile(game.path("FONTS"));
    const Bytes beams = readFile(game.path("BEAMS"));
    GraphicFrame frame(files(), File::BEAMS, 0);
    answer(frame.paletteFrame(), QColor(100, 100, 100));
    // Index 20 lies outside the part, so the edit goes to the cursor source FONTS 3. FONTS is
    // backed up, and BEAMS keeps its bytes.
    frame.paletteFrame()->colourButton(20)->click();
    EXPECT_EQ(readFile(game.path("FONTS") + ".orig"), fonts);
    EXPECT_EQ(readFile(game.path("BEAMS")), beams);
    File written(game.path("FONTS"));
    EXPECT_EQ(paletteColour(written.at(3)->cursor()->palette(), 20), QColor(100, 100, 100));
    // FONTS 2 also carries a colour 20. It must match the loaded table, which shows that the edit
    // touched only the chosen cursor set.
    EXPECT_EQ(paletteColour(written.at(2)->cursor()->palette(), 20),
              paletteColour(files()[File::FONTS]->at(2)->cursor()->palette(), 20));
}

TEST_F(Frames, aCursorSetsColoursCanBeEdited)
{
    CursorFrame frame(files(), File::FONTS, 1);
    answer(frame.paletteFrame(), QColor(200, 0, 200));
    // In a cursor frame the only source is the cursor set itself, so colour 1 is written to FONTS
    // 1. Pixel (1, 0) holds index 1 and shows the new colour at once.
    frame.paletteFrame()->colourButton(1)->click();
    EXPECT_EQ(paletteColour(File(game.path("FONTS")).at(1)->cursor()->palette(), 1), QColor(200, 0, 200));
    EXPECT_EQ(shown(frame.imageFrame(), 1, 0), QColor(200, 0, 200));
}

TEST_F(Frames, theColourShownCancelledOrNotEditableWritesNothing)
{
    const Bytes beams = readFile(game.path("BEAMS"));
    GraphicFrame frame(files(), File::BEAMS, 0);
    answer(frame.paletteFrame(), QColor(255, 3, 2)); // stores as the #FC0000 shown
    // An answer that stores as the colour already there changes nothing, so neither a write nor a
    // backup happens. The second click's invalid colour is a cancel and also writes nothing.
    frame.paletteFrame()->colourButton(16)->click();
    answer(frame.paletteFrame(), QColor());
    frame.paletteFrame()->colourButton(16)->click();
    EXPECT_EQ(readFile(game.path("BEAMS")), beams);
    EXPECT_FALSE(exists(game.path("BEAMS") + ".orig"));

    // Without the base palette, index 5 lies outside LOGO 0's own part (indices 0 and 1).
    GraphicFrame logo(files(), File::LOGO, 0);
    // Clicking the cursor check unchecks the base source, leaving LOGO 0's part as the only
    // checked one.
    logo.paletteFrame()->cursorCheck()->click();
    EXPECT_FALSE(logo.paletteFrame()->cursorCheck()->isChecked());
    int asked = 0;
    answer(logo.paletteFrame(), QColor(1, 2, 3), &asked);
    // Button 5 is outside LOGO 0's part, so clicking it must not even open the dialog; `asked`
    // stays 0.
    logo.paletteFrame()->colourButton(5)->click();
    EXPECT_EQ(asked, 0);
}

TEST_F(Frames, aGraphicTheTablesDoNotCoverOpensInTheMainPaletteAndSaysSo)
{
    QStringList errors;
    GraphicFrame help(files(), File::HELP, 0);
    PaletteFrame* chooser = help.paletteFrame();
    // The hook is set on HELP's chooser only, because `chooser` is reassigned below. It collects
    // errors so the test can show that the fallback is reported in the label, not by a dialog.
    chooser->showError = [&](const QString& title, const QString& text) { errors << title + text; };
    EXPECT_TRUE(chooser->cursorCheck()->isChecked());
    EXPECT_EQ(chooser->cursorChoice()->currentText(), "FONTS 1");
    EXPECT_FALSE(chooser->graphicCheck()->isChecked());
    EXPECT_EQ(shown(help.imageFrame(), 1, 1), QColor(12, 40, 240)); // index 3 of FONTS 1
    EXPECT_EQ(chooser->originLabel()->text(), "Not in the palette tables: the main palette.");

    // The tables name LOGO 0's own part and no base: the part alone would leave the rest black.
    GraphicFrame logo(files(), File::LOGO, 0);
    chooser = logo.paletteFrame();
    EXPECT_TRUE(chooser->cursorCheck()->isChecked());
    EXPECT_EQ(chooser->cursorChoice()->currentText(), "FONTS 1");
    EXPECT_TRUE(chooser->graphicCheck()->isChecked());
    EXPECT_EQ(chooser->graphicChoice()->currentText(), "LOGO 0");
    EXPECT_EQ(chooser->originLabel()->text(),
              "The tables name no base palette at hand: the main palette under their part.");
    // A temporary frame for BEAMS 0 is built, read and destroyed within this one expression.
    EXPECT_EQ(GraphicFrame(files(), File::BEAMS, 0).paletteFrame()->originLabel()->text(),
              "As the palette tables say.");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Frames, savingKeepsAnExistingBackupAndNeverBacksUpATaggedArchive)
{
    writeFile(game.path("BEAMS") + ".orig", text("kept"));
    // BEAMS 2 is the sound entry. Saving BEAMS tags the archive on disk and leaves the existing
    // .orig holding "kept".
    Tool::Gui::SoundFrame frame(files(), File::BEAMS, 2);
    frame.save(File::BEAMS);
    EXPECT_EQ(readFile(game.path("BEAMS") + ".orig"), text("kept"));
    EXPECT_TRUE(File(game.path("BEAMS")).tagged());

    const Bytes help = readFile(game.path("HELP"));
    // HELP was written already tagged, so saving it makes no backup and leaves its bytes
    // unchanged.
    frame.save(File::HELP);
    EXPECT_FALSE(exists(game.path("HELP") + ".orig"));
    EXPECT_EQ(readFile(game.path("HELP")), help);
}

TEST_F(Frames, chooserRefusesEntriesThatAreNeitherGraphicNorCursor)
{
    try {
        // BEAMS 2 is a sound, so the constructor must throw. FAIL is reached only if it does not.
        PaletteFrame frame(files(), File::BEAMS, 2);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unhandled type for palette frame");
    }
}

TEST(ImageFrame, savesTheShownFrameAndTheSpriteSheetThroughTheDialog)
{
    TempDir out;
    // Each frame is one pixel in RGBA byte order: red, then blue, both opaque.
    uint8_t first[4] = {255, 0, 0, 255};
    uint8_t second[4] = {0, 0, 255, 255};
    uint8_t* frames[] = {first, second};
    ImageFrame frame;
    // Loads two frames of 1 by 1 into the frame. They show as two tabs, and the sprite sheet
    // stacks them into a 1 by 2 image.
    frame.update(frames, 1, 1, 2);
    QString name;
    // `name` is captured by reference, so each save call gets the value that was set just before
    // it.
    frame.askSaveFile = [&](const QString&, const QString&, const QString&) { return name; };
    // Selecting tab 1 makes the blue second frame the shown one, which is what frame.png must
    // hold.
    frame.tabBar()->setCurrentIndex(1);
    name = QString::fromStdString(out.file("frame.png"));
    frame.onSaveImage();
    name = QString::fromStdString(out.file("sheet.png"));
    frame.onSaveSprite();
    // An empty answer is a cancel. The folder listing proves that no third file was written.
    name = "";
    frame.onSaveImage();

    EXPECT_EQ(listFolder(out.path()), std::vector<std::string>({"frame.png", "sheet.png"}));
    EXPECT_EQ(QImage(QString::fromStdString(out.file("frame.png"))).pixelColor(0, 0), QColor(0, 0, 255));
    const QImage sheet(QString::fromStdString(out.file("sheet.png")));
    ASSERT_EQ(sheet.size(), QSize(1, 2));
    EXPECT_EQ(sheet.pixelColor(0, 0), QColor(255, 0, 0));
}

TEST(ImageFrame, reportsAFileThatCannotBeWritten)
{
    uint8_t pixel[4] = {1, 2, 3, 255};
    uint8_t* frames[] = {pixel};
    ImageFrame frame;
    frame.update(frames, 1, 1, 1);
    frame.askSaveFile = [](const QString&, const QString&, const QString&) {
        return QString("/nonexistent-folder/x.png");
    };
    QStringList errors;
    // Title and text are joined with "|" so one comparison checks both. The text carries the path
    // and the system's reason.
    frame.showError = [&](const QString& title, const QString& text) { errors << title + "|" + text; };
    frame.onSaveImage();
    EXPECT_EQ(errors, QStringList({"Error|<b>Could not save image.</b><br><br>could not write to "
                                   "'/nonexistent-folder/x.png' (no such file or directory)"}));
}

} // namespace
} // namespace tazek::Test
