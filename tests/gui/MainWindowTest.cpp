// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"

#include "lbx/File.h"
#include "tool/gui/LbxWorker.h"
#include "tool/gui/MainWindow.h"
#include "tool/gui/StatusBar.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTextEdit>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace tazek::Test {
namespace {

using Lbx::File;
using Tool::Gui::LbxWorker;
using Tool::Gui::MainWindow;

// The text must match exactly, including the & mnemonic. A missing action adds a non-fatal failure
// and returns null, so callers must check before they dereference it.
QAction* action(MainWindow& window, const QString& text)
{
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == text)
            return action;
    }
    ADD_FAILURE() << "no action " << text.toStdString();
    return nullptr;
}

TEST(MainWindow, startsWithTheWelcomeLabelTheVersionAndAHiddenTree)
{
    // The first argument is a start directory and the second the help text shown on the CLI Help
    // page. Both are empty or unused here, so the welcome page shows.
    MainWindow window("", "usage");
    EXPECT_EQ(window.windowTitle(), "tazek-tool");
    EXPECT_EQ(window.size(), QSize(800, 500));
    EXPECT_EQ(window.minimumSize(), QSize(160, 80));
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_TRUE(window.archiveTree()->isHidden());
    EXPECT_EQ(window.status()->text(), "Version: 20180527-dev");
    EXPECT_EQ(gridLabel(window.contentGrid()),
              "<center><b>welcome to tazek-tool</b></center><br>This program is designed to show and edit the "
              "resources included in Master of Orion 2.<br>Please be aware that this software is in early "
              "development.<br><br>You can start by opening the Master of Orion 2 installation directory.");
}

TEST(MainWindow, hasTheMenusWithTheirStatusTipsAndVisibility)
{
    MainWindow window("", "");
    struct Row
    {
        const char* text;
        const char* tip;
        bool visible;
    };
    // Empty, Unknown and CLI Help are hidden, although they still exist and have status tips.
    const Row rows[] = {
        {"&Open...", "open Master of Orion 2 directory", true},
        {"&Quit", "quit the application", true},
        {"&All", "show all files", true},
        {"&Modified", "only show modified game files", true},
        {"A&bility Cost", "only show ability costs", true},
        {"&Cursor", "only show cursors", true},
        {"&Empty", "only show empty files", false},
        {"&Font", "only show fonts", true},
        {"&Graphic", "only show graphics", true},
        {"&Leader", "only show leaders", true},
        {"&Palette", "only show files containing palettes", true},
        {"&Race", "only show races", true},
        {"&Sound", "only show sounds", true},
        {"&Text", "only show texts", true},
        {"&Unknown", "only show unknown files", false},
        {"&Video", "only show videos", true},
        {"&About", "show information about tazek-tool", true},
        {"&CLI Help", "show command line help", false},
    };
    for (const Row& row : rows) {
        QAction* found = action(window, row.text);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->statusTip(), row.tip) << row.text;
        EXPECT_EQ(found->isVisible(), row.visible) << row.text;
    }
    QStringList menus;
    for (QAction* menu : window.menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "&Help"}));
    EXPECT_EQ(action(window, "&Open...")->shortcut(), QKeySequence(QKeySequence::Open));

    QActionGroup* group = action(window, "&All")->actionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isExclusive());
    // The exclusive group holds All, Modified and twelve type filters, which makes 14 actions; All
    // starts checked.
    EXPECT_EQ(group->actions().size(), 14);
    EXPECT_EQ(group->checkedAction(), action(window, "&All"));
}

TEST(MainWindow, iconResourcesHaveTheirSizesAndAnAlphaChannel)
{
    MainWindow window("", "");
    const QImage icon(":images/tool.png");
    EXPECT_EQ(icon.size(), QSize(256, 256));
    EXPECT_TRUE(icon.hasAlphaChannel());
    for (const char* name : {"abcost", "cursor", "empty", "font", "graphic", "leader", "race", "sound", "text",
                             "unknown", "video", "lbx_orig", "lbx_changed"}) {
        const QImage image(QString(":images/tool-") + name + ".png");
        EXPECT_EQ(image.size(), QSize(32, 32)) << name;
        EXPECT_TRUE(image.hasAlphaChannel()) << name;
    }
}

