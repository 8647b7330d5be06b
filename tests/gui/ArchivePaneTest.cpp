// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"

#include "forms/ModApplier.h"
#include "forms/ModMaker.h"
#include "lbx/File.h"
#include "tool/gui/AbcostFrame.h"
#include "tool/gui/CursorFrame.h"
#include "tool/gui/FontFrame.h"
#include "tool/gui/GraphicFrame.h"
#include "tool/gui/MainWindow.h"
#include "tool/gui/RecordFrame.h"
#include "tool/gui/SoundFrame.h"
#include "tool/gui/TextFrame.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>

namespace tazek::Test {
namespace {

using Lbx::File;
using Tool::Gui::MainWindow;

// A loaded window whose error boxes and directory dialogs are answered by the test.
struct Loaded
{
    // Drives the MainWindow archive pane against generated installations. Loaded builds a window
    // on an Installation folder, sends error boxes into errors and answers directory dialogs with
    // answer, then waits for loading. Tests select archives or entries and read back the grid's
    // label, entry table and buttons. Unpack tests point answer at a temporary folder and check
    // the PNG files written, and Restore tests use a .orig backup. The mod tests apply packed mods
    // with ModApplier, or stage an unfinished apply and expect the window to finish it on load.
    // The hooks are set before loading, so errors raised while loading are recorded too.
    explicit Loaded(const std::string& directory = "") : window("", "")
    {
        window.showError = [this](const QString& title, const QString& text) { errors << title + "|" + text; };
        window.askDirectory = [this](const QString&) { return answer; };
        loadAndWait(window, directory.empty() ? game.folder.path() : directory);
    }
    // The grid is fetched on each call, and tests call it after every selection.
    QGridLayout* grid() { return window.contentGrid(); }
    // Button texts in grid order; widgets that are not push buttons are skipped.
    QStringList buttons()
    {
        QStringList texts;
        for (int i = 0; i < grid()->count(); ++i) {
            if (auto* button = qobject_cast<QPushButton*>(gridWidget(grid(), i)))
                texts << button->text();
        }
        return texts;
    }
    // Clicks the first button with exactly this text, including any trailing space as in "unpack
    // ". A missing button becomes a test failure.
    void click(const QString& text)
    {
        for (int i = 0; i < grid()->count(); ++i) {
            auto* button = qobject_cast<QPushButton*>(gridWidget(grid(), i));
            if (button && button->text() == text)
                return button->click();
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    // Declared before window, so the folder exists when the constructor loads it and is destroyed
    // only after the window.
    Installation game;
    MainWindow window;
    // Each error box is stored as title|text.
    QStringList errors;
    // The value askDirectory returns; left empty, it acts as a cancelled dialog, as the unpack
    // test with no folder relies on.
    QString answer;
};

TEST(ArchivePane, summarisesTheArchiveAndListsItsEntries)
{
    Loaded loaded;
    select(loaded.window, "BEAMS");
    // The label names the archive path and entry count, and the table sits at grid index 1 below
    // it.
    EXPECT_EQ(gridLabel(loaded.grid()).toStdString(), "File '" + loaded.game.path("BEAMS") + "' contains 5 files:");
    auto* table = qobject_cast<QTreeView*>(gridWidget(loaded.grid(), 1));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::NoSelection);
    auto* model = static_cast<QStandardItemModel*>(table->model());
    ASSERT_EQ(model->rowCount(), 5);
    QStringList headers;
    for (int column = 0; column < 4; ++column)
        headers << model->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers, QStringList({"Index", "Type", "Size", "Info"}));
    // Only the first three columns are fixed; the Info column is compared with contentInfo() of
    // the loaded entry.
    const QStringList rows[] = {{"0", "graphic", "48"},
                                {"1", "graphic", "55"},
                                {"2", "sound", "52"},
                                {"3", "empty", "22"},
                                {"4", "empty", "0"}};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(model->item(row, column)->text(), rows[row][column]) << row << "," << column;
        EXPECT_FALSE(model->item(row, 0)->isEditable());
    }
    EXPECT_EQ(model->item(0, 3)->text().toStdString(), loaded.window.files()[File::BEAMS]->at(0)->contentInfo());
    EXPECT_EQ(loaded.buttons(), QStringList({"unpack "}));
    // Selecting an archive makes getSelected return that archive.
    EXPECT_EQ(loaded.window.getSelected(), File::BEAMS);
}

TEST(ArchivePane, saysModifiedForATaggedArchiveAndOffersRestore)
{
    Loaded loaded;
    select(loaded.window, "HELP");
    // HELP is tagged, so it gets the "Modified" prefix and a restore button.
    EXPECT_EQ(gridLabel(loaded.grid()).toStdString(),
              "Modified file '" + loaded.game.path("HELP") + "' contains 7 files:");
    EXPECT_EQ(loaded.buttons(), QStringList({"unpack ", "restore original game file"}));
}

TEST(ArchivePane, speaksOfOneFileWithoutPlural)
{
    Loaded loaded;
    select(loaded.window, "LOGO");
    // With one entry, "file" is singular.
    EXPECT_EQ(gridLabel(loaded.grid()).toStdString(), "File '" + loaded.game.path("LOGO") + "' contains 1 file:");
}

TEST(Selection, eachEntryTypeShowsItsLabelOrFrame)
{
    Loaded loaded;
    struct Row
    {
        const char* archive;
        int entry;
        QString label;
    };
    // BEAMS 3, at 22 bytes, gets a quote line, while BEAMS 4, at 0 bytes, does not; HELP 1 is
    // shown as an unknown entry.
    const Row labels[] = {
        {"BEAMS", 3,
         "<center><b>empty file</b></center><br>For some reason empty files are used as placeholders.<br><br><i>\"I "
         "like both - cats and dogs.\"</i>"},
        {"BEAMS", 4, "<center><b>empty file</b></center><br>For some reason empty files are used as placeholders."},
        {"HELP", 1,
         "<center><b>unknown file</b></center><br><i>\"The deaf will always think the dancers are crazy.\"</i>"},
    };
    for (const Row& row : labels) {
        select(loaded.window, row.archive, row.entry);
        EXPECT_EQ(gridLabel(loaded.grid()), row.label) << row.archive << " " << row.entry;
        // After an entry rather than an archive is selected, getSelected reports LBX_UNKNOWN.
        EXPECT_EQ(loaded.window.getSelected(), File::LBX_UNKNOWN);
    }

    select(loaded.window, "FONTS", 1);
    EXPECT_NE(qobject_cast<Tool::Gui::CursorFrame*>(gridWidget(loaded.grid(), 0)), nullptr);
    select(loaded.window, "BEAMS", 1);
    EXPECT_NE(qobject_cast<Tool::Gui::GraphicFrame*>(gridWidget(loaded.grid(), 0)), nullptr);
    select(loaded.window, "BEAMS", 2);
    EXPECT_NE(qobject_cast<Tool::Gui::SoundFrame*>(gridWidget(loaded.grid(), 0)), nullptr);
    select(loaded.window, "HELP", 6);
    EXPECT_NE(qobject_cast<Tool::Gui::FontFrame*>(gridWidget(loaded.grid(), 0)), nullptr);
    // The font frame fills the grid alone.
    EXPECT_EQ(loaded.grid()->count(), 1);
    select(loaded.window, "HELP", 2);
    EXPECT_NE(qobject_cast<Tool::Gui::TextFrame*>(gridWidget(loaded.grid(), 0)), nullptr);
    for (int entry : {3, 4}) {
        select(loaded.window, "HELP", entry);
        EXPECT_NE(qobject_cast<Tool::Gui::RecordFrame*>(gridWidget(loaded.grid(), 0)), nullptr) << entry;
    }
    select(loaded.window, "HELP", 5);
    EXPECT_NE(qobject_cast<Tool::Gui::AbcostFrame*>(gridWidget(loaded.grid(), 0)), nullptr);
    EXPECT_TRUE(loaded.errors.isEmpty()) << loaded.errors.join("\n").toStdString();
}

TEST(Selection, theSoundsOfSoundLbxAreNamedAndItsNameTableIsAList)
{
    TempDir game;
    Bytes names;
    for (const std::string name : {"CLICK", "BOOM", "NEW"}) {
        putText(names, name);
        // resize adds 20 minus the name's length in zero bytes after each name: 15 for CLICK.
        names.resize(names.size() + 20 - name.size(), 0);
    }
    writeFile(game.file("SOUND.LBX"), archive({names, wave(3), wave(5)}));
    Loaded loaded(game.path());
    select(loaded.window, "SOUND");
    auto* table = qobject_cast<QTreeView*>(gridWidget(loaded.grid(), 1));
    ASSERT_NE(table, nullptr);
    auto* model = static_cast<QStandardItemModel*>(table->model());
    EXPECT_EQ(model->item(0, 3)->text(), "name table, 3 names");
    // Entry 1 takes the first name, so entry k is named by record k - 1.
    EXPECT_EQ(model->item(1, 3)->text(), "CLICK, 22050 Hz, mono, 8-bit, 0.00 s");

    select(loaded.window, "SOUND", 0);
    auto* list = qobject_cast<QTreeView*>(gridWidget(loaded.grid(), 1));
    ASSERT_NE(list, nullptr);
    auto* rows = static_cast<QStandardItemModel*>(list->model());
    ASSERT_EQ(rows->rowCount(), 3);
    // Row 1 of the name list shows index 2 and BOOM, the same offset of one between record and
    // entry.
    EXPECT_EQ(rows->item(1, 1)->text(), "2");
    EXPECT_EQ(rows->item(1, 2)->text(), "BOOM");

    select(loaded.window, "SOUND", 2);
    auto* frame = qobject_cast<Tool::Gui::SoundFrame*>(gridWidget(loaded.grid(), 0));
    ASSERT_NE(frame, nullptr);
    QStringList labels;
    for (const QLabel* label : frame->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("BOOM, 22050 Hz, mono, 8-bit, 0.00 s")) << labels.join("|").toStdString();
    EXPECT_TRUE(loaded.errors.isEmpty()) << loaded.errors.join("\n").toStdString();
}

TEST(Selection, deselectingShowsTheDefaultLabel)
{
    Loaded loaded;
    select(loaded.window, "BEAMS");
    // Clearing the tree selection brings back the default label.
    loaded.window.archiveTree()->selectionModel()->clearSelection();
    EXPECT_EQ(gridLabel(loaded.grid()), "<center><b>select file</b></center><br>Select file on the left.");
}

TEST(Selection, anEntryOrArchiveThatIsNotThereGivesTheErrorBox)
{
    Loaded loaded;
    // Index 9 is past the five entries of BEAMS, and SHIPS was not written in this folder; each
    // call adds one error box.
    loaded.window.contentSelected(File::BEAMS, 9);
    EXPECT_EQ(loaded.errors.size(), 1);
    EXPECT_TRUE(loaded.errors.value(0).startsWith("Error|Error: invalid index '9'"))
        << loaded.errors.value(0).toStdString();
    loaded.window.contentSelected(File::SHIPS, 0);
    EXPECT_EQ(loaded.errors.size(), 2);
}

TEST(Selection, aFrameThatFailsToBuildLeavesAnEmptyPaneAndTheErrorBox)
{
    TempDir game;
    Bytes logo = rawGraphic(2, 1, 1, 0, 0, 2);
    logo[20 + 4 + 1] = 64; // a red of 64 in colour 0 of the palette part
    writeFile(game.file("LOGO.LBX"), archive({logo}));
    Loaded loaded(game.path());
    select(loaded.window, "LOGO", 0);
    // Building the frame fails on the DAC value, so the pane is left with no widgets and only the
    // error box.
    EXPECT_EQ(loaded.errors, QStringList({"Error|Error: invalid dac value (>63)"}));
    EXPECT_EQ(loaded.grid()->count(), 0);
}

TEST(Unpack, writesOneSpriteSheetPerGraphicInTheTablesColours)
{
    Loaded loaded;
    TempDir out;
    loaded.answer = QString::fromStdString(out.path());
    select(loaded.window, "BEAMS");
    loaded.click("unpack ");
    EXPECT_TRUE(loaded.errors.isEmpty()) << loaded.errors.join("\n").toStdString();
    // Only the graphic entries 0 and 1 produce sheets; the sound and empty entries write nothing.
    EXPECT_EQ(listFolder(out.path()), std::vector<std::string>({"BEAMS_0.png", "BEAMS_1.png"}));

    // BEAMS 0: FONTS 3 as base (green 30 × 4) with its own part over indices 16 to 19.
    const QImage first =
        QImage(QString::fromStdString(out.file("BEAMS_0.png"))).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(first.size(), QSize(4, 2));
    EXPECT_EQ(first.pixelColor(0, 0), QColor(252, 0, 0));    // index 16, part colour 0
    EXPECT_EQ(first.pixelColor(0, 1), QColor(80, 120, 172)); // index 20, FONTS 3 colour 20
    // BEAMS 1: three 3 × 3 frames in a 2 × 2 sheet.
    const QImage sheet(QString::fromStdString(out.file("BEAMS_1.png")));
    // Three 3 × 3 frames laid out two to a row need two rows, which gives 6 × 6 with one cell
    // empty.
    EXPECT_EQ(sheet.size(), QSize(6, 6));
}

TEST(Unpack, goesOnPastAFailureAndNamesItInOneMessage)
{
    Loaded loaded;
    TempDir out;
    // A directory sitting where BEAMS_0.png would go makes that one write fail.
    std::filesystem::create_directory(out.file("BEAMS_0.png"));
    loaded.answer = QString::fromStdString(out.path());
    select(loaded.window, "BEAMS");
    loaded.click("unpack ");
    ASSERT_EQ(loaded.errors.size(), 1);
    // The failures are gathered into one box after each graphic has been tried, so BEAMS_1.png is
    // still written and is not named.
    EXPECT_TRUE(loaded.errors.first().startsWith("Error|<b>Could not unpack every graphic.</b>"));
    EXPECT_NE(loaded.errors.first().indexOf("BEAMS_0.png"), -1);
    EXPECT_EQ(loaded.errors.first().indexOf("BEAMS_1.png"), -1);
    EXPECT_TRUE(exists(out.file("BEAMS_1.png")));
}

TEST(Unpack, writesNothingForAnArchiveWithoutGraphicsOrWhenCancelled)
{
    Loaded loaded;
    TempDir out;
    select(loaded.window, "FONTS");
    // The first click meets an empty answer and writes nothing; the second has a folder, but FONTS
    // has no graphics.
    loaded.click("unpack ");
    loaded.answer = QString::fromStdString(out.path());
    loaded.click("unpack ");
    EXPECT_TRUE(listFolder(out.path()).empty());
    EXPECT_TRUE(loaded.errors.isEmpty());
}

TEST(Unpack, skipsAGraphicOfNoFramesWithoutComplaint)
{
    TempDir game;
    // The first graphic has zero frames and is skipped; the second writes LOGO_1.png, so the file
    // name keeps the entry index.
    writeFile(game.file("LOGO.LBX"), archive({rawGraphic(2, 1, 0, 0, 0, 2), rawGraphic(2, 1, 1, 0, 0, 2)}));
    Loaded loaded(game.path());
    TempDir out;
    loaded.answer = QString::fromStdString(out.path());
    select(loaded.window, "LOGO");
    loaded.click("unpack ");
    EXPECT_TRUE(loaded.errors.isEmpty()) << loaded.errors.join("\n").toStdString();
    EXPECT_EQ(listFolder(out.path()), std::vector<std::string>({"LOGO_1.png"}));
}

TEST(Unpack, drawsAGraphicWithoutTableSourcesInItsOwnColours)
{
    Loaded loaded;
    TempDir out;
    loaded.answer = QString::fromStdString(out.path());
    select(loaded.window, "HELP");
    loaded.click("unpack ");
    EXPECT_TRUE(loaded.errors.isEmpty()) << loaded.errors.join("\n").toStdString();
    // HELP 0 has no table source, so it is drawn with its own palette.
    const QImage image(QString::fromStdString(out.file("HELP_0.png")));
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(3, 3, 3)); // grey ramp, index 3
}

