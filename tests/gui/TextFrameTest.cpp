// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"

#include "lbx/Content.h"
#include "lbx/File.h"
#include "lbx/Font.h"
#include "lbx/Text.h"
#include "tool/gui/CodeChipDelegate.h"
#include "tool/gui/ContentFrame.h"
#include "tool/gui/MainWindow.h"
#include "tool/gui/PlaceholderEdit.h"
#include "tool/gui/TextFrame.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tazek::Test {
namespace {

using Lbx::File;
using Font = Lbx::Content::Font;
using Tool::Gui::CodeChipDelegate;
using Tool::Gui::TextFrame;

// Every printable character 4 pixels wide with data, spacing 1: a letter adds 5 pixels.
Bytes wideFont()
{
    Font::Data data;
    data.heights = {2, 2, 2, 2, 2, 2};
    data.horizontalSpacings.fill(1);
    for (unsigned int k = 0; k < Font::GLYPHS; ++k) {
        // Codes repeat every 256 glyphs; in each block the 32 lowest codes get no width and no
        // data, and all others get 4 pixels.
        data.widths[k] = k % 256 >= 32 ? 4 : 0;
        data.hasData[k] = k % 256 >= 32;
    }
    // The content owns its bytes and is freed at return, so they are copied into the returned
    // Bytes first.
    std::unique_ptr<Lbx::Content> font(Font::create(data));
    return Bytes(font->data(), font->data() + font->size());
}

// ESTRINGS 0 holds a record of 12 bytes with the strings "a", substitution 0x80, "À" and a new line,
// and "b\" after it; FONTS 0 is the font above.
class TextFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Bytes pool;
        // The record count and then the record size come first as two-byte values, the 4 bytes
        // before the record.
        put2(pool, 1);
        put2(pool, 12);
        // The length argument keeps the zero bytes, where a plain const char* would stop; the
        // first string takes bytes 0 to 3, bytes 4 and 5 are zero, and the second string starts at
        // offset 6.
        putText(pool, std::string("a\x80\xC0\x0D\0\0b\\\0\0\0\0", 12));
        writeFile(game.path("ESTRINGS"), archive({pool}));
        writeFile(game.path("FONTS"), archive({wideFont(), cursorEntry(1)}));
        loadAndWait(window, game.folder.path());
        // Errors are collected instead of shown, so a test can assert that none occurred or read
        // their texts.
        window.showError = [this](const QString&, const QString& text) { errors << text; };
        select(window, "ESTRINGS", 0);
        flushDeletions();
        // qobject_cast gives nullptr unless the first grid widget is a TextFrame, and the
        // assertion stops there.
        frame = qobject_cast<TextFrame*>(gridWidget(window.contentGrid(), 0));
        ASSERT_NE(frame, nullptr);
        frame->showError = [this](const QString&, const QString& text) { errors << text; };
    }

    QStringList row(int row) const
    {
        QStringList cells;
        // Every cell is expected to hold an item; QTableWidget::item gives nullptr for an empty
        // cell.
        for (int column = 0; column < frame->table()->columnCount(); ++column)
            cells << frame->table()->item(row, column)->text();
        return cells;
    }

    QAction* undo() const
    {
        // Matched by prefix because the text goes on to name what would be undone, as in "&Undo
        // ESTRINGS 0 string 1"; nullptr when no such action exists.
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text().startsWith("&Undo"))
                return action;
        return nullptr;
    }

    Installation game;
    Tool::Gui::MainWindow window{"", ""};
    TextFrame* frame = nullptr;
    // Texts from both the window's and the frame's showError hooks, in the order they were
    // reported.
    QStringList errors;
};

TEST_F(TextFrameTest, showsCodesAsChipsByMeaningAndWidthsInTheChosenStyle)
{
    QTableWidget* table = frame->table();
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers << table->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers,
              QStringList({"Index", "Record", "Offset", "String", "Length", "Room left", "Width", "Original width"}));
    // Length 4 counts the bytes a, 0x80, 0xC0 and 0x0D; width 10 is a and À at 5 pixels each, so
    // the substitution and the new line add nothing.
    EXPECT_EQ(row(0), QStringList({"0", "0", "0", QString::fromUtf8("a{s80}À{nl}"), "4", "1", "10", "10"}));
    // Room left 4 is the 12-byte record less offset 6 and length 2; b and the backslash give width
    // 10.
    EXPECT_EQ(row(1), QStringList({"1", "0", "6", "b\\", "2", "4", "10", "10"}));
    EXPECT_EQ(frame->summary()->text(), "1 records of 12 bytes, 2 strings");
    EXPECT_TRUE(table->item(0, 3)->flags() & Qt::ItemIsEditable);

    auto* delegate = qobject_cast<CodeChipDelegate*>(table->itemDelegateForColumn(3));
    ASSERT_NE(delegate, nullptr);
    // Six bytes give five pieces: 0x19 and the 0x28 after it form one tab piece, whose argument
    // 0x28 is shown as 40.
    const auto pieces =
        delegate->layout(std::string("a\x80\xC0\x0D\x19\x28", 6), QRect(0, 0, 400, 20), table->fontMetrics());
    QStringList shown;
    for (const auto& piece : pieces)
        shown << piece.shown;
    EXPECT_EQ(shown, QStringList({"a", "sub 80", QString::fromUtf8("À"), QString(QChar(0x21B5)),
                                  QString(QChar(0x21E5)) + "40"}));
    // Only the first 17 characters are compared, the text "substitution 0x80".
    EXPECT_EQ(delegate->toolTip(pieces[1].token).left(17), "substitution 0x80");
    EXPECT_TRUE(delegate->toolTip(pieces[4].token).endsWith("written {tab:40}"));

    // Under code page 1251 the byte 0xC0 is the Cyrillic А; the codes keep their placeholders.
    frame->encodingBox()->setCurrentText("1251");
    EXPECT_EQ(table->item(0, 3)->text(), QString::fromUtf8("a{s80}А{nl}"));
}