TEST(MainWindow, hiddenCliHelpPageShowsTheHelpTextUnwrapped)
{
    MainWindow window("", "usage: tazek-tool [options]");
    action(window, "&CLI Help")->trigger();
    EXPECT_EQ(gridLabel(window.contentGrid()), "<center><b>commandline help</b></center>");
    auto* text = qobject_cast<QTextEdit*>(gridWidget(window.contentGrid(), 1));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(text->toPlainText(), "usage: tazek-tool [options]");
}

TEST(MainWindow, filterBeforeAnyLoadOnlyChangesTheCheckedAction)
{
    MainWindow window("", "");
    // With nothing loaded, triggering a filter only moves the check. No model is built and the
    // status keeps the version text.
    action(window, "&Graphic")->trigger();
    EXPECT_TRUE(action(window, "&Graphic")->isChecked());
    EXPECT_FALSE(action(window, "&All")->isChecked());
    EXPECT_EQ(window.archiveTree()->model(), nullptr);
    EXPECT_EQ(window.status()->text(), "Version: 20180527-dev");
}

TEST(MainWindow, filtersBuildTheTreeAndNameThemselvesInTheStatusText)
{
    Installation game;
    MainWindow window("", "");
    loadAndWait(window, game.folder.path());
    const std::string all = "BEAMS:0,1,2,3,4 FONTS:0,1,2,3 HELP:0,1,2,3,4,5,6 LOGO:0";
    EXPECT_EQ(treeText(window), all);
    struct Row
    {
        const char* action;
        std::string tree;
        std::string status;
    };
    // Each row gives a filter, the tree it leaves and the suffix added to the folder path in the
    // status. Modified lists only HELP because it is the only tagged archive. Palette lists the
    // graphics that carry a part together with every cursor set.
    const Row rows[] = {
        {"&Modified", "HELP:0,1,2,3,4,5,6", " (modified files)"},
        {"&Palette", "BEAMS:0 FONTS:0,1,2,3 LOGO:0", " (palette files)"},
        {"A&bility Cost", "HELP:5", " (abcost files)"},
        {"&Cursor", "FONTS:0,1,2,3", " (cursor files)"},
        {"&Empty", "BEAMS:3,4", " (empty files)"},
        {"&Font", "HELP:6", " (font files)"},
        {"&Graphic", "BEAMS:0,1 HELP:0 LOGO:0", " (graphic files)"},
        {"&Leader", "HELP:3", " (leader files)"},
        {"&Race", "HELP:4", " (race files)"},
        {"&Sound", "BEAMS:2", " (sound files)"},
        {"&Text", "HELP:2", " (text files)"},
        {"&Unknown", "HELP:1", " (unknown files)"},
        {"&All", all, ""},
    };
    // The rows run in order on the same window, so the final All row also shows that the full tree
    // comes back.
    for (const Row& row : rows) {
        action(window, row.action)->trigger();
        EXPECT_EQ(treeText(window), row.tree) << row.action;
        EXPECT_EQ(window.status()->text().toStdString(), game.folder.path() + row.status) << row.action;
    }
}

TEST(MainWindow, filtersThatMatchNothingLeaveAnEmptyTreeButNameTheFilter)
{
    TempDir folder;
    // A single untagged cursor archive, so neither Modified nor Sound matches anything.
    writeFile(folder.file("FONTS.LBX"), archive({cursorEntry(0)}));
    MainWindow window("", "");
    loadAndWait(window, folder.path());
    action(window, "&Modified")->trigger();
    EXPECT_EQ(treeText(window), "");
    EXPECT_EQ(window.status()->text().toStdString(), folder.path() + " (modified files)");
    action(window, "&Sound")->trigger();
    EXPECT_EQ(treeText(window), "");
    EXPECT_EQ(window.status()->text().toStdString(), folder.path() + " (sound files)");
}

