// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/File.h"

#include "lbx/Content.h"
#include "lbx/InputFile.h"
#include "tests/support/Entries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using tazek::Lbx::Content;
using tazek::Lbx::File;
using namespace tazek::Test;

namespace {

// `count` small entries of sizes 0 to 3, each byte naming its entry.
std::vector<Bytes> entries(unsigned int count)
{
    // Entry i has i mod 4 bytes, each equal to i cast to char. Sizes cycle 0, 1, 2, 3, and entry 0
    // is empty.
    std::vector<Bytes> result;
    for (unsigned int i = 0; i < count; ++i)
        result.push_back(Bytes(i % 4, static_cast<char>(i)));
    return result;
}

void set2(Bytes& bytes, size_t at, uint16_t value)
{
    // Little-endian: the low byte goes first.
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void set4(Bytes& bytes, size_t at, uint32_t value)
{
    // Two little-endian halves, low half first, so 0x1FEAD becomes AD FE 01 00.
    set2(bytes, at, value & 0xFFFF);
    set2(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

struct Invalid
{
    // Each case holds a name, a builder for the file bytes, and the reason expected inside the
    // parentheses of the error message.
    std::string what;
    std::function<Bytes()> bytes;
    std::string reason;
};

// Three entries of 10, 0 and 5 bytes: offsets at 8, 12, 16 and 20.
Bytes three()
{
    // Fields: a 2-byte count at 0, a 4-byte signature at 2 and a 2-byte version at 6. Data starts
    // at 2048, so the offsets are 2048, 2058, 2058 and 2063, and the file is 2063 bytes long.
    return archive({Bytes(10, 'a'), Bytes(), Bytes(5, 'b')});
}

const Invalid invalidArchives[] = {
    {"2047 bytes", [] { return Bytes(2047, 0); }, "too small"},
    {"510 entries",
     [] {
         Bytes bytes = archive({});
         // 510 is one more than the 509 entries an archive may hold.
         set2(bytes, 0, 510);
         return bytes;
     },
     "invalid file count"},
    {"a first offset of 2049 and every other field wrong",
     [] {
         Bytes bytes = three();
         // The signature, version and last offset are wrong as well, yet the first offset is the
         // reason reported.
         set4(bytes, 2, 0);
         set2(bytes, 6, 7);
         set4(bytes, 8, 2049);
         set4(bytes, 20, 9999);
         return bytes;
     },
     "first offset is invalid"},
    {"offset 3 below offset 2",
     [] {
         Bytes bytes = three();
         // 2057 is one below offset 2, which is 2058.
         set4(bytes, 20, 2048 + 9);
         return bytes;
     },
     "offset 3 is invalid"},
    {"offset 1 beyond the end of the file",
     [] {
         Bytes bytes = three();
         // 2064 is one past the end of the 2063-byte file.
         set4(bytes, 12, 2048 + 16);
         return bytes;
     },
     "offset 1 is invalid"},
    {"the last offset beyond the end of the file",
     [] {
         Bytes bytes = three();
         // The file shrinks to 2062 bytes while the last offset still says 2063.
         bytes.pop_back();
         return bytes;
     },
     "offset 3 is invalid"},
    {"bytes after the last entry",
     [] {
         Bytes bytes = three();
         // One byte beyond the last offset is reported as a size error, not an offset error.
         bytes.push_back(0);
         return bytes;
     },
     "invalid size"},
    {"signature bytes AD FE 01 00",
     [] {
         Bytes bytes = three();
         set4(bytes, 2, 0x1FEAD);
         return bytes;
     },
     "invalid signature"},
    {"a wrong signature and a wrong offset",
     [] {
         Bytes bytes = three();
         set4(bytes, 2, 0);
         // Offset 2 at 2057 falls below offset 1 (2058). This offset error is reported instead of
         // the wrong signature.
         set4(bytes, 16, 2048 + 9);
         return bytes;
     },
     "offset 2 is invalid"},
    {"version 1",
     [] {
         Bytes bytes = three();
         // Valid archives carry version 0, as the empty archive written further down shows.
         set2(bytes, 6, 1);
         return bytes;
     },
     "invalid version"},
};

} // namespace

TEST(FileRead, everyInvalidArchiveIsReportedWithItsFirstReasonByEveryReadingOperation)
{
    TempDir dir;
    for (const Invalid& invalid : invalidArchives) {
        // Every case rewrites the same path, so each reading operation sees that case's bytes.
        SCOPED_TRACE(invalid.what);
        std::string path = dir.file("bad.lbx");
        writeFile(path, invalid.bytes());
        std::string expected = "'" + path + "' is not a valid moo2 lbx file (" + invalid.reason + ")";

        std::string message;
        // The offsets start as {7}, so the test can see that a failing header call leaves them
        // untouched.
        std::vector<unsigned int> offsets{7};
        bool tagged = true;
        EXPECT_FALSE(File::header(path, &message, &offsets, &tagged));
        EXPECT_EQ(message, expected);
        EXPECT_EQ(offsets, std::vector<unsigned int>{7});
        // With null outputs, header still returns false rather than throwing, and check does the
        // same. size, at and open throw the message instead.
        EXPECT_FALSE(File::header(path, nullptr, nullptr, nullptr));
        EXPECT_FALSE(File::check(path));
        EXPECT_EQ(messageOf([&] { File::size(path); }), expected);
        EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(File::at(path, 0)); }), expected);
        File file;
        EXPECT_EQ(messageOf([&] { file.open(path); }), expected);
        // A failed open still keeps the path it was asked to open.
        EXPECT_EQ(file.path(), path);
    }
}

