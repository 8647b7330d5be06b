// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Write.h"

#include "lbx/AbstractContent.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

using tazek::Lbx::Content;
using Write = tazek::Lbx::Content::Write;
using namespace tazek::Test;

namespace {

// gen returns a new[] buffer of size() bytes, adopted here so it is freed.
Bytes generated(Write& write)
{
    std::unique_ptr<char[]> bytes(write.gen());
    return Bytes(bytes.get(), bytes.get() + write.size());
}

std::string genError(Write& write)
{
    try {
        std::unique_ptr<char[]> bytes(write.gen());
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

std::string writeError(const std::string& path, const Bytes& bytes)
{
    try {
        Write::write(path, bytes.data(), static_cast<unsigned int>(bytes.size()));
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

unsigned int modeOf(const std::string& path)
{
    struct stat info;
    // The result of stat is not checked. The mask keeps the permission, setuid, setgid and sticky
    // bits.
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(Write, numbersAreAppendedLeastSignificantByteFirst)
{
    Write write;
    write.add1("a", 0xAB);
    write.add2("b", 0x1234);
    write.add4("c", 0x1234);
    write.add4("d", 0xFEAD);
    write.add4("e", 0x89ABCDEF, false);
    // 15 bytes is 1 + 2 + 4 × 3. Each value is stored least significant byte first, so 0x1234 as a
    // 4-byte field becomes 34 12 00 00.
    EXPECT_EQ(write.size(), 15u);
    Bytes expected;
    for (int byte : {0xAB, 0x34, 0x12, 0x34, 0x12, 0, 0, 0xAD, 0xFE, 0, 0, 0xEF, 0xCD, 0xAB, 0x89})
        put1(expected, static_cast<uint8_t>(byte));
    testing::internal::CaptureStderr();
    EXPECT_EQ(generated(write), expected);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Write, aWriterWithoutReferenceNeverReportsAndAnEmptyOneGivesNoBytes)
{
    Write write;
    // With no reference, gen never reports. Raw bytes and another writer's bytes are appended as
    // they are.
    EXPECT_EQ(generated(write), Bytes());
    write.add(text("raw").data(), 3);
    Write inner;
    inner.add2("x", 0x0201);
    write.add(inner);
    EXPECT_EQ(generated(write), (Bytes{'r', 'a', 'w', 1, 2}));
}

TEST(Write, eachDifferingFieldIsReportedOnStderrAndGenThenRefuses)
{
    const char reference[] = {1, 2};
    Write write;
    // Field "a" matches reference byte 1, and "b" writes 3 where the reference has 2. Only "b" is
    // reported, and gen then throws "debug pair".
    write.setDebug("pair", reference, 2);
    testing::internal::CaptureStderr();
    write.add1("a", 1);
    write.add1("b", 3);
    EXPECT_EQ(genError(write), "debug pair");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "debug pair - is     3, should be     2  'b'\n");
}

TEST(Write, reportLinesPadNumbersToFiveColumnsAndPrintWiderOnesInFull)
{
    Write write;
    write.setDebug("text", nullptr, 0);
    testing::internal::CaptureStderr();
    // debugAdd prints only differing pairs, right-aligned to five columns, and a wider number in
    // full. "same" prints nothing.
    write.debugAdd("textsize", 200, 30);
    write.debugAdd("same", 7, 7);
    write.debugAdd("wide", 1234567, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "debug text - is   200, should be    30  'textsize'\n"
                                                      "debug text - is 1234567, should be     0  'wide'\n");
}

TEST(Write, theFinalLengthIsComparedWithTheReference)
{
    const char reference[] = {5, 6, 7};
    Write exact;
    exact.setDebug("three", reference, 3);
    // The copy takes the reference but none of the later bytes. So `exact` matches all 3 bytes,
    // while `shorter` stops at 2 and fails only the final length check, named 'size'.
    Write shorter(exact);
    testing::internal::CaptureStderr();
    for (char byte : reference)
        exact.add1("byte", static_cast<unsigned char>(byte));
    EXPECT_EQ(generated(exact), (Bytes{5, 6, 7}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    shorter.add1("byte", 5);
    shorter.add1("byte", 6);
    testing::internal::CaptureStderr();
    EXPECT_EQ(genError(shorter), "debug three");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "debug three - is     2, should be     3  'size'\n");
}

TEST(Write, uncomparedAdditionsNeverReport)
{
    const char reference[] = {0, 0, 0, 0, 0, 0, 0, 0};
    Write other;
    other.add2("x", 0xFFFF);
    Write write;
    write.setDebug("quiet", reference, 8);
    testing::internal::CaptureStderr();
    // None of these reports. The flag field is added with comparison turned off, raw bytes and
    // added writers are not compared, and the zero fields match the zero reference, for 1 + 2 + 2
    // + 1 + 2 = 8 bytes.
    write.add1("flag", 9, false);
    write.add(text("ab").data(), 2);
    write.add(other);
    write.add1("zero", 0);
    write.add2("zero", 0);
    EXPECT_EQ(generated(write).size(), 8u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Write, aFieldReachingPastTheReferenceIsLeftToTheLengthCheck)
{
    std::unique_ptr<char[]> reference(new char[3]{1, 2, 3});
    Write write;
    write.setDebug("short", reference.get(), 3);
    testing::internal::CaptureStderr();
    // "head" writes 01 02, matching the reference. The 4-byte "tail" at offset 2 would run past
    // the 3-byte reference, so it is not compared field by field, and only the length, 6 against
    // 3, is reported.
    write.add2("head", 0x0201);
    write.add4("tail", 0x77777777);
    EXPECT_EQ(genError(write), "debug short");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "debug short - is     6, should be     3  'size'\n");
}

TEST(Write, aMismatchOutlivesClearAndIsTakenOverByCopies)
{
    const char reference[] = {1};
    Write write;
    write.setDebug("once", reference, 1);
    testing::internal::CaptureStderr();
    // The mismatch on "a" is remembered: clearing the bytes and then adding the matching value
    // does not reset it, and a copy keeps it too.
    write.add1("a", 2);
    write.clear();
    EXPECT_EQ(write.size(), 0u);
    write.add1("a", 1);
    Write copy(write);
    EXPECT_EQ(genError(write), "debug once");
    EXPECT_EQ(genError(copy), "debug once");
    testing::internal::GetCapturedStderr();
}

TEST(Write, addingAWriterThatRecordedADifferenceAppendsNothing)
{
    const char reference[] = {1};
    Write other;
    other.setDebug("inner", reference, 1);
    Write write;
    testing::internal::CaptureStderr();
    other.add1("a", 2);
    // Adding a writer that holds a difference throws before anything is appended.
    EXPECT_THROW(write.add(other), std::runtime_error);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(write.size(), 0u);
}

TEST(Write, genContentChecksThatTheBytesComeBackAsTheirType)
{
    Write write;
    // genContent checks the generated bytes parse as the asked type. Empty bytes are valid EMPTY
    // content but not TEXT, which needs at least its 4-byte header.
    std::unique_ptr<Content> empty(Content::AbstractContent::genContent(write, Content::EMPTY));
    EXPECT_EQ(empty->type(), Content::EMPTY);
    EXPECT_EQ(empty->size(), 0u);
    try {
        std::unique_ptr<Content> text(Content::AbstractContent::genContent(write, Content::TEXT));
        ADD_FAILURE() << "an empty entry passed as text";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "bug in text creation, sorry");
    }
}

TEST(SafeWrite, theBytesAreWrittenExactlyAndReplaceALongerFile)
{
    TempDir dir;
    std::string path = dir.file("out");
    writeFile(path, Bytes(100, 'x'));
    // CR, LF and zero bytes must come back unchanged. The 100-byte old file must shrink to 6
    // bytes, and no other file may remain in the folder.
    Bytes bytes{'a', 0x0A, 0x0D, 0, 0x0D, 0x0A};
    EXPECT_EQ(writeError(path, bytes), "no error");
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"out"});

    Write write;
    // The member write stores what gen produces, here 0x0A0D as 0D 0A.
    write.add2("x", 0x0A0D);
    write.write(path);
    EXPECT_EQ(readFile(path), (Bytes{0x0D, 0x0A}));
}

TEST(SafeWrite, aFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    TempDir dir;
    std::string path = dir.file("old");
    Bytes old = text("the old bytes");
    writeFile(path, old);
    Bytes large(64 * 1024, 'n');
    {
        // Under a 4096-byte file size limit, the 64 KiB write fails. The old file and the folder
        // listing must be unchanged.
        FileSizeLimit limit(4096);
        EXPECT_EQ(writeError(path, large), "could not write to " + path + " (file too large)");
    }
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"old"});
}

TEST(SafeWrite, aMissingFolderOrAFolderInTheWayIsReported)
{
    TempDir dir;
    std::string missing = dir.file("missing/out");
    // The missing folder is reported, not created. A folder at the path is refused and stays
    // empty.
    EXPECT_EQ(writeError(missing, text("x")), "could not write to " + missing + " (no such file or directory)");
    EXPECT_FALSE(exists(dir.file("missing")));

    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_EQ(writeError(dir.file("folder"), text("x")),
              "could not write to " + dir.file("folder") + " (it is a folder)");
    EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"folder"});
    EXPECT_TRUE(listFolder(dir.file("folder")).empty());
}