TEST_F(TextFrameTest, editsAStringInPlaceAndSavesItWithABackupAndAnUndo)
{
    const std::string path = game.path("ESTRINGS");
    const Bytes before = readFile(path);
    // Setting the cell's text starts the edit, but the save lands later, so the file is polled
    // until its bytes change.
    frame->table()->item(1, 3)->setText("hey!");
    ASSERT_TRUE(waitFor([&] { return readFile(path) != before; }));
    EXPECT_EQ(readFile(Tool::Gui::ContentFrame::backupPath(path)), before);
    std::unique_ptr<Lbx::Content> saved(File::at(path, 0));
    EXPECT_EQ(saved->text()->pieces()[1].bytes, "hey!");
    // Still 4 header bytes and one 12-byte record: the four letters fit in the string's room, so
    // the record does not grow.
    EXPECT_EQ(saved->size(), 4u + 12u);
    // Length 4 leaves room 2 of the 6 bytes from offset 6 to the record's end; width 20 is four
    // letters of 5 pixels, while the original width stays at the loaded 10.
    EXPECT_EQ(row(1), QStringList({"1", "0", "6", "hey!", "4", "2", "20", "10"}));
    ASSERT_NE(undo(), nullptr);
    EXPECT_EQ(undo()->text(), "&Undo ESTRINGS 0 string 1");
    undo()->trigger();
    EXPECT_EQ(readFile(path), before);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(TextFrameTest, refusesAStringThatLosesACodeOrPassesItsRoom)
{
    const Bytes before = readFile(game.path("ESTRINGS"));
    // Dropping {s80} from string 0 is refused because its substitutions would change.
    EXPECT_FALSE(frame->edit(0, QString::fromUtf8("aÀ{nl}")));
    // 13 bytes against the 6 from offset 6 to the record's end is 7 over.
    EXPECT_FALSE(frame->edit(1, "much too long"));
    // No code page is chosen in this test, so 1252 applies, and it has no Ж.
    EXPECT_FALSE(frame->edit(1, QString::fromUtf8("Ж")));
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].contains("substitutions changed: missing {s80}")) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains("13 bytes, 7 over its room of 6")) << errors[1].toStdString();
    EXPECT_TRUE(errors[2].contains("no letter in code page 1252")) << errors[2].toStdString();
    EXPECT_EQ(readFile(game.path("ESTRINGS")), before);
    EXPECT_EQ(frame->table()->item(0, 3)->text(), QString::fromUtf8("a{s80}À{nl}"));
}

void press(QWidget* widget, int key)
{
    // sendEvent delivers the press at once, so no event loop has to run between presses.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST(PlaceholderEdit, deletesAPlaceholderOnlyWholeAndOnlyOnTheSecondPress)
{
    Tool::Gui::PlaceholderEdit edit;
    edit.setText("ab{s80}cd");
    // Position 7 is just after the closing brace of {s80}.
    edit.setCursorPosition(7);
    // The first press only selects the whole placeholder; the second deletes that selection.
    press(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "ab{s80}cd");
    EXPECT_EQ(edit.selectedText(), "{s80}");
    press(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "abcd");

    edit.setText("ab{s80}cd");
    // Position 2 is just before the opening brace, where Delete works forward in the same two
    // steps.
    edit.setCursorPosition(2);
    press(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.selectedText(), "{s80}");
    edit.setSelection(1, 3); // "b{s", cutting into the placeholder
    // A selection that cuts into the placeholder is first widened to take all of it, then deleted
    // at the next press.
    press(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.selectedText(), "b{s80}");
    press(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "acd");

    edit.setCursorPosition(2);
    // With no placeholder at the cursor, one Backspace deletes the c at once.
    press(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "ad");
}

} // namespace
} // namespace tazek::Test