TEST(Restore, putsTheBackupBackAndReopensTheArchive)
{
    Loaded loaded;
    const Bytes original = archive({rawGraphic(2, 2, 1)});
    // A .orig file next to HELP gives restore its backup.
    writeFile(loaded.game.path("HELP") + ".orig", original);
    select(loaded.window, "HELP");
    loaded.click("restore original game file");
    EXPECT_TRUE(loaded.errors.isEmpty()) << loaded.errors.join("\n").toStdString();
    EXPECT_EQ(readFile(loaded.game.path("HELP")), original);
    // The backup stays in place after restore, so it is copied rather than moved.
    EXPECT_EQ(readFile(loaded.game.path("HELP") + ".orig"), original);
    // The reopened archive is no longer tagged, so the label and buttons fall back to the plain
    // form.
    EXPECT_FALSE(loaded.window.files()[File::HELP]->tagged());
    EXPECT_EQ(gridLabel(loaded.grid()).toStdString(), "File '" + loaded.game.path("HELP") + "' contains 1 file:");
    EXPECT_EQ(loaded.buttons(), QStringList({"unpack "}));
}

TEST(Restore, withoutABackupReportsAndLeavesTheArchive)
{
    Loaded loaded;
    const Bytes before = readFile(loaded.game.path("HELP"));
    select(loaded.window, "HELP");
    File* archive = loaded.window.files()[File::HELP];
    loaded.click("restore original game file");
    ASSERT_EQ(loaded.errors.size(), 1);
    // This message uses a lower-case title, unlike the "Error" boxes elsewhere.
    EXPECT_EQ(loaded.errors.first().toStdString(),
              "error|<b>error</b><br><br> Could not restore file '" + loaded.game.path("HELP") + "'.");
    EXPECT_EQ(readFile(loaded.game.path("HELP")), before);
    // The File pointer is unchanged, so the archive was not reopened.
    EXPECT_EQ(loaded.window.files()[File::HELP], archive);
}

