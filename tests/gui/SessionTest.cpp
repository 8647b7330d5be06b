// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"

#include "lbx/File.h"
#include "lbx/Graphic.h"
#include "tool/gui/GraphicFrame.h"
#include "tool/gui/ImageFrame.h"
#include "tool/gui/MainWindow.h"
#include "tool/gui/PaletteFrame.h"
#include "tool/gui/SaveName.h"
#include "tool/gui/Settings.h"
#include "tool/gui/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTreeView>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace tazek::Test {
namespace {

using Lbx::File;
using Tool::Gui::GraphicFrame;
using Tool::Gui::ImageFrame;
using Tool::Gui::MainWindow;
using Tool::Gui::PaletteFrame;
using Tool::Gui::SaveName;
using Tool::Gui::Settings;

// A window that starts without remembered settings, its dialogs answered by the test.
struct Session
{
    // Remembered settings are cleared before the window is built so that recent folders and sizes
    // from other tests do not leak in; showError and askDirectory are replaced so that no modal
    // dialog blocks, with errors collected as "title|text" and directory requests answered from
    // `answer`.
    Session()
    {
        QSettings().clear();
        window = std::make_unique<MainWindow>("", "");
        window->showError = [this](const QString& title, const QString& text) { errors << title + "|" + text; };
        window->askDirectory = [this](const QString&) { return answer; };
    }
    // Clearing again leaves no settings behind for the next test.
    ~Session() { QSettings().clear(); }
    void load() { loadAndWait(*window, game.folder.path()); }
    QString status() const { return window->status()->text(); }
    // Matches on a text prefix, so "&Undo" finds an action whose text has become "&Undo colour 16
    // of BEAMS 0"; returns nullptr when none matches.
    QAction* action(const QString& text) const
    {
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text().startsWith(text))
                return action;
        }
        return nullptr;
    }
    // The graphic frame that the pane shows for BEAMS `entry`, once any older frame is gone.
    GraphicFrame* beams(int entry)
    {
        select(*window, "BEAMS", entry);
        flushDeletions();
        // Cell 0 of the content grid holds the graphic pane; qobject_cast gives nullptr if
        // something else is there.
        return qobject_cast<GraphicFrame*>(gridWidget(window->contentGrid(), 0));
    }
    GraphicFrame* beams0() { return beams(0); }
    void editColour(GraphicFrame* frame, int k, const QColor& colour)
    {
        // The palette's colour question is answered with `colour`, so clicking button k edits
        // colour k without a dialog.
        frame->paletteFrame()->askColor = [colour](const QColor&) { return colour; };
        frame->paletteFrame()->colourButton(static_cast<unsigned int>(k))->click();
    }
    void drop(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // A drag enter is sent first and its acceptance recorded; the drop follows either way, so
        // a refused path can be shown to start nothing.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        dropAccepted = enter.isAccepted();
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    }

    Installation game;
    std::unique_ptr<MainWindow> window;
    QStringList errors;
    QString answer;
    bool dropAccepted = false;
};

// Reads entry 0's palette back from disk; entries here take four bytes, so colour 16 starts at 16
// × 4 = 64.
QColor colour16(const std::string& archive)
{
    File file(archive);
    const uint8_t* palette = file.at(0)->graphic()->palette();
    return QColor(palette[64], palette[65], palette[66]);
}

