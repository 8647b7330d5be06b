// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"
#include "tests/support/FileSizeLimit.h"

#include "lbx/Content.h"
#include "lbx/File.h"
#include "tool/gui/ContentFrame.h"
#include "tool/gui/MainWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tazek::Test {
namespace {

using Lbx::Content;
using Lbx::File;
using Tool::Gui::ContentFrame;
using Tool::Gui::MainWindow;

// Copies `bytes` into a new heap buffer and builds a heap Content named "edited" over it. The size
// is narrowed to unsigned int, so the input must fit that range.
Content* entry(const Bytes& bytes)
{
    char* data = new char[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), data);
    return new Content("edited", data, static_cast<unsigned int>(bytes.size()));
}

// The game's untagged archive gets a larger graphic 0 and is saved; every write fails after
// `limit` bytes, the backup's copy and the archive's alike.
TEST(CrashSafety, aSaveThatFailsAnywhereLeavesTheArchiveAndAtMostACompleteBackup)
{
    const Bytes small = rawGraphic(8, 8, 2);
    const Bytes large = rawGraphic(40, 40, 3);
    const Bytes shipped = archive({small, textEntry()});
    // The size the archive would have after a successful save. The entry count stays the same, so
    // only the graphic's byte count changes.
    const rlim_t savedSize = shipped.size() - small.size() + large.size();
    // The limits fail at different points. 0 and 1000 fail early in the backup copy. shipped-1
    // fails on the backup's last byte. shipped lets the backup finish and fails the archive's
    // first write. savedSize-1 fails on the rewritten archive's last byte.
    for (rlim_t limit : {rlim_t(0), rlim_t(1000), rlim_t(shipped.size() - 1), rlim_t(shipped.size()), savedSize - 1}) {
        SCOPED_TRACE("writes fail after " + std::to_string(limit) + " bytes");
        TempDir dir;
        const std::string path = dir.file("BEAMS.LBX");
        writeFile(path, shipped);
        // The frame reads archives through a table indexed by archive id and sized LBX_UNKNOWN;
        // only the BEAMS slot is filled here.
        std::vector<File*> table(File::LBX_UNKNOWN, nullptr);
        auto lbx = std::make_unique<File>(path);
        table[File::BEAMS] = lbx.get();
        // The unique_ptr takes entry 0 as it was, before replace puts the larger graphic in its
        // place.
        std::unique_ptr<Content> replaced(lbx->at(0));
        lbx->replace(0, entry(large));
        ContentFrame frame(table.data(), File::BEAMS, 0);
        int errors = 0;
        // Failures are counted whether they are reported through showError or thrown. Exactly one
        // is expected either way.
        frame.showError = [&errors](const QString&, const QString&) { ++errors; };
        {
            // The lowered limit holds only inside this block, so the checks below can read and
            // list files freely.
            FileSizeLimit lowered(limit);
            try {
                frame.save(File::BEAMS);
            } catch (const std::runtime_error&) {
                ++errors;
            }
        }
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(readFile(path), shipped);
        // The backup is written first: complete, or not at all.
        const std::vector<std::string> archiveOnly{"BEAMS.LBX"};
        const std::vector<std::string> withBackup{"BEAMS.LBX", "BEAMS.LBX.orig"};
        // The backup exists exactly when the limit lets its whole copy be written, for example at
        // limit == shipped.size().
        const bool backedUp = limit >= shipped.size();
        EXPECT_EQ(listFolder(dir.path()), backedUp ? withBackup : archiveOnly);
        if (backedUp) {
            EXPECT_EQ(readFile(path + ".orig"), shipped);
        }
    }
}

// The backup is a different archive from the edited one. Each limit below its size must make the
// restore fail without touching either file or leaving extra files.
TEST(CrashSafety, aRestoreThatFailsAnywhereLeavesTheEditedArchiveAndItsBackup)
{
    Installation game;
    MainWindow window("", "");
    QStringList errors;
    window.showError = [&errors](const QString&, const QString& text) { errors << text; };
    loadAndWait(window, game.folder.path());
    const std::string path = game.path("HELP");
    const Bytes edited = readFile(path);
    const Bytes backup = archive({rawGraphic(30, 30, 2), textEntry()});
    writeFile(path + ".orig", backup);
    // The listing is taken after the backup is written, so each iteration expects the archive, its
    // backup and nothing else new.
    const std::vector<std::string> files = listFolder(game.folder.path());
    for (rlim_t limit : {rlim_t(0), rlim_t(1000), rlim_t(backup.size() - 1)}) {
        SCOPED_TRACE("writes fail after " + std::to_string(limit) + " bytes");
        errors.clear();
        // HELP is selected again on every pass, so each restore starts from the same selection.
        select(window, "HELP");
        // A failed restore must leave the window holding the same File object rather than a
        // reloaded one.
        File* before = window.files()[File::HELP];
        {
            FileSizeLimit lowered(limit);
            window.onRestore();
        }
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(readFile(path), edited);
        EXPECT_EQ(readFile(path + ".orig"), backup);
        EXPECT_EQ(listFolder(game.folder.path()), files);
        EXPECT_EQ(window.files()[File::HELP], before);
    }
}

} // namespace
} // namespace tazek::Test