TEST(Restore, refusesABackupThatIsNoArchive)
{
    Loaded loaded;
    const Bytes before = readFile(loaded.game.path("HELP"));
    // A backup that is not a valid archive is refused, and HELP keeps its bytes.
    writeFile(loaded.game.path("HELP") + ".orig", text("half a file"));
    select(loaded.window, "HELP");
    loaded.click("restore original game file");
    EXPECT_EQ(loaded.errors.size(), 1);
    EXPECT_EQ(readFile(loaded.game.path("HELP")), before);
}

// Applies mod `id`, which makes entry `index` of BEAMS `bytes`, to `game`; the mod wins.
void applyMod(const Installation& game, const std::string& id, unsigned int index, const std::string& bytes)
{
    Tool::Mod mod;
    mod.id = id;
    mod.name = "Mod " + id;
    const std::unique_ptr<Lbx::Content> entry(File::at(game.path("BEAMS"), index));
    const std::string base(entry->data(), entry->size());
    // The change is computed from the entry's current bytes, so it applies to the installation as
    // it stands after any earlier mod.
    mod.archives.push_back({"BEAMS.LBX", 0, 5, "", {Tool::ModMaker::change(index, base, bytes, 3)}});
    const std::string path = game.folder.file(id + ".zip");
    const std::string packed = mod.pack();
    writeFile(path, Bytes(packed.begin(), packed.end()));
    Tool::ModApplier::Options options;
    // laterWins lets the later mod take an entry already changed by an earlier one, which the two
    // mods on BEAMS 3 below rely on.
    options.laterWins = true;
    Tool::ModApplier::apply({path}, game.folder.path(), options);
}