// Undo must restore the file byte for byte, clear its tagged flag and report the write; the
// reloaded pane then shows colour 16 as #FC0000 again, and redo writes the edited bytes back.
TEST(Undo, givesBackTheArchivesExactBytesAndRedoTheEditedOnes)
{
    Session session;
    session.load();
    const std::string beams = session.game.path("BEAMS");
    const Bytes original = readFile(beams);
    QAction* undo = session.action("&Undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_FALSE(undo->isEnabled());

    session.editColour(session.beams0(), 16, QColor(0, 252, 0));
    const Bytes edited = readFile(beams);
    ASSERT_NE(edited, original);
    EXPECT_EQ(session.status().toStdString(), "Saved colour 16 of BEAMS 0 to '" + beams + "'");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo colour 16 of BEAMS 0");

    undo->trigger();
    EXPECT_EQ(readFile(beams), original);
    EXPECT_FALSE(session.window->files()[File::BEAMS]->tagged());
    EXPECT_EQ(session.status().toStdString(), "Wrote '" + beams + "'");
    // The pane shows the archive as it is again.
    GraphicFrame* shown = session.beams0();
    ASSERT_NE(shown, nullptr);
    // section keeps only the background part of the button's style sheet.
    EXPECT_EQ(shown->paletteFrame()->colourButton(16)->styleSheet().section(";", 0, 0), "background-color: #FC0000");

    session.action("&Redo")->trigger();
    EXPECT_EQ(readFile(beams), edited);
    EXPECT_EQ(colour16(beams), QColor(0, 252, 0));
    EXPECT_TRUE(session.errors.isEmpty()) << session.errors.join("\n").toStdString();
}

// Two edits push two commands; undoing twice passes through the once-edited bytes back to the
// original, and a new load empties the stack but leaves the redone file as it is.
TEST(Undo, stepsBackThroughSeveralEditsAndForgetsThemOnANewLoad)
{
    Session session;
    session.load();
    const std::string beams = session.game.path("BEAMS");
    const Bytes original = readFile(beams);
    session.editColour(session.beams0(), 16, QColor(0, 252, 0));
    const Bytes once = readFile(beams);
    session.editColour(session.beams0(), 16, QColor(0, 0, 252));
    QUndoStack* stack = session.window->undoStack();
    ASSERT_EQ(stack->count(), 2);
    stack->undo();
    EXPECT_EQ(readFile(beams), once);
    stack->undo();
    EXPECT_EQ(readFile(beams), original);

    stack->redo();
    session.load();
    EXPECT_EQ(stack->count(), 0);
    EXPECT_EQ(readFile(beams), once);
}

// Replacing the archive with a folder makes the undo write fail: exactly one error with the
// "error" title is expected, the folder stays, and the loaded files are kept.
TEST(Undo, aWriteThatFailsIsReportedAndLeavesTheArchive)
{
    Session session;
    session.load();
    const std::string beams = session.game.path("BEAMS");
    session.editColour(session.beams0(), 16, QColor(0, 252, 0));
    // The safe writer cannot put a file where a folder stands.
    std::filesystem::remove(beams);
    std::filesystem::create_directory(beams);
    session.window->undoStack()->undo();
    ASSERT_EQ(session.errors.size(), 1);
    EXPECT_TRUE(session.errors.first().startsWith("error|<b>error</b><br><br>"));
    EXPECT_TRUE(std::filesystem::is_directory(beams));
    EXPECT_NE(session.window->files()[File::BEAMS], nullptr);
}

// Unpacking writes both BEAMS graphics to the answered folder; restore copies the sibling ".orig"
// archive over HELP and names both paths.
TEST(Reports, unpackAndRestoreSayWhatTheyWrote)
{
    Session session;
    session.load();
    TempDir out;
    session.answer = QString::fromStdString(out.path());
    select(*session.window, "BEAMS");
    session.window->onUnpack();
    EXPECT_EQ(session.status().toStdString(), "Unpacked 2 of 2 graphics of BEAMS to '" + out.path() + "'");

    const std::string help = session.game.path("HELP");
    writeFile(help + ".orig", archive({rawGraphic(2, 2, 1)}));
    select(*session.window, "HELP");
    session.window->onRestore();
    EXPECT_EQ(session.status().toStdString(), "Restored '" + help + "' from '" + help + ".orig'");
}

// onUnpackStep runs after each written file with the progress dialog; cancelling on the first call
// stops after one whole 4 × 2 PNG, and the status reports 1 of 2.
TEST(Reports, aCancelledUnpackStopsBetweenTwoWholeFiles)
{
    Session session;
    session.load();
    TempDir out;
    session.answer = QString::fromStdString(out.path());
    int steps = 0;
    session.window->onUnpackStep = [&steps](QProgressDialog& progress) {
        ++steps;
        EXPECT_EQ(progress.maximum(), 2);
        progress.cancel();
    };
    select(*session.window, "BEAMS");
    session.window->onUnpack();
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(listFolder(out.path()), std::vector<std::string>({"BEAMS_0.png"}));
    EXPECT_EQ(QImage(QString::fromStdString(out.file("BEAMS_0.png"))).size(), QSize(4, 2));
    EXPECT_EQ(session.status().toStdString(),
              "Unpack cancelled: wrote 1 of 2 graphics of BEAMS to '" + out.path() + "'");
}

// Every save must ask once, with its caption and the proposed name BEAMS_1; the stub answers a
// path named after the caption without a suffix, so each saved file carries the suffix from its
// filter and is reported.
TEST(Reports, everyPictureSaveProposesTheEntrysNameAddsTheSuffixAndIsReported)
{
    Session session;
    session.load();
    TempDir out;
    ImageFrame* image = session.beams(1)->imageFrame();
    QStringList asked;
    image->askSaveFile = [&](const QString& caption, const QString& proposed, const QString&) {
        asked << caption + "|" + proposed;
        return QString::fromStdString(out.file(caption.toStdString()));
    };
    const struct
    {
        std::function<void()> save;
        const char* caption;
        const char* suffix;
    } saves[] = {
        {[image] { image->onSaveImage(); }, "Save image", ".png"},
        {[image] { image->onSaveSprite(); }, "Save image", ".png"},
        {[image] { image->onSaveIndexed(false); }, "Save indexed PNG", ".png"},
        {[image] { image->onSaveIndexed(true); }, "Save indexed PNG", ".png"},
        {[image] { image->onSaveAnimation(); }, "Save animated GIF", ".gif"},
    };
    for (const auto& each : saves) {
        asked.clear();
        each.save();
        const std::string file = out.file(std::string(each.caption) + each.suffix);
        EXPECT_EQ(asked, QStringList(QString(each.caption) + "|BEAMS_1"));
        EXPECT_TRUE(exists(file)) << file;
        EXPECT_EQ(session.status().toStdString(), "Saved '" + file + "'");
    }
    EXPECT_TRUE(session.errors.isEmpty()) << session.errors.join("\n").toStdString();
}

// The first pattern's suffix is added only to a name without one; a dot in a folder name ("v1.2")
// does not count, "*" adds nothing, and an empty name (a cancelled dialog) stays empty.
TEST(SaveName, addsTheFirstSuffixOfTheFilterOnlyToANameWithoutOne)
{
    const struct
    {
        const char* name;
        const char* filter;
        const char* expected;
    } cases[] = {
        {"/tmp/a", "Image Files (*.png *.jpg)", "/tmp/a.png"},
        {"/tmp/a.jpg", "Image Files (*.png *.jpg)", "/tmp/a.jpg"},
        {"/tmp/v1.2/a", "JPEG (*.jpg)", "/tmp/v1.2/a.jpg"},
        {"/tmp/a", "All files (*)", "/tmp/a"},
        {"", "Image Files (*.png *.jpg)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveName::withSuffix(c.name, c.filter), c.expected) << c.name;
}

// A start path that is a file or that is missing replaces the welcome page with a could-not-open
// message, and the status repeats the problem.
TEST(StartPath, thatIsNoFolderSaysSoInsteadOfTheWelcomePage)
{
    TempDir folder;
    writeFile(folder.file("FONTS.LBX"), archive({cursorEntry(0)}));
    const struct
    {
        std::string path;
        std::string problem;
    } cases[] = {{folder.file("FONTS.LBX"), "' is not a directory."}, {folder.file("missing"), "' does not exist."}};
    for (const auto& c : cases) {
        MainWindow window(c.path, "");
        EXPECT_EQ(gridLabel(window.contentGrid()).toStdString(),
                  "<center><b>could not open</b></center><br>'<i>" + c.path + "</i>" + c.problem +
                      "<br><br>You can start by opening the Master of Orion 2 installation directory.");
        EXPECT_EQ(window.status()->text().toStdString(), "'" + c.path + c.problem);
    }
}

// A dropped file is refused and starts no loading worker; the dropped installation folder is
// accepted and loaded in the background; an empty folder gives exactly one "No lbx files found"
// error.
TEST(Desktop, aDroppedFolderIsOpenedAndADroppedFileRefused)
{
    Session session;
    session.drop(QString::fromStdString(session.game.path("FONTS")));
    EXPECT_FALSE(session.dropAccepted);
    EXPECT_EQ(session.window->worker(), nullptr);

    session.drop(QString::fromStdString(session.game.folder.path()));
    EXPECT_TRUE(session.dropAccepted);
    // Polls until the files are loaded and the worker is gone.
    ASSERT_TRUE(waitFor([&] { return session.window->files() && !session.window->worker(); }));
    EXPECT_EQ(treeText(*session.window).substr(0, 6), "BEAMS:");

    TempDir empty;
    session.drop(QString::fromStdString(empty.path()));
    ASSERT_EQ(session.errors.size(), 1);
    EXPECT_NE(session.errors.first().indexOf("No lbx files found"), -1);
}

// Loading the other installation and then the game lists the game first; reopening the last entry
// moves it to the front, so the last entry becomes the game folder, which, once emptied, is
// reported and dropped from the list.
TEST(Desktop, recentFoldersAreListedLatestFirstAndReopen)
{
    Session session;
    QAction* recent = session.action("Open &Recent");
    ASSERT_NE(recent, nullptr);
    EXPECT_FALSE(recent->isEnabled());
    Installation other;
    loadAndWait(*session.window, other.folder.path());
    session.load();
    const QString first = QString::fromStdString(session.game.folder.path());
    const QString second = QString::fromStdString(other.folder.path());
    EXPECT_EQ(Settings::recentFolders(), QStringList({first, second}));
    QStringList listed;
    for (QAction* action : recent->menu()->actions())
        listed << action->text();
    EXPECT_EQ(listed, QStringList({first, second}));

    recent->menu()->actions().last()->trigger();
    ASSERT_TRUE(waitFor([&] { return session.window->files() && !session.window->worker(); }));
    EXPECT_EQ(Settings::recentFolders().first(), second);

    // A folder that lost its archives is reported and leaves the list.
    std::filesystem::remove_all(session.game.folder.path());
    std::filesystem::create_directory(session.game.folder.path());
    recent->menu()->actions().last()->trigger();
    EXPECT_EQ(session.errors.size(), 1);
    EXPECT_EQ(Settings::recentFolders(), QStringList({second}));
}

// The sizes are read back after setSizes because the splitter may adjust them; closing stores the
// window size, and a new window restores it, then the splitter once a folder is loaded.
TEST(Desktop, windowSizeAndSplitterAreRememberedFromTheLastClose)
{
    Session session;
    session.load();
    session.window->show();
    session.window->resize(900, 600);
    session.window->splitter()->setSizes({300, 600});
    const QList<int> sizes = session.window->splitter()->sizes();
    session.window->close();

    MainWindow again("", "");
    again.show();
    EXPECT_EQ(again.size(), QSize(900, 600));
    loadAndWait(again, session.game.folder.path());
    EXPECT_EQ(again.splitter()->sizes(), sizes);
}

// DAC values 0..63 are shown times four, so (0, 30, 63) becomes (0, 120, 252) and (63, 0, 0)
// becomes (252, 0, 0).
TEST(Desktop, paletteChoicesShowASwatchOfTheirColours)
{
    Session session;
    session.load();
    PaletteFrame* chooser = session.beams0()->paletteFrame();
    // FONTS 3: colour 0 is (0, 30, 63) in DAC values; LOGO 0 starts its part with (63, 0, 0).
    const QComboBox* cursors = chooser->cursorChoice();
    const QImage cursor = cursors->itemIcon(cursors->findText("FONTS 3")).pixmap(32, 32).toImage();
    EXPECT_EQ(cursor.pixelColor(0, 0), QColor(0, 120, 252));
    const QComboBox* graphics = chooser->graphicChoice();
    const QImage graphic = graphics->itemIcon(graphics->findText("LOGO 0")).pixmap(32, 32).toImage();
    EXPECT_EQ(graphic.pixelColor(0, 0), QColor(252, 0, 0));
}

TEST(Desktop, theArchiveTableShowsEveryTypeNameWhole)
{
    Session session;
    session.load();
    session.window->show();
    select(*session.window, "HELP");
    auto* table = qobject_cast<QTreeView*>(gridWidget(session.window->contentGrid(), 1));
    ASSERT_NE(table, nullptr);
    // Pending layout events are processed before the column width is measured.
    QApplication::processEvents();
    const QFontMetrics metrics(table->font());
    // Column 1 must fit both the widest type name and its header's size hint.
    EXPECT_GE(table->columnWidth(1), metrics.horizontalAdvance("unknown"));
    EXPECT_GE(table->columnWidth(1), table->header()->sectionSizeHint(1));
}

} // namespace
} // namespace tazek::Test
