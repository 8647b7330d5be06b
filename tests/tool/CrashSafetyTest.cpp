// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/FileSizeLimit.h"
#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace tazek::Test {
namespace {

// Every fifth pixel of each cursor image gets index 0; the others get 1 to 255, varying by image
// and position.
uint8_t cursorIndex(unsigned int image, unsigned int k)
{
    return k % 5 == 0 ? 0 : static_cast<uint8_t>((image + k) % 255 + 1);
}

// Index p is (p * 31 + seed) % 256, so two seeds give two different frames of the same size.
std::vector<uint8_t> pattern(unsigned int pixels, unsigned int seed)
{
    std::vector<uint8_t> indices(pixels);
    for (unsigned int p = 0; p < pixels; ++p)
        indices[p] = static_cast<uint8_t>((p * 31 + seed) % 256);
    return indices;
}

// A finished run of the tool; the fixture's own Run is gtest's.
using Result = Run;

// A command of the tool whose output goes to the path after "-o".
struct Command
{
    // `name` only labels traces; `args` lacks the output option, which runTo appends; `out` is the
    // output file's name inside the temporary folder.
    const char* name;
    std::vector<std::string> args;
    const char* out;
};

class CrashSafety : public ::testing::Test
{
protected:
    CrashSafety()
    {
        // The graphic is 40 x 30, so each of its two frames has 1200 indices, and entry 1 of the
        // archive is a cursor set that the -xb and -xp commands take.
        writeFile(file("cursor.bin"), cursorSet(palette, cursorIndex));
        writeFile(file("graphic.bin"), rawGraphic(40, 30, {pattern(1200, 0), pattern(1200, 7)}, palette, 0, 256));
        writeFile(file("game.lbx"), archive({text("notes"), cursorSet(palette, cursorIndex), text("last")}));
    }

    std::string file(const std::string& name) const { return dir.file(name); }

    std::vector<Command> commands() const
    {
        return {
            {"-cl", {"-cl", file("graphic.bin"), file("game.lbx"), "1", file("cursor.bin")}, "out.lbx"},
            {"-cg", {"-cg", "clear", "-p", file("cursor.bin"), "-g", file("graphic.bin")}, "out.bin"},
            {"-cd", {"-cd", file("graphic.bin")}, "out.bin"},
            {"-xb", {"-xb", file("game.lbx"), "1"}, "out.bin"},
            {"-xp", {"-xp", file("game.lbx"), "1"}, "out.gpl"},
            {"-xg", {"-xg", file("graphic.bin")}, "out.png"},
            {"-xc", {"-xc", file("cursor.bin")}, "out.png"},
        };
    }

    // Appends "-o" and the given path to the command's words and runs the tool to the end.
    Result runTo(const Command& command, const std::string& out) const
    {
        std::vector<std::string> args = command.args;
        args.insert(args.end(), {"-o", out});
        return tool(args);
    }

    TempDir dir;
    const Palette palette = distinctPalette();
    // Every failed run must leave the output path holding exactly these bytes.
    const Bytes old = text("the old output, which a failed command must leave as it was");
};

TEST_F(CrashSafety, aCommandWhoseWriteFailsAnywhereLeavesTheOldOutputAndNoTemporaryFile)
{
    for (const Command& command : commands()) {
        SCOPED_TRACE(command.name);
        const std::string out = file(command.out);
        // A first run to another path measures the full size of the command's output, so the
        // limits below can fall inside it.
        const std::string complete = file(std::string("complete-") + command.out);
        const Result done = runTo(command, complete);
        ASSERT_EQ(done.status, 0) << done.err;
        const rlim_t size = readFile(complete).size();
        // The complete output is removed so that it is absent from the `before` listing.
        std::remove(complete.c_str());
        writeFile(out, old);
        const std::vector<std::string> before = listFolder(dir.path());
        // Each limit is below the full size, from no bytes to one byte short, so every run has to
        // fail while writing.
        for (rlim_t limit : {rlim_t(0), rlim_t(1), size / 2, size - 1}) {
            SCOPED_TRACE("writes fail after " + std::to_string(limit) + " of " + std::to_string(size) + " bytes");
            Result failed;
            {
                // The lowered limit lives only in this block, so only the tool run sees it and the
                // file operations of the test do not.
                FileSizeLimit lowered(limit);
                failed = runTo(command, out);
            }
            EXPECT_EQ(failed.status, 1);
            EXPECT_NE(failed.err.find("error: could not write to "), std::string::npos) << failed.err;
            EXPECT_EQ(readFile(out), old);
            // An unchanged listing shows that the failed run left no temporary file beside the
            // output.
            EXPECT_EQ(listFolder(dir.path()), before);
        }
        std::remove(out.c_str());
    }
}

// An archive of two 2 MB entries over an older one: ended at any moment, the path holds one of the
// two complete archives. An interrupt (SIGINT, SIGTERM) leaves no temporary file either; neither does
// a kill, but for the instant between naming the complete file and renaming it over the archive.
TEST_F(CrashSafety, anEndedArchiveCreationLeavesTheOldOrTheNewArchiveComplete)
{
    // 2 << 20 is 2 MiB per entry, which makes writing the archive last long enough to be
    // interrupted partway.
    writeFile(file("big1.bin"), Bytes(2 << 20, 'a'));
    writeFile(file("big2.bin"), Bytes(2 << 20, 'b'));
    const Command command{"-cl", {"-cl", file("big1.bin"), file("big2.bin"), file("game.lbx"), "0"}, "game.lbx"};
    const Bytes before = readFile(file("game.lbx"));

    const auto begin = std::chrono::steady_clock::now();
    // One full run to another path times the command and gives `after`, the complete new archive,
    // which is then removed so `names` lists only the inputs.
    ASSERT_EQ(runTo(command, file("new.lbx")).status, 0);
    const auto duration = std::chrono::steady_clock::now() - begin;
    const Bytes after = readFile(file("new.lbx"));
    std::remove(file("new.lbx").c_str());
    const std::vector<std::string> names = listFolder(dir.path());

    const unsigned int seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Moments run up to 6/5 of the measured duration, so some signals arrive after the tool has
    // already finished; the seed in the trace makes a failing series reproducible.
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count() * 6 / 5);
    std::vector<std::string> args = command.args;
    args.insert(args.end(), {"-o", file("game.lbx")});
    for (int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        int oldKept = 0;
        int newWritten = 0;
        for (int attempt = 0; attempt < 30; ++attempt) {
            // The old archive is restored before each attempt, because a previous attempt may
            // already have replaced it.
            writeFile(file("game.lbx"), before);
            const pid_t pid = startTool(args);
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            kill(pid, signal);
            int status = 0;
            // Waiting until the child is gone ensures that the file is read only after the tool
            // can no longer change it.
            waitpid(pid, &status, 0);
            const Bytes now = readFile(file("game.lbx"));
            ASSERT_TRUE(now == before || now == after) << "attempt " << attempt << " left " << now.size() << " bytes";
            // After SIGKILL the listing is not compared, because a kill can land between writing
            // the complete file and renaming it.
            if (signal != SIGKILL) {
                ASSERT_EQ(listFolder(dir.path()), names) << "attempt " << attempt;
            }
            (now == before ? oldKept : newWritten)++;
        }
        // The counts go into the test report to show how often each outcome occurred.
        RecordProperty(std::string("oldKept ") + strsignal(signal), oldKept);
        RecordProperty(std::string("newWritten ") + strsignal(signal), newWritten);
    }
}

} // namespace
} // namespace tazek::Test