TEST(FileRead, aMissingFileOrAFolderCannotBeOpenedByAnyReadingOperation)
{
    TempDir dir;
    for (const std::string& path : {dir.file("missing.lbx"), dir.path()}) {
        // A folder adds a note to the message. An unopenable path makes even header and check
        // throw.
        std::string expected = "could not open '" + path + "'" + (path == dir.path() ? " (not a regular file)" : "");
        EXPECT_EQ(messageOf([&] { File::header(path, nullptr, nullptr, nullptr); }), expected);
        EXPECT_EQ(messageOf([&] { File::check(path); }), expected);
        EXPECT_EQ(messageOf([&] { File::size(path); }), expected);
        EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(File::at(path, 0)); }), expected);
        EXPECT_EQ(messageOf([&] { File file(path); }), expected);
    }
}

TEST(FileRead, archivesOfEveryBoundaryCountReadBackWithTheirEntriesAndTag)
{
    TempDir dir;
    // The header area holds 8 bytes of fields and 4 bytes per offset, which reaches exactly 2048
    // for 509 entries (510 offsets).
    for (unsigned int count : {0u, 1u, 507u, 508u, 509u}) {
        for (bool tagged : {false, true}) {
            if (count == 509 && tagged)
                continue; // the table fills the header area: there is no room for a tag
            SCOPED_TRACE(std::to_string(count) + (tagged ? " tagged" : " untagged"));
            std::string path = dir.file("count.lbx");
            std::vector<Bytes> expected = entries(count);
            writeFile(path, archive(expected, tagged));

            std::vector<unsigned int> offsets;
            // readTag starts opposite to the expected value, so the test shows that header wrote
            // it.
            bool readTag = !tagged;
            ASSERT_TRUE(File::header(path, nullptr, &offsets, &readTag));
            EXPECT_EQ(offsets.size(), count + 1);
            // A tag is reported only for archives of at most 506 entries, whatever the helper
            // wrote.
            EXPECT_EQ(readTag, tagged && count <= 506);
            EXPECT_EQ(File::size(path), count);

            File file(path);
            ASSERT_EQ(file.size(), count);
            EXPECT_EQ(file.tagged(), tagged && count <= 506);
            for (unsigned int i = 0; i < count; ++i)
                EXPECT_EQ(bytesOf(*file[i]), expected[i]);
            if (count > 0) {
                // File::at reads a single entry without building a File.
                std::unique_ptr<Content> last(File::at(path, count - 1));
                EXPECT_EQ(bytesOf(*last), expected.back());
            }
            // Index count is one past the last entry and is refused together with the path.
            EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(File::at(path, count)); }),
                      "invalid index '" + std::to_string(count) + "' for " + path);
        }
    }
}