TEST(MainWindow, switchingFiltersResetsTheContentPane)
{
    Installation game;
    MainWindow window("", "");
    loadAndWait(window, game.folder.path());
    // HELP 1 is the unknown entry. The filter switch then replaces its page with the select
    // prompt.
    select(window, "HELP", 1);
    EXPECT_NE(gridLabel(window.contentGrid()).indexOf("unknown file"), -1);
    action(window, "&Graphic")->trigger();
    EXPECT_EQ(gridLabel(window.contentGrid()), "<center><b>select file</b></center><br>Select file on the left.");
}

TEST(MainWindowLoad, refusesAnEmptyPathAndDirectoriesWithoutKnownArchives)
{
    TempDir folder;
    // The test expects this folder to be refused: the cursor archive has a lower-case name, and
    // BEAMS.LBX does not hold an archive.
    writeFile(folder.file("fonts.lbx"), archive({cursorEntry(0)}));
    writeFile(folder.file("BEAMS.LBX"), text("not an archive"));
    MainWindow window("", "");
    EXPECT_FALSE(window.load(""));
    EXPECT_FALSE(window.load(folder.path()));
    EXPECT_EQ(window.worker(), nullptr);
    EXPECT_NE(gridLabel(window.contentGrid()).indexOf("welcome"), -1);
}

TEST(MainWindowLoad, showsProgressWhileLoadingAndHandsTheTableOver)
{
    TempDir folder;
    writeFile(folder.file("FONTS.LBX"), archive({cursorEntry(0)}));
    MainWindow window("", "");
    // load returns while the worker is still running, so the state checked next is the state
    // during loading: menus disabled, progress shown and tree hidden.
    ASSERT_TRUE(window.load(folder.path()));
    EXPECT_FALSE(window.menuBar()->isEnabled());
    EXPECT_TRUE(window.status()->isProgressVisible());
    EXPECT_TRUE(window.archiveTree()->isHidden());
    EXPECT_EQ(gridLabel(window.contentGrid()).toStdString(),
              "<center><b>please wait</b></center><br>Opening '" + folder.path() + "'...");

    ASSERT_TRUE(waitFor([&] { return window.files() && !window.worker(); }));
    EXPECT_TRUE(window.menuBar()->isEnabled());
    EXPECT_FALSE(window.status()->isProgressVisible());
    EXPECT_FALSE(window.archiveTree()->isHidden());
    EXPECT_EQ(window.status()->text().toStdString(), folder.path());
    EXPECT_EQ(gridLabel(window.contentGrid()).toStdString(),
              "<center><b>finished</b></center><br>Opened directory '" + folder.path() + "'.");
    int loaded = 0;
    // Counts the non-null slots. Only FONTS was in the folder, so exactly one is set.
    for (unsigned int i = 0; i < File::LBX_UNKNOWN; ++i)
        loaded += window.files()[i] != nullptr;
    EXPECT_EQ(loaded, 1);
    EXPECT_NE(window.files()[File::FONTS], nullptr);
    EXPECT_EQ(treeText(window), "FONTS:0");
}

TEST(MainWindowLoad, aSecondLoadChecksAllAgainAndShowsTheDefaultLabel)
{
    Installation game;
    MainWindow window("", "");
    loadAndWait(window, game.folder.path());
    action(window, "&Cursor")->trigger();
    // Loading again checks All again, even though Cursor was selected.
    loadAndWait(window, game.folder.path());
    EXPECT_TRUE(action(window, "&All")->isChecked());
    EXPECT_EQ(gridLabel(window.contentGrid()), "<center><b>select file</b></center><br>Select file on the left.");
}