std::string entryBytes(const std::string& archive, unsigned int index)
{
    // File::at returns an owned Content, which is released here after its bytes are copied.
    const std::unique_ptr<Lbx::Content> entry(File::at(archive, index));
    return std::string(entry->data(), entry->size());
}

// Two mods change entry 3 of BEAMS, the later one winning it; a third changes entry 4.
TEST(ArchivePane, namesTheModOfEachEntryAndListsTheAppliedModsWithWhatTheyLose)
{
    Installation game;
    const auto apply = [&game](const std::string& id, unsigned int index, const std::string& bytes) {
        applyMod(game, id, index, bytes);
    };
    apply("first", 3, "first's bytes");
    apply("second", 3, "second's bytes");
    apply("third", 4, "third's bytes");
    Loaded loaded(game.folder.path());
    const QString finished = gridLabel(loaded.grid());
    // After loading, the default label lists the applied mods in order, with first losing
    // BEAMS.LBX 3 to second.
    EXPECT_NE(finished.indexOf("<ol><li>'first' Mod first <br>BEAMS.LBX 3 overridden by 'second'</li><li>'second' Mod "
                               "second </li><li>'third' Mod third </li></ol>"),
              -1)
        << finished.toStdString();

    select(loaded.window, "BEAMS");
    auto* model = static_cast<QStandardItemModel*>(qobject_cast<QTreeView*>(gridWidget(loaded.grid(), 1))->model());
    EXPECT_EQ(model->horizontalHeaderItem(4)->text(), "Mod");
    // The Mod column names the mod that now holds each entry: second for entry 3, third for entry
    // 4, and none for the rest.
    const char* const mods[] = {"", "", "", "second", "third"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(model->item(row, 4)->text().toStdString(), mods[row]) << row;

    // viewModified narrows the tree to changed entries: BEAMS 3 and 4, and every entry of the
    // tagged HELP.
    loaded.window.viewModified();
    EXPECT_EQ(treeText(loaded.window), "BEAMS:3,4 HELP:0,1,2,3,4,5,6");
}

// What an apply killed after its commit point leaves: its files staged and the plan that puts them
// in place. The window finishes it before it reads the archives.
TEST(ArchivePane, finishesAnApplyThatWasCutOffBeforeShowingTheGame)
{
    Installation modded;
    // modded is only a source for the files a finished apply writes; game receives them as staged
    // files.
    applyMod(modded, "first", 3, "first's bytes");
    Installation game;
    const std::string staged = game.folder.file(".tazek-mods/pending");
    std::filesystem::create_directories(staged);
    const std::string files[] = {"BEAMS.LBX", ".tazek-mods/first.undo", ".tazek-mods/journal.json"};
    std::string plan;
    // Stages each file under its index and adds one "put index path" line per file to the plan.
    for (size_t k = 0; k < std::size(files); ++k) {
        writeFile(staged + "/" + std::to_string(k), readFile(modded.folder.file(files[k])));
        plan += "put " + std::to_string(k) + " " + files[k] + "\n";
    }
    // COMMIT holds the plan that puts the staged files in place.
    writeFile(staged + "/COMMIT", text(plan));

    Loaded loaded(game.folder.path());
    EXPECT_EQ(entryBytes(game.path("BEAMS"), 3), "first's bytes");
    // Loading carried out the plan and removed the staging folder.
    EXPECT_FALSE(std::filesystem::exists(staged));
    const QString finished = gridLabel(loaded.grid());
    EXPECT_NE(finished.indexOf("<li>'first' Mod first </li>"), -1) << finished.toStdString();
    select(loaded.window, "BEAMS");
    auto* model = static_cast<QStandardItemModel*>(qobject_cast<QTreeView*>(gridWidget(loaded.grid(), 1))->model());
    EXPECT_EQ(model->item(3, 4)->text().toStdString(), "first");
}

} // namespace
} // namespace tazek::Test
