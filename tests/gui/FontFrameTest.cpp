// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"

#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/File.h"
#include "lbx/Font.h"
#include "tool/gui/FontFrame.h"
#include "tool/gui/MainWindow.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tazek::Test {
namespace {

using Lbx::File;
using Font = Lbx::Content::Font;
using Tool::Gui::FontFrame;

// Style 1 is 3 pixels high; its 'A' is 2 wide with shades 1 and 2 over 3 and 8, its 'B' 1 wide and
// blank, and the horizontal spacing 1.
Bytes glyphFont()
{
    // Style 1's slots sit at 256 plus the character code. Its 'A' shades are stored row by row, 2
    // wide and 3 high: 1 2 / 3 8 / 0 0.
    Font::Data data;
    data.heights = {1, 3, 1, 1, 1, 1};
    data.horizontalSpacings.fill(1);
    data.widths[256 + 'A'] = 2;
    data.widths[256 + 'B'] = 1;
    data.hasData[256 + 'A'] = data.hasData[256 + 'B'] = true;
    data.shades[256 + 'A'] = {1, 2, 3, 8, 0, 0};
    std::unique_ptr<Lbx::Content> font(Font::create(data));
    // The bytes are copied out before the Content is freed at the end of this function.
    return Bytes(font->data(), font->data() + font->size());
}

// The fixture installation with IFONTS holding that font and a cursor set after it.
class FontFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The cursor entry after the font supplies the "IFONTS 1" palette.
        writeFile(game.path("IFONTS"), archive({glyphFont(), cursorEntry(40)}));
        loadAndWait(window, game.folder.path());
        frame = std::make_unique<FontFrame>(window.files(), File::IFONTS, 0);
        frame->showError = [this](const QString&, const QString& text) { errors << text; };
        // Tests start from style 1 at zoom 1, one screen pixel per glyph pixel.
        frame->styleChoice()->setCurrentIndex(1);
        frame->zoom()->setValue(1);
    }

    QImage shownSheet() const { return frame->sheetView()->pixmap(Qt::ReturnByValue).toImage(); }

    Installation game;
    Tool::Gui::MainWindow window{"", ""};
    std::unique_ptr<FontFrame> frame;
    QStringList errors;
};

QColor ramp(unsigned int shade)
{
    // rampColour gives four components; only the first three are used, so alpha is dropped.
    const std::array<uint8_t, 4> colour = Font::rampColour(shade);
    return QColor(colour[0], colour[1], colour[2]);
}

