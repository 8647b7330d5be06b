// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Fixtures.h"
#include "tests/support/Smacker.h"

#include <gtest/gtest.h>

namespace tazek::Test {
namespace {

// Runs the tool binary at the build-set path TAZEK_TOOL_PATH with these arguments and returns its
// exit status and captured stdout and stderr.
Run tool(const std::vector<std::string>& args)
{
    return run(TAZEK_TOOL_PATH, args);
}

// Entries whose type and description line do not depend on anything but their size.
Bytes unknown()
{
    // A five-byte text entry; every listing below shows it as type "unknown", size 5, with an
    // empty info column.
    return text("hello");
}

Bytes leader()
{
    // 3957 zero bytes, which the expected lines show listed as type "leader" with the info
    // "Leader".
    return Bytes(3957, 0);
}

// The part of a listing between the entry count and the dashed separator; each listing expectation
// splices it in right after " contains N".
const std::string HEADER = " files:\r\n\r\n   nr    type        size      info\r\n ";

// A success needs status 0, exactly this stdout and an empty stderr; stderr is streamed on a
// status mismatch, so a failure shows the tool's own message.
void expectOutput(const Run& r, const std::string& out)
{
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, "");
}

// A failure needs status 1, no stdout, and a stderr of exactly "error: ", the message and one
// newline.
void expectError(const Run& r, const std::string& message)
{
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "error: " + message + "\n");
}

class Inspect : public ::testing::Test
{
protected:
    // Writes the bytes under the fixture's temporary directory and returns the full path, so each
    // test puts its inputs on disk before it calls the tool.
    std::string file(const std::string& name, const Bytes& bytes) const
    {
        std::string path = dir.file(name);
        writeFile(path, bytes);
        return path;
    }

    TempDir dir;
};

TEST_F(Inspect, listOfAnEmptyArchiveHasOnlyTheHeaderAndAMinimalSeparator)
{
    const std::string plain = file("plain.lbx", archive({}));
    const std::string tagged = file("tagged.lbx", archive({}, true));
    // With no entries the separator is 30 dashes; the "~" after the quoted path marks the archive
    // built with the tag flag set.
    const std::string tail = " contains 0" + HEADER + std::string(30, '-') + "\r\n\n";
    expectOutput(tool({"-l", plain}), "File '" + plain + "'" + tail);
    expectOutput(tool({"--list", tagged}), "File '" + tagged + "'~" + tail);
    // "size" right after the path makes the tool print only the entry count.
    expectOutput(tool({"-l", plain, "size"}), "0\n");
}

TEST_F(Inspect, listShowsEachEntryLineAndASeparatorAsWideAsTheLongest)
{
    const std::string path = file("two.lbx", archive({unknown(), leader()}, true));
    // The path appears as typed, not normalised.
    const std::string typed = dir.path() + "/./two.lbx";
    // Only the argument right after the path picks the count, so "extra" first gives the full
    // listing, while the later call with "size" first prints just 2. The separator is 38 dashes,
    // the length of the leader line with its CRLF (5 + 10 + 11 + 10 + 2); the unknown line with
    // its CRLF is 32.
    expectOutput(tool({"-l", typed, "extra", "size"}), "File '" + typed + "'~ contains 2" + HEADER +
                                                           std::string(38, '-') + "\r\n" +
                                                           "    0   unknown          5    \r\n"
                                                           "    1    leader       3957    Leader\r\n"
                                                           "\n");
    expectOutput(tool({"-l", path, "size", "extra"}), "2\n");
}

