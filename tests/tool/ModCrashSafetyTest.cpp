// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

namespace tazek::Test {
namespace {

const std::vector<std::string> names = {"A.LBX", "B.LBX", "C.LBX"};

// A Mersenne Twister seeded per entry gives reproducible noise; two 512 KiB noise entries make
// each archive about 1 MiB, so a kill can land in the middle of the writes.
Bytes noise(size_t size, unsigned int seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// A two-record text table of width 16 whose first string is the given one and whose second is
// "second".
Bytes table(const std::string& first)
{
    Bytes bytes;
    put2(bytes, 2);
    put2(bytes, 16);
    putText(bytes, first + std::string(16 - first.size(), '\0') + "second" + std::string(10, '\0'));
    return bytes;
}

// Three archives of a few megabytes; the mod changes entries of all three, a string and adds one.
class ModCrashSafety : public ::testing::Test
{
protected:
    // For each archive the modded copy changes the table's first string, replaces entry 1 with
    // other noise and adds a 4000-byte entry; the mod "big" is then made from the two folders.
    ModCrashSafety()
    {
        for (const char* folder : {"orig", "mod"})
            std::filesystem::create_directory(dir.file(folder));
        for (unsigned int k = 0; k < names.size(); ++k) {
            std::vector<Bytes> entries = {table("first"), noise(1 << 19, k), noise(1 << 19, k + 10)};
            writeFile(dir.file("orig/" + names[k]), archive(entries));
            entries[0] = table("FIRST");
            entries[1] = noise(1 << 19, k + 20);
            entries.push_back(noise(4000, k + 30));
            writeFile(dir.file("mod/" + names[k]), archive(entries));
        }
        EXPECT_EQ(tool({"-mm", dir.file("orig"), dir.file("mod"), "--id", "big", "-o", dir.file("big.zip")}).status, 0);
    }

    // Replaces the game folder with a recursive copy of `from`, so each attempt starts from the
    // same bytes.
    void reset(const std::string& from)
    {
        std::filesystem::remove_all(game);
        std::filesystem::copy(dir.file(from), game, std::filesystem::copy_options::recursive);
    }

    // Which of the two folders the game holds, once the next mod command has cleaned up.
    std::string state()
    {
        const tazek::Test::Run list = tool({"-lm", game});
        EXPECT_EQ(list.status, 0) << list.err;
        for (const char* folder : {"orig", "mod"}) {
            bool same = true;
            for (const std::string& name : names)
                same = same && readFile(game + "/" + name) == readFile(dir.file(folder) + "/" + name);
            // "before" needs orig's bytes, an empty mod list and exactly the three archive names
            // in the listing; "after" needs the modded bytes with 'big' listed first. Matching
            // bytes with any other listing is reported as a journal out of step.
            if (same)
                return folder == std::string("orig") && list.out == "no mods applied to '" + game + "'\n" &&
                               listFolder(game) == names
                           ? "before"
                       : folder == std::string("mod") && list.out.find("1. 'big'") == 0
                           ? "after"
                           : "journal out of step: " + list.out;
        }
        return "archives mixed";
    }

    std::chrono::microseconds timed(const std::vector<std::string>& args)
    {
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(tool(args).status, 0);
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    }

    // Kills `args` at random moments of its run: the game must then be in state `from` or `to`.
    void killAtRandom(const std::vector<std::string>& args, const std::string& start, const std::string& from,
                      const std::string& to)
    {
        reset(start);
        // Times one full run so that the kill moments can be drawn up to 6/5 of it; for a 500000
        // µs run the moments span 0 to 600000 µs, so some kills land after the run ends.
        const std::chrono::microseconds duration = timed(args);
        // The seed comes from the device, and the trace prints it so that a failing series of
        // kills can be repeated.
        const unsigned int seed = std::random_device()();
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::uniform_int_distribution<long long> moment(0, duration.count() * 6 / 5);
        std::map<std::string, int> seen;
        for (int attempt = 0; attempt < 20; ++attempt) {
            reset(start);
            // The tool is started without waiting for it; SIGKILL cannot be caught, and waitpid
            // reaps the process before the game's state is read.
            const pid_t pid = startTool(args);
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            const std::string now = state();
            // Stops at the first attempt that leaves any other state, naming that attempt.
            ASSERT_TRUE(now == from || now == to) << "attempt " << attempt << ": " << now;
            ++seen[now];
        }
        // Records how many kills left each state, showing whether the kills fell on both sides of
        // the switch.
        RecordProperty("kept " + from, seen[from]);
        RecordProperty("reached " + to, seen[to]);
    }

    TempDir dir;
    const std::string game = dir.file("game");
};

TEST_F(ModCrashSafety, aKilledApplyLeavesTheGameAsBeforeOrFullyModded)
{
    killAtRandom({"-am", dir.file("big.zip"), game}, "orig", "before", "after");
}

TEST_F(ModCrashSafety, aKilledRevertLeavesTheGameModdedOrAsBefore)
{
    reset("orig");
    // Applies the mod fully once and snapshots the result as "applied"; removing any earlier copy
    // first keeps stale files out of that snapshot.
    ASSERT_EQ(tool({"-am", dir.file("big.zip"), game}).status, 0);
    std::filesystem::remove_all(dir.file("applied"));
    std::filesystem::copy(game, dir.file("applied"), std::filesystem::copy_options::recursive);
    killAtRandom({"-rm", "big", game}, "applied", "after", "before");
}

} // namespace
} // namespace tazek::Test
