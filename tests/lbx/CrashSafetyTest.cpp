// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Content.h"
#include "lbx/File.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace tazek::Test;
using tazek::Lbx::File;

namespace {

std::vector<Bytes> oldEntries()
{
    // Two small text entries, the archive that every failed write must leave untouched.
    return {text("old first"), text("old second")};
}

// Three entries of 5000, 0 and 3000 bytes: 10048 bytes once written.
void addNewEntries(File& lbx)
{
    for (unsigned int size : {5000u, 0u, 3000u}) {
        char* bytes = new char[size];
        // Each entry is filled with one letter picked by its size: c for 5000 and e for 3000.
        std::fill(bytes, bytes + size, static_cast<char>('a' + size % 7));
        lbx.push_back(bytes, size);
    }
}

// 2048 header bytes plus the two non-empty entries; the empty one adds nothing.
const rlim_t newSize = 2048 + 5000 + 3000;

} // namespace

TEST(CrashSafety, anArchiveWriteThatFailsAnywhereLeavesTheOldArchiveAndNoTemporaryFile)
{
    // Each limit stops the write at a different place, from before its first byte to one byte
    // short of the full 10048.
    const struct
    {
        const char* where;
        rlim_t limit;
    } failures[] = {
        {"before the first byte", 0},        {"inside the header", 1000},           {"at the end of the header", 2048},
        {"inside the entries", 2048 + 4000}, {"before the last byte", newSize - 1},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.where);
        TempDir dir;
        const std::string path = dir.file("old.lbx");
        const Bytes old = archive(oldEntries(), false);
        writeFile(path, old);
        File lbx;
        addNewEntries(lbx);
        {
            FileSizeLimit limit(failure.limit);
            EXPECT_THROW(lbx.write(path), std::runtime_error);
        }
        EXPECT_EQ(readFile(path), old);
        // Only the old archive remains, so no temporary file survives the failure.
        EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"old.lbx"});
        EXPECT_EQ(File(path).size(), 2u);
    }
}

TEST(CrashSafety, anArchiveWriteThatJustFitsReplacesTheOldArchive)
{
    TempDir dir;
    const std::string path = dir.file("old.lbx");
    writeFile(path, archive(oldEntries(), false));
    File lbx;
    addNewEntries(lbx);
    {
        // A limit equal to the final size is enough, so the write never needs a file larger than
        // the new archive.
        FileSizeLimit limit(newSize);
        lbx.write(path);
    }
    EXPECT_EQ(readFile(path).size(), newSize);
    EXPECT_EQ(File(path).size(), 3u);
    EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"old.lbx"});
}

TEST(CrashSafety, aFailedWriteOfAnOpenedArchiveOverItselfKeepsItReadable)
{
    TempDir dir;
    const std::string path = dir.file("game.lbx");
    const Bytes old = archive({Bytes(3000, 'g'), text("text")}, false);
    writeFile(path, old);
    File lbx(path);
    {
        // 2500 bytes is less than the 3000-byte first entry, so writing over the archive it was
        // read from fails partway.
        FileSizeLimit limit(2500);
        EXPECT_THROW(lbx.write(path), std::runtime_error);
    }
    EXPECT_EQ(readFile(path), old);
    EXPECT_FALSE(lbx.tagged());
    // The file stayed intact, so the archive that still reads from it can now be written out in
    // full.
    lbx.write(path);
    EXPECT_EQ(File(path).size(), 2u);
    EXPECT_TRUE(File(path).tagged());
}