TEST_F(Inspect, listMarksTheTagOnlyWhereTheHeaderHasRoomForIt)
{
    struct Case
    {
        unsigned int entries;
        bool tagged;
        bool marked;
    };
    // The "~" appears for tagged archives of 1 and 506 entries but not for 507 or 508, and never
    // for untagged ones; the count is checked for each case as well.
    for (Case c : {Case{1, false, false}, Case{1, true, true}, Case{506, true, true}, Case{507, true, false},
                   Case{508, true, false}, Case{508, false, false}, Case{509, false, false}}) {
        // Default entries are empty, and the listing shows them as type "empty" with size 0; only
        // the last one is the unknown entry, so the first and last listing lines are both known.
        std::vector<Bytes> entries(c.entries);
        entries.back() = unknown();
        const std::string path = file("many.lbx", archive(entries, c.tagged));
        const std::string count = std::to_string(c.entries);
        const std::string last = std::to_string(c.entries - 1);

        const auto r = tool({"-l", path});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string head = "File '" + path + "'" + (c.marked ? "~" : "") + " contains " + count + HEADER +
                                 std::string(32, '-') + "\r\n";
        EXPECT_EQ(r.out.substr(0, head.size()), head) << count;
        if (c.entries > 1) {
            EXPECT_EQ(r.out.substr(head.size(), 32), "    0     empty          0    \r\n");
        }
        // Pads the last index to three characters, and the two spaces added in the check below
        // make a five-wide column: for 1 entry "0" becomes "    0", for 508 entries "507" becomes
        // "  507".
        const std::string tail = std::string(3 - last.size(), ' ') + last + "   unknown          5    \r\n\n";
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size() - 2), "  " + tail) << count;
        // Every entry line is 32 bytes, and one final "\n" follows them; for 506 entries that is
        // the head plus 16192 + 1 bytes.
        EXPECT_EQ(r.out.size(), head.size() + 32 * c.entries + 1) << count;

        expectOutput(tool({"-l", path, "size"}), count + "\n");
    }
}

TEST_F(Inspect, listFailsOnADamagedArchiveEvenForTheCount)
{
    // 2047 zero bytes are refused as "too small", even when only the count is asked for.
    const std::string path = file("short.lbx", Bytes(2047, 0));
    expectError(tool({"-l", path, "size"}), "'" + path + "' is not a valid moo2 lbx file (too small)");
    expectError(tool({"-l"}), "too few arguments for '-l', expected path to lbx file");
}

TEST_F(Inspect, infoDescribesAnArchiveEntryOrALooseFile)
{
    const std::string lbx = file("a.lbx", archive({unknown(), leader()}));
    // The type column is right-aligned to seven characters, so "leader" has one leading space,
    // "unknown" none and "sound" two; an archive entry's line drops the index column.
    expectOutput(tool({"-i", lbx, "1"}), " leader       3957    Leader\n");
    expectOutput(tool({"--info", file("hello.bin", unknown())}), "unknown          5    \n");
    expectOutput(tool({"-i", file("wave.bin", wave(8))}), "  sound         52    22050 Hz, mono, 8-bit, 0.00 s\n");
}

TEST_F(Inspect, infoReportsEachArgumentError)
{
    const std::string lbx = file("a.lbx", archive({unknown()}));
    const std::string missing = dir.file("missing.lbx");
    expectError(tool({"-i"}), "too few arguments for '-i', expected path to binary content or lbx file");
    // An lbx path needs an index after it, while a loose file must be the last argument, so "0"
    // after b.bin is refused as one argument too many.
    expectError(tool({"-i", lbx}), "too few arguments for '-i', expected index for lbx file " + lbx);
    expectError(tool({"-i", lbx, "first"}), "invalid argument 'first', expected index for lbx file " + lbx);
    expectError(tool({"-i", lbx, "0", "x"}), "too many arguments for '-i', expected '0' to be the last argument");
    expectError(tool({"-i", file("b.bin", unknown()), "0"}),
                "too many arguments for '-i', expected '" + dir.file("b.bin") + "' to be the last argument");
    // The archive has only entry 0, so index 1 is refused.
    expectError(tool({"-i", lbx, "1"}), "invalid index '1' for " + lbx);
    expectError(tool({"-i", missing}), "could not open '" + missing + "'");
}

TEST_F(Inspect, typeNamesAnArchiveAloneOrTheEntryItPointsTo)
{
    const std::string lbx = file("a.lbx", archive({unknown(), leader(), wave(4)}));
    const std::string loose = file("wave.bin", wave(4));
    struct Case
    {
        std::vector<std::string> args;
        std::string type;
    };
    // Without an index an archive is typed "lbx", and "-x" after the path is ignored; after a
    // valid index, further words are ignored too. An empty file is typed "empty".
    for (const Case& c : {Case{{"-t", lbx}, "lbx"}, Case{{"-t", lbx, "-x"}, "lbx"}, Case{{"--type", lbx}, "lbx"},
                          Case{{"-t", lbx, "1"}, "leader"}, Case{{"-t", lbx, "2", "more", "args"}, "sound"},
                          Case{{"-t", loose}, "sound"}, Case{{"-t", file("hello.bin", unknown()), "-x"}, "unknown"},
                          Case{{"-t", file("empty.bin", {})}, "empty"}}) {
        expectOutput(tool(c.args), c.type + "\n");
    }
}