TEST(MainWindowLoad, startDirectoryFromTheCommandLineIsLoaded)
{
    Installation game;
    // A non-empty start directory starts loading from the constructor, without any call to load.
    MainWindow window(game.folder.path(), "");
    ASSERT_TRUE(waitFor([&] { return window.files() && !window.worker(); }));
    EXPECT_EQ(treeText(window).substr(0, 6), "BEAMS:");
}

TEST(MainWindowLoad, openAsksAgainAfterADirectoryWithoutArchivesUntilCancelled)
{
    Installation game;
    TempDir empty;
    MainWindow window("", "");
    loadAndWait(window, game.folder.path());
    // The first answer is a folder without archives, which reports the error and asks again. The
    // second, empty answer cancels, so the dialog is asked twice.
    QStringList answers = {QString::fromStdString(empty.path()), ""};
    QStringList captions;
    window.askDirectory = [&](const QString& caption) {
        captions << caption;
        return answers.takeFirst();
    };
    QStringList errors;
    window.showError = [&](const QString& title, const QString& text) { errors << title + "|" + text; };
    window.open();
    EXPECT_EQ(captions, QStringList({"select Master of Orion 2 directory", "select Master of Orion 2 directory"}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().toStdString(), "Error|<b>Could not find Master of Orion 2.</b><br><br>No lbx files found "
                                            "in '<i>" +
                                                empty.path() + "</i>'.");
    // The archives loaded before stay.
    EXPECT_NE(window.files(), nullptr);
    EXPECT_EQ(treeText(window).substr(0, 6), "BEAMS:");
}

TEST(MainWindowLoad, closingTheWindowDuringALoadEndsTheWorker)
{
    Installation game;
    QPointer<LbxWorker> worker;
    {
        // The window is destroyed while its worker runs. The QPointer becomes null once the worker
        // object is deleted, which the check after the block relies on.
        auto window = std::make_unique<MainWindow>("", "");
        ASSERT_TRUE(window->load(game.folder.path()));
        worker = window->worker();
        ASSERT_FALSE(worker.isNull());
    }
    EXPECT_TRUE(worker.isNull());
}

TEST(LbxWorker, reportsRisingProgressAndEveryPathBeforeHandingOverTheTable)
{
    TempDir folder;
    writeFile(folder.file("FONTS.LBX"), archive({cursorEntry(0)}));
    LbxWorker worker(folder.path());
    std::vector<int> progress;
    std::vector<std::string> texts;
    Tool::Gui::FileTable table;
    bool finishedAfterReady = false;
    // The lambdas have no context object, so they run in the thread that emits the signal. wait()
    // makes sure that thread is done before the vectors are read.
    QObject::connect(&worker, &LbxWorker::progress, [&](int value) { progress.push_back(value); });
    QObject::connect(&worker, &LbxWorker::update, [&](std::string text) { texts.push_back(text); });
    QObject::connect(&worker, &LbxWorker::ready, [&](File** files) { table.reset(files); });
    // finished is expected after ready, so the table must already be set when it arrives.
    QObject::connect(&worker, &LbxWorker::finished, [&] { finishedAfterReady = table != nullptr; });
    worker.start();
    ASSERT_TRUE(worker.wait(10000));

    // The counts run into the hundreds although the folder holds only FONTS.LBX, so progress and
    // "Loading" texts come for names that are absent too. The values never decrease, go from 0 to
    // 100, and the last text is the folder path alone.
    ASSERT_EQ(progress.size(), 418u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress[5], 1);
    EXPECT_EQ(progress[208], 49);
    EXPECT_EQ(progress[209], 50);
    EXPECT_EQ(progress[416], 99);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    ASSERT_EQ(texts.size(), 419u);
    EXPECT_EQ(texts.front(), "Loading " + folder.path() + "/AMEBAFIN.LBX");
    EXPECT_EQ(texts.back(), folder.path());
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table[File::FONTS], nullptr);
    EXPECT_EQ(table[File::BEAMS], nullptr);
    EXPECT_TRUE(finishedAfterReady);
}

} // namespace
} // namespace tazek::Test
