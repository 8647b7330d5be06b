// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/OutputFile.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using tazek::Lbx::OutputFile;
using namespace tazek::Test;

namespace {

// The two contents differ in both text and length, so a check can tell whether a write landed and
// whether the old bytes are still there.
const Bytes fresh = text("the new bytes");
const Bytes old = text("old");

std::string writeError(const std::string& path)
{
    // messageOf yields "no error" when the write returns normally, and the thrown message
    // otherwise.
    return messageOf([&] { OutputFile::write(path, fresh.data(), fresh.size()); });
}

// Uses lstat so that a symbolic link is reported as a link and not as the file it names. The
// struct is zeroed first, so a missing path gives st_mode 0 and every S_IS check on it is false.
struct stat statOf(const std::string& path)
{
    struct stat info = {};
    lstat(path.c_str(), &info);
    return info;
}

bool isRoot()
{
    return geteuid() == 0;
}

} // namespace

// Each kind of target that is not a plain file: what is written, and what the folder holds after.
TEST(OutputFile, targetsThatAreNoPlainFileAreWrittenInPlaceOrRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(const TempDir&)> make;
        // Comparing this string against writeError covers both success and each refusal message
        // with a single check.
        const char* error; // "no error" when the write succeeds
        std::function<void(const TempDir&)> check;
    };
    const Case cases[] = {
        {"a live link: the file it names is replaced and the link stays",
         [](const TempDir& dir) {
             writeFile(dir.file("file"), old);
             // The link target is relative, so it resolves to the file inside the same temporary
             // folder.
             std::filesystem::create_symlink("file", dir.file("target"));
         },
         "no error",
         [](const TempDir& dir) {
             EXPECT_TRUE(S_ISLNK(statOf(dir.file("target")).st_mode));
             EXPECT_EQ(readFile(dir.file("file")), fresh);
         }},
        {"a dangling link: refused, and nothing is created where it points",
         [](const TempDir& dir) { std::filesystem::create_symlink("nowhere", dir.file("target")); },
         "it is a dangling symbolic link",
         [](const TempDir& dir) {
             EXPECT_TRUE(S_ISLNK(statOf(dir.file("target")).st_mode));
             EXPECT_FALSE(exists(dir.file("nowhere")));
         }},
        {"a hard link: written in place, so every name sees the new bytes",
         [](const TempDir& dir) {
             writeFile(dir.file("target"), old);
             // A second name for the same inode; if the writer replaced the target by renaming a
             // new file over it, "other" would keep the old bytes.
             link(dir.file("target").c_str(), dir.file("other").c_str());
         },
         "no error",
         [](const TempDir& dir) {
             EXPECT_EQ(readFile(dir.file("other")), fresh);
             // An equal inode number shows that the target was rewritten in place and not swapped
             // for a new file.
             EXPECT_EQ(statOf(dir.file("other")).st_ino, statOf(dir.file("target")).st_ino);
         }},
        {"a read-only file: refused, even for the super-user",
         [](const TempDir& dir) {
             writeFile(dir.file("target"), old);
             // Mode 0444 removes every write bit, yet the super-user could still open such a file,
             // so the refusal cannot depend on open failing.
             chmod(dir.file("target").c_str(), 0444);
         },
         "it is read-only", [](const TempDir& dir) { EXPECT_EQ(readFile(dir.file("target")), old); }},
        {"a folder: refused", [](const TempDir& dir) { mkdir(dir.file("target").c_str(), 0755); }, "it is a folder",
         [](const TempDir& dir) { EXPECT_TRUE(S_ISDIR(statOf(dir.file("target")).st_mode)); }},
        {"a pipe that nobody reads: refused at once instead of waiting",
         [](const TempDir& dir) { mkfifo(dir.file("target").c_str(), 0644); }, "no program reads from the pipe",
         [](const TempDir& dir) { EXPECT_TRUE(S_ISFIFO(statOf(dir.file("target")).st_mode)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own fresh folder, so nothing left by one case can affect the next.
        TempDir dir;
        c.make(dir);
        // The listing is taken before the write and compared after it, which catches a temporary
        // file left behind by a refused or successful write.
        const std::vector<std::string> names = listFolder(dir.path());
        EXPECT_EQ(writeError(dir.file("target")), c.error);
        c.check(dir);
        EXPECT_EQ(listFolder(dir.path()), names) << "a temporary file is left";
    }
}

TEST(OutputFile, aPipeWithAReaderGetsTheBytes)
{
    TempDir dir;
    const std::string path = dir.file("pipe");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    Bytes got;
    // readFile blocks until the writer closes its end, so the thread ends only after the whole
    // write.
    std::thread reader([&] { got = readFile(path); });
    // The reader may not have opened its end yet; the writer refuses until it has.
    std::string error;
    // Up to 500 tries, 2 ms apart, give the reader roughly a second to open the pipe before the
    // test gives up.
    for (int attempt = 0; attempt < 500; ++attempt) {
        error = writeError(path);
        if (error == "no error")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The join comes before the checks so that got is no longer being written by the reader thread
    // when it is compared.
    reader.join();
    EXPECT_EQ(error, "no error");
    EXPECT_EQ(got, fresh);
}

TEST(OutputFile, aDeviceNodeStaysADevice)
{
    if (!isRoot())
        GTEST_SKIP() << "only the super-user can make device nodes";
    TempDir dir;
    const std::string path = dir.file("null");
    // A character device node: the write must go through to the device, and afterwards the folder
    // must still hold only that node, with no plain file in its place.
    ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    EXPECT_EQ(writeError(path), "no error");
    EXPECT_TRUE(S_ISCHR(statOf(path).st_mode));
    EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"null"});
}

TEST(OutputFile, aReplacedFileKeepsItsOwnerAndItsMode)
{
    if (!isRoot())
        GTEST_SKIP() << "only the super-user can give a file to someone else";
    TempDir dir;
    const std::string path = dir.file("target");
    writeFile(path, old);
    // Only the super-user may give a file to an owner and group other than its own, hence the skip
    // above.
    ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
    ASSERT_EQ(chmod(path.c_str(), 02640), 0);
    EXPECT_EQ(writeError(path), "no error");
    const struct stat info = statOf(path);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
    // Masking with 07777 keeps the permission bits and the setgid bit set above while dropping the
    // file-type bits, so a replaced file must keep setgid as well.
    EXPECT_EQ(info.st_mode & 07777, 02640u);
    EXPECT_EQ(readFile(path), fresh);
}