TEST_F(Inspect, typeReportsMissingAndInvalidArguments)
{
    const std::string lbx = file("a.lbx", archive({unknown()}));
    const std::string missing = dir.file("missing");
    expectError(tool({"-t"}), "too few arguments for '-t', expected path to binary content or lbx file");
    // Unlike "-x" in the cases above, a plain word after an lbx path must be an index, so "one" is
    // refused.
    expectError(tool({"-t", lbx, "one"}), "invalid argument 'one', expected index for lbx file " + lbx);
    expectError(tool({"-t", missing}), "could not open '" + missing + "'");
    // A missing file fails on opening before any index is looked at.
    expectError(tool({"-t", missing, "0"}), "could not open '" + missing + "'");
}

TEST_F(Inspect, magicGraphicAcceptsAnythingAndPrintsNothing)
{
    // -mg exits with status 0 and prints nothing, both bare and with arguments.
    expectOutput(tool({"-mg"}), "");
    expectOutput(tool({"--magic-graphic", "FONTS.LBX", "1", "-x"}), "");
}

TEST_F(Inspect, aVideoNamedLikeAnArchiveIsDescribedAsAVideo)
{
    const std::string film =
        file("INTRO.LBX", smackerHeader({480, 160, 3, -7692, 4, {22050 | SMK_PRESENT | SMK_COMPRESSED}}));
    // Three frames of 76.92 ms make 230.76 ms, printed as 0.23 s, and 1000 / 76.92 gives the 13.00
    // frames a second.
    const std::string facts = "480 x 160 shown 480 x 320, 3 frames of 76.92 ms (13.00 a second), 0.23 s, audio 0: "
                              "22050 Hz, mono, 8-bit, compressed";
    // The file is named like an archive, yet every inspecting command reports it as a video, and
    // -l prints a block of video facts in place of entries.
    expectOutput(tool({"-t", film}), "video\n");
    expectOutput(tool({"--type", film, "0"}), "video\n");
    expectOutput(tool({"-i", film}), "  video        119    " + facts + "\n");
    expectOutput(tool({"-l", film}), "File '" + film +
                                         "' is a video (SMK2, 119 bytes):\r\n\r\n"
                                         "  size        480 x 160 shown 480 x 320\r\n"
                                         "  frames      3 frames\r\n"
                                         "  frame time  76.92 ms (13.00 a second)\r\n"
                                         "  duration    0.23 s\r\n"
                                         "  audio 0     22050 Hz, mono, 8-bit, compressed\r\n\n");
}

TEST_F(Inspect, aVideoIsRefusedWhereAnArchiveIsNeededAndALyingOneIsNamed)
{
    const std::string film = file("INTRO.LBX", smackerHeader({}));
    // Commands that need archive entries refuse a video and name the kind of input they expected
    // instead.
    expectError(tool({"-l", film, "size"}), "'" + film + "' is a video: it holds no files to count");
    // -i takes the video as a loose file, so an index after it counts as one argument too many.
    expectError(tool({"-i", film, "0"}),
                "too many arguments for '-i', expected '" + film + "' to be the last argument");
    expectError(tool({"-xb", film, "0", "-o", dir.file("out")}), "'" + film + "' is a video, not a lbx file");
    expectError(tool({"-xg", film, "0", "-o", dir.file("out.png")}),
                "'" + film + "' is a video, not a lbx file or content file");
    expectError(tool({"-cl", film, "-o", dir.file("out.lbx")}),
                "'" + film + "' is a video, not a lbx file or content file");
    Bytes lying = smackerHeader({});
    // A changed header byte makes the header claim 604 bytes of tables and trees in a 119-byte
    // file; -i and -l check this and fail, while -t only names the type.
    lying[12] = 100;
    const std::string liar = file("LIAR.LBX", lying);
    expectError(tool({"-i", liar}),
                "'" + liar + "' is not a valid video (its frame tables and trees need 604 bytes, the file has 119)");
    expectError(tool({"-l", liar}),
                "'" + liar + "' is not a valid video (its frame tables and trees need 604 bytes, the file has 119)");
    expectOutput(tool({"-t", liar}), "video\n");
}

} // namespace
} // namespace tazek::Test