TEST(SafeWrite, aReadOnlyFolderIsReported)
{
    // The super-user ignores folder permissions, so the refusal could not be seen.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    TempDir dir;
    std::string path = dir.file("old");
    writeFile(path, text("old"));
    // Mode 0500 leaves the folder readable but not writable. Write access is restored afterwards
    // so the file can be checked and the folder removed.
    chmod(dir.path().c_str(), 0500);
    EXPECT_EQ(writeError(path, text("new")), "could not write to " + path + " (permission denied)");
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(readFile(path), text("old"));
    EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"old"});
}

TEST(SafeWrite, aReplacedFileKeepsItsPermissionsAndANewFileFollowsTheUmask)
{
    TempDir dir;
    std::string path = dir.file("kept");
    writeFile(path, text("old"));
    // Replacing an existing file keeps its mode 0640.
    chmod(path.c_str(), 0640);
    Write::write(path, "new", 3);
    EXPECT_EQ(modeOf(path), 0640u);

    // Umask 0027 clears group write and every bit for others, so the new file is expected at 0640.
    // The old mask is restored straight after.
    mode_t mask = umask(0027);
    Write::write(dir.file("fresh"), "new", 3);
    umask(mask);
    EXPECT_EQ(modeOf(dir.file("fresh")), 0640u);
}

TEST(SafeWrite, writingThroughALinkReplacesTheLinkedFileAndKeepsTheLink)
{
    TempDir dir;
    writeFile(dir.file("target"), text("old"));
    // A relative link: the write must replace the target's bytes and leave the link in place.
    std::filesystem::create_symlink("target", dir.file("link"));
    Write::write(dir.file("link"), "new", 3);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
    EXPECT_EQ(readFile(dir.file("target")), text("new"));
}