TEST(FileRead, entriesAreNamedAfterThePathAndIndexAndDetected)
{
    TempDir dir;
    std::string path = dir.file("MAINMENU.LBX");
    writeFile(path, archive({Bytes(3, 'x'), Bytes(), wave(8)}));
    File file(path);
    EXPECT_EQ(file.path(), path);
    // The 3-byte entry is not recognised as any type, the empty one is EMPTY, and wave(8) is
    // SOUND.
    EXPECT_EQ(file[1]->type(), Content::EMPTY);
    EXPECT_EQ(file[2]->type(), Content::SOUND);
    // Entries are named path[index], both inside a File and when read alone through at.
    EXPECT_EQ(messageOf([&] { file[0]->text(); }), path + "[0] is of type unknown , not text");
    std::unique_ptr<Content> single(File::at(path, 2));
    EXPECT_EQ(messageOf([&] { single->text(); }), path + "[2] is of type sound , not text");
}

TEST(FileRead, aFailedOpenKeepsTheEntriesButTakesTheNewPath)
{
    TempDir dir;
    writeFile(dir.file("good.lbx"), archive({Bytes(2, 'x')}));
    writeFile(dir.file("bad.lbx"), Bytes(10, 0));
    File file(dir.file("good.lbx"));
    // The open fails on a 10-byte file, which is below the 2048-byte minimum.
    EXPECT_THROW(file.open(dir.file("bad.lbx")), std::runtime_error);
    EXPECT_EQ(file.path(), dir.file("bad.lbx"));
    // The entry loaded from good.lbx is still there.
    EXPECT_EQ(file.size(), 1u);
}

TEST(FileRead, aFileThatShrinksWhileItIsReadIsReportedAsChanged)
{
    TempDir dir;
    std::string path = dir.file("shrinking");
    writeFile(path, Bytes(100, 'x'));
    tazek::Lbx::InputFile input(path);
    ASSERT_TRUE(input.isOpen());
    // The file is rewritten at half its size after InputFile opened it. Reading the original 100
    // bytes then reports the change instead of returning short data.
    writeFile(path, Bytes(50, 'x'));
    char buffer[100];
    EXPECT_EQ(messageOf([&] { input.read(0, buffer, sizeof buffer); }), "'" + path + "' changed while it was read");
}

TEST(FileEntries, lookingUpPastTheEndNamesTheIndexAndTheStoredPath)
{
    File file;
    // A default File has an empty path, so the message ends after "for ". It counts as tagged.
    EXPECT_EQ(messageOf([&] { file.at(0); }), "invalid index '0' for ");
    EXPECT_TRUE(file.tagged());

    TempDir dir;
    std::string path = dir.file("one.lbx");
    writeFile(path, archive({Bytes(1, 'x')}));
    file.open(path);
    EXPECT_EQ(messageOf([&] { file[1]; }), "invalid index '1' for " + path);
    // The opened archive was written untagged. clear empties the entries and restores the default
    // tagged state.
    EXPECT_FALSE(file.tagged());
    file.clear();
    EXPECT_EQ(file.size(), 0u);
    EXPECT_TRUE(file.tagged());
}

TEST(FileEntries, theFiveHundredTenthEntryIsRefusedAndDestroyedInEveryForm)
{
    TempDir dir;
    std::string loose = dir.file("loose");
    writeFile(loose, Bytes(4, 'x'));
    std::string expected = "lbx files cannot contain more than 509 files";

    File file;
    // 509 entries are accepted. The 510th is refused by each push_back form, and the count stays
    // at 509.
    for (unsigned int i = 0; i < 509; ++i)
        file.push_back(new Content());
    EXPECT_EQ(messageOf([&] { file.push_back(new Content()); }), expected);
    EXPECT_EQ(messageOf([&] { file.push_back(new char[3], 3); }), expected);
    EXPECT_EQ(messageOf([&] { file.push_back(loose); }), expected);
    std::ifstream stream(loose, std::ios::binary);
    EXPECT_EQ(messageOf([&] { file.push_back(stream, 0, 4); }), expected);
    EXPECT_EQ(file.size(), 509u);
}