TEST_F(FontFrameTest, showsTheStylesGlyphsInTheRampOrInAColourSetOfAPalette)
{
    EXPECT_EQ(frame->paletteChoice()->count(), 6); // the ramp, FONTS 0 to 3 and IFONTS 1
    EXPECT_EQ(frame->colours()[1], ramp(1).rgb());
    EXPECT_EQ(frame->colours()[8], ramp(8).rgb());
    EXPECT_EQ(frame->colours()[0], qRgba(0, 0, 0, 0));
    // The first-colour offset applies only to a palette, so it is disabled while the ramp is
    // chosen.
    EXPECT_FALSE(frame->firstColour()->isEnabled());

    frame->paletteChoice()->setCurrentText("IFONTS 1");
    // With first colour 10, shade k maps to palette colour 10 + k - 1 while it stays in the set.
    // Shade 1 gives colour 10, shade 8 gives 17, and shade 9 falls back to colour 9.
    frame->firstColour()->setValue(10);
    // Colour k of the cursor set is (k mod 64, 40, 63 - k mod 64) in DAC values.
    EXPECT_EQ(frame->colours()[1], QColor(10 * 4, 40 * 4, 53 * 4).rgb());
    EXPECT_EQ(frame->colours()[8], QColor(17 * 4, 40 * 4, 46 * 4).rgb());
    EXPECT_EQ(frame->colours()[9], QColor(9 * 4, 40 * 4, 54 * 4).rgb()); // above the set: colour 9
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(FontFrameTest, theSheetShowsEveryCharacterAndTheSampleIsMeasuredAsTheGameDoes)
{
    const QImage small = shownSheet();
    frame->zoom()->setValue(4);
    const QImage zoomed = shownSheet();
    // 16 rows of cells, each glyph 3 pixels high, grow by 3 more pixels per pixel from zoom 1 to
    // 4, while the captions keep their size.
    EXPECT_EQ(zoomed.height() - small.height(), 16 * 3 * 3);

    // 'A' (code 0x41): row 4, column 1 of the sheet; its glyph starts below the cell's caption.
    bool found = false;
    // Shade 8 is used only by 'A', so finding its colour shows the glyph was drawn.
    for (int y = 0; y < zoomed.height() && !found; ++y)
        for (int x = 0; x < zoomed.width() && !found; ++x)
            found = zoomed.pixelColor(x, y) == ramp(8);
    EXPECT_TRUE(found);

    frame->sampleText()->setText("AB\x01");
    EXPECT_EQ(frame->widthLabel()->text(), "width 5");
    const QImage sample = frame->sampleView()->pixmap(Qt::ReturnByValue).toImage();
    // The measured width 5 and the height 3, at zoom 4, give a 20 × 12 image.
    EXPECT_EQ(sample.size(), QSize(5 * 4, 3 * 4));
    EXPECT_EQ(sample.pixelColor(0, 0), ramp(1));
    // Pixel (4,4) at zoom 4 is glyph pixel (1,1), which is the 'A' shade 8.
    EXPECT_EQ(sample.pixelColor(4, 4), ramp(8));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(FontFrameTest, savingTheSheetWritesTheShadesAsPixelValues)
{
    frame->askSaveName = [this] { return QString::fromStdString(game.folder.file("sheet.png")); };
    frame->saveSheet();
    const QImage sheet(QString::fromStdString(game.folder.file("sheet.png")));
    ASSERT_EQ(sheet.format(), QImage::Format_Indexed8);
    // The saved sheet has no captions: 16 columns of 2-pixel cells and 16 rows of 3-pixel cells.
    // 'A' (row 4, column 1) starts at (2,12), where shade 1 is stored, and its shade 8 is at
    // (3,13).
    EXPECT_EQ(sheet.size(), QSize(2 * 16, 3 * 16));
    EXPECT_EQ(sheet.pixelIndex(2, 12), 1);
    EXPECT_EQ(sheet.pixelIndex(3, 13), 8);

    // A folder that does not exist makes the save fail, and that failure is reported once through
    // showError.
    frame->askSaveName = [this] { return QString::fromStdString(game.folder.file("no/such/folder/sheet.png")); };
    frame->saveSheet();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("<b>Could not save sheet.</b>"));
}

// How far apart two colours are for the eye, 1 to 21, as the web's accessibility rules measure it.
double contrast(const QColor& a, const QColor& b)
{
    // Each channel is linearised from sRGB and weighted into a relative luminance. The ratio adds
    // 0.05 to each side, so white on black gives 1.05 / 0.05 = 21.
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

TEST_F(FontFrameTest, theRampsBodyStandsOutFromTheGroundOfTheSample)
{
    frame->sampleText()->setText("A");
    frame->show();
    // Row 2 of 'A' is transparent: the sample's ground shows there.
    const QColor ground = frame->sampleView()->grab().toImage().pixelColor(0, 2);
    EXPECT_GE(contrast(ramp(1), ground), 3.0) << ground.name().toStdString();
}

TEST(FontFrameOfABrokenFont, showsTheGlyphsThatDecodeAndSaysWhereDecodingFails)
{
    Bytes font = glyphFont();
    // The offset of style 1's 'B' points far past the entry.
    const size_t offset = 2972 + 4 * (256 + 'B');
    // Setting all four bytes to 0x7F gives an offset far beyond the entry's size.
    std::fill(font.begin() + static_cast<long>(offset), font.begin() + static_cast<long>(offset) + 4, 0x7F);
    Installation game;
    writeFile(game.path("IFONTS"), archive({font, cursorEntry(40)}));
    Tool::Gui::MainWindow window{"", ""};
    loadAndWait(window, game.folder.path());
    FontFrame frame(window.files(), File::IFONTS, 0);
    QStringList errors;
    frame.showError = [&errors](const QString&, const QString& text) { errors << text; };
    frame.styleChoice()->setCurrentIndex(1);

    // A glyph that cannot be decoded is reported in the frame's label rather than through
    // showError.
    EXPECT_FALSE(frame.undecodedLabel()->isHidden());
    const QString undecoded = frame.undecodedLabel()->text();
    EXPECT_TRUE(undecoded.contains("IFONTS.LBX[0]: style 1, character 66 starts at ")) << undecoded.toStdString();
    EXPECT_TRUE(undecoded.endsWith(", past the end of the entry")) << undecoded.toStdString();
    const QImage sheet = frame.sheetView()->pixmap(Qt::ReturnByValue).toImage();
    bool found = false;
    for (int y = 0; y < sheet.height() && !found; ++y)
        for (int x = 0; x < sheet.width() && !found; ++x)
            found = sheet.pixelColor(x, y) == ramp(8); // the 'A' that decodes
    EXPECT_TRUE(found);
    frame.sampleText()->setText("AB");
    // The width is still measured, but drawing the undecodable 'B' fails, and the reason follows
    // the width.
    EXPECT_TRUE(frame.widthLabel()->text().startsWith("width 5; cannot draw: "))
        << frame.widthLabel()->text().toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

} // namespace
} // namespace tazek::Test
