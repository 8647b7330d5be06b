// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/Args.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tazek::Tool {
namespace {

// The parsers read the global command line from the first argument after the command.
class Args : public ::testing::Test
{
protected:
    // Sets the global command line that the parsers read. `arg` holds the words and `ac` is the
    // cursor at the next word to parse. `oc` indexes the word named in "too few/too many arguments
    // for" messages. The defaults start parsing right after the command word at index 1 and name
    // that command in complaints.
    void command(std::vector<std::string> args, uint32_t cursor = 2, uint32_t option = 1)
    {
        arg = std::move(args);
        ac = cursor;
        oc = option;
    }

    // Turns a thrown std::runtime_error into its message so that each expectation compares plain
    // strings. A parser that does not throw yields "no failure", so a missing error shows as a
    // mismatch; other exception types still reach gtest.
    template <class F>
    static std::string failure(F parse)
    {
        try {
            parse();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no failure";
    }
};

TEST_F(Args, outputPathIsTheLastArgumentAfterEitherOption)
{
    for (const char* option : {"-o", "--out"}) {
        command({"tazek-tool", "-xb", option, "out dir/a.png"});
        EXPECT_EQ(parseOutpath(), "out dir/a.png");
        // The cursor ends at 4, one past the last of the four words, which shows that the option
        // and the path were both consumed.
        EXPECT_EQ(ac, 4u);
    }
}

TEST_F(Args, outputPathFailuresNameWhatWasExpected)
{
    struct Case
    {
        std::vector<std::string> args;
        uint32_t cursor;
        uint32_t option;
        std::string message;
    };
    // In the last case the cursor 6 sits on the trailing "-o" while option 4 points at "-p", so
    // the complaint names the palette option and not the command.
    const Case cases[] = {
        {{"tazek-tool", "-xb"}, 2, 1, "too few arguments for '-xb', expected -o or --out"},
        {{"tazek-tool", "-xb", "a.png"}, 2, 1, "invalid argument 'a.png', expected -o or --out"},
        {{"tazek-tool", "-xb", "-out", "a.png"}, 2, 1, "invalid argument '-out', expected -o or --out"},
        {{"tazek-tool", "--extract-binary", "-o"},
         2,
         1,
         "too few arguments for '--extract-binary', expected output path"},
        {{"tazek-tool", "-xb", "-o", "a.png", "b.png"},
         2,
         1,
         "too many arguments for '-xb', expected 'a.png' to be the last argument"},
        // after a palette option the complaint names that option
        {{"tazek-tool", "-xg", "a.lbx", "0", "-p", "a.gpl", "-o"},
         6,
         4,
         "too few arguments for '-p', expected output path"},
    };
    for (const Case& c : cases) {
        command(c.args, c.cursor, c.option);
        // Streaming the last word labels which case failed.
        EXPECT_EQ(failure(parseOutpath), c.message) << c.args.back();
    }
}

TEST_F(Args, sizeConsumesOnlyAnAcceptedNumber)
{
    // 4294967295 is the largest uint32_t, the upper edge the parser has to accept; the trailing
    // "7" shows that only one word is consumed, leaving the cursor at 4.
    command({"tazek-tool", "-i", "a.lbx", "4294967295", "7"}, 3);
    EXPECT_EQ(parseSize("index"), 4294967295u);
    EXPECT_EQ(ac, 4u);

    // Each text is rejected: not a digit, negative, one past the uint32_t range (4294967296),
    // empty, and a leading blank.
    for (const char* text : {"x", "-1", "4294967296", "", " 1"}) {
        command({"tazek-tool", "-i", "a.lbx", text}, 3);
        EXPECT_EQ(failure([] { parseSize("index for lbx file a.lbx"); }),
                  "invalid argument '" + std::string(text) + "', expected index for lbx file a.lbx");
        EXPECT_EQ(ac, 3u) << "a rejected number is not consumed";
    }

    // With the cursor already at the end, the message switches to "too few arguments" and names
    // '-i' through the default option index 1.
    command({"tazek-tool", "-i", "a.lbx"}, 3);
    EXPECT_EQ(failure([] { parseSize("index for lbx file a.lbx"); }),
              "too few arguments for '-i', expected index for lbx file a.lbx");
}

TEST_F(Args, endAcceptsOnlyAnExhaustedCommandLine)
{
    command({"tazek-tool", "-i", "a.bin"}, 3);
    EXPECT_NO_THROW(parseEnd());
    // The cursor 3 rests on "b.bin", and the message names 'a.bin', the word before the cursor, as
    // the one that should have been last.
    command({"tazek-tool", "-i", "a.bin", "b.bin"}, 3);
    EXPECT_EQ(failure(parseEnd), "too many arguments for '-i', expected 'a.bin' to be the last argument");
}

TEST_F(Args, archivePathIsRequiredBeforeAnyFileIsRead)
{
    command({"tazek-tool", "-xb"});
    EXPECT_EQ(failure(parseLbxContent), "too few arguments for '-xb', expected path to lbx file");
    EXPECT_EQ(failure(parseLbx), "too few arguments for '-xb', expected path to lbx file");
    EXPECT_EQ(failure(parseContent), "too few arguments for '-xb', expected path to binary content or lbx file");
}

TEST_F(Args, anEmptyArgumentIsANonOption)
{
    // Words are 0 tool, 1 -xg, 2 "", 3 -p, 4 x: at cursor 2 the empty word counts as a non-option,
    // at 3 "-p" is an option yet still an argument, and at 5 the cursor is past every word.
    command({"tazek-tool", "-xg", "", "-p", "x"});
    EXPECT_TRUE(nonOptionLeft());
    ac = 3;
    EXPECT_FALSE(nonOptionLeft());
    EXPECT_TRUE(argLeft());
    ac = 5;
    EXPECT_FALSE(nonOptionLeft());
    EXPECT_FALSE(argLeft());
}

} // namespace
} // namespace tazek::Tool