TEST(FileEntries, entriesAreAddedFromBytesFilesAndStreams)
{
    TempDir dir;
    std::string loose = dir.file("loose");
    writeFile(loose, text("0123456789"));
    File file;
    // The entry keeps this very pointer as its data, as the check below shows, so the File takes
    // ownership of the buffer.
    char* bytes = new char[2]{'a', 'b'};
    file.push_back(bytes, 2);
    file.push_back(loose);
    std::ifstream stream(loose, std::ios::binary);
    stream.seekg(3);
    // Bytes 3 up to 7, with the end excluded, give "3456".
    file.push_back(stream, 3, 7);

    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[0]->data(), bytes);
    EXPECT_EQ(bytesOf(*file[1]), text("0123456789"));
    EXPECT_EQ(bytesOf(*file[2]), text("3456"));
    // Failed pushes throw and add nothing, so the size stays 3.
    EXPECT_EQ(messageOf([&] { file.push_back(dir.file("missing")); }),
              "'" + dir.file("missing") + "' could not be opened");
    EXPECT_EQ(messageOf([&] { file.push_back(stream, 0, 100); }), "could not read bytes 0 to 100");
    EXPECT_EQ(messageOf([&] { file.push_back(stream, 5, 4); }), "invalid range 5 to 4");
    EXPECT_EQ(file.size(), 3u);
}

TEST(FileEntries, replaceHandsTheOldEntryBackWithoutDestroyingIt)
{
    File file;
    file.push_back(new Content());
    file.push_back(new char[1]{'x'}, 1);
    // old takes ownership of entry 1 before the replace. replace does not destroy it, so bytesOf
    // can still read it.
    std::unique_ptr<Content> old(file[1]);
    Content* fresh = new Content();
    file.replace(1, fresh);
    EXPECT_EQ(file[1], fresh);
    EXPECT_EQ(file.size(), 2u);
    EXPECT_EQ(bytesOf(*old), text("x"));
    // Index 2 is past the end of the two entries.
    EXPECT_THROW(file.replace(2, new Content()), std::runtime_error);
}

TEST(FileWrite, archivesOfEveryBoundaryCountAreWrittenInTheArchiveLayout)
{
    TempDir dir;
    for (unsigned int count : {0u, 1u, 3u, 507u, 508u, 509u}) {
        SCOPED_TRACE(count);
        std::vector<Bytes> expected = entries(count);
        File file;
        for (const Bytes& bytes : expected)
            file.push_back(entry(bytes).release());
        std::string first = dir.file("first.lbx");
        file.write(first);
        // Writing tags archives of up to 507 entries, yet rereading reports the tag only up to
        // 506. Writing the reread file again gives the same bytes in either case.
        EXPECT_EQ(readFile(first), archive(expected, count <= 507));

        File reread(first);
        EXPECT_EQ(reread.tagged(), count <= 506);
        std::string second = dir.file("second.lbx");
        reread.write(second);
        EXPECT_EQ(readFile(second), readFile(first));
    }
}

TEST(FileWrite, anEmptyArchiveIsTheBareHeaderAreaWithTheTag)
{
    TempDir dir;
    std::string path = dir.file("empty.lbx");
    // The empty archive is count 0, signature 0xFEAD, version 0, a single offset 2048 where data
    // would start, then the tag and zeros up to byte 2048.
    File().write(path);
    Bytes expected;
    put2(expected, 0);
    put4(expected, 0xFEAD);
    put2(expected, 0);
    put4(expected, 2048);
    putText(expected, "TAZK");
    expected.resize(2048, 0);
    EXPECT_EQ(readFile(path), expected);
}

TEST(FileWrite, writingATaggedArchiveTagsTheFileButLargeArchivesKeepTheirFlag)
{
    TempDir dir;
    std::string path = dir.file("a.lbx");
    writeFile(path, archive(entries(3)));
    File file(path);
    ASSERT_FALSE(file.tagged());
    // Writing into a missing folder fails and leaves the flag unset.
    EXPECT_EQ(messageOf([&] { file.write(dir.file("missing/a.lbx")); }),
              "could not write to " + dir.file("missing/a.lbx") + " (no such file or directory)");
    EXPECT_FALSE(file.tagged());
    // A successful write sets the flag.
    file.write(path);
    EXPECT_TRUE(file.tagged());

    writeFile(path, archive(entries(508)));
    file.open(path);
    // With 508 entries the written file stays untagged.
    file.write(path);
    EXPECT_FALSE(file.tagged());
}
