// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace tazek::Test {
namespace {

// Never called without arguments or with a single non-option: that opens the window.
Run tool(const std::vector<std::string>& args)
{
    // Runs the built tool with exactly these arguments and returns its exit status, stdout and
    // stderr for the tests to compare.
    return run(TAZEK_TOOL_PATH, args);
}

// The exact expected help text for the documented commands, byte for byte, including the mixed
// "\r\n" and "\n" line ends and tabs. Any change to the tool's wording or spacing must be matched
// here.
const std::string HELP = "tazek-tool\tversion 20180527-dev\n"
                         "\r\n\t--create-cursor | -cc\r\n\r\n"
                         "\t\tSyntax: tazek-tool -cc TODO\r\n\r\n"
                         "\t\tTODO\r\n"
                         "\n\t\tExamples:\r\n\r\n"
                         "\t\t\ttazek-tool -cc TODO\r\n"
                         "\r\n"
                         "\r\n\t--create-lbx | -cl\r\n\r\n"
                         "\t\tSyntax: tazek-tool -cl <content> [content..] <outpath>\r\n\r\n"
                         "\t\tPack given files in a new lbx file.\r\n"
                         "\n\t\tExamples:\r\n\r\n"
                         "\t\t\ttazek-tool -cl first.bin second.bin last.bin -o new.lbx\r\n"
                         "\r\n"
                         "\r\n\t--create-graphic | -cg\r\n\r\n"
                         "\t\tSyntax: tazek-tool -cg TODO\r\n\r\n"
                         "\t\tTODO\r\n"
                         "\n\t\tExamples:\r\n\r\n"
                         "\t\t\ttazek-tool -cg TODO\r\n"
                         "\r\n"
                         "\r\n\t--extract-binary | -xb\r\n\r\n"
                         "\t\tSyntax: tazek-tool -xb <path/to/some.lbx> <nr> <outpath>\r\n\r\n"
                         "\t\tExtract binary data from a lbx file.\r\n"
                         "\n\t\tExamples:\r\n\r\n"
                         "\t\t\ttazek-tool -xb MAINMENU.LBX 0 -o mm0.bin\r\n"
                         "\r\n"
                         "\r\n\t--extract-cursor | -xc\r\n\r\n"
                         "\t\tSyntax: tazek-tool -xc <cursor> [index] [palette] <outpath>\r\n\r\n"
                         "\t\tExtract cursor images. Output is a sprite with all 20 cursors or an image if you "
                         "specify an index.\r\n"
                         "\n\t\tExamples:\r\n\r\n"
                         "\t\t\ttazek-tool -xc TODO\r\n"
                         "\r\n"
                         "\r\n\t--extract-font | -xf\r\n\r\n"
                         "\t\tSyntax: tazek-tool -xf <font> <index> [char index] <palette> <outpath>\r\n\r\n"
                         "\t\tExtract font image.\r\n"
                         "\n\t\tExamples:\r\n\r\n"
                         "\t\t\ttazek-tool -xf TODO\r\n"
                         "\r\n"
                         "\r\n\t--extract-graphic | -xg\r\n\r\n"
                         "\t\tSyntax: tazek-tool -xg TODO\r\n\r\n"
                         "\t\tExtract graphic.\r\n"
                         "\t\tIf the graphic has multiple frames the output will be a sprite. You can also extract "
                         "single frames by specifying frame index.\r\n"
                         "\n\t\tExamples:\r\n\r\n"
                         "\t\t\ttazek-tool -xg TODO\r\n"
                         "\r\n"
                         "\r\n\t--extract-palette | -xp\r\n\r\n"
                         "\t\tSyntax: tazek-tool -xp <palette> <output>\r\n\r\n"
                         "\t\tExtract palette to gpl file.\r\n"
                         "\n\t\tExamples:\r\n\r\n"
                         "\t\t\ttazek-tool -xp fonts6.m2p fonts6.gpl\r\n"
                         "\t\t\ttazek-tool -xp mainmenu1.p2g mainmenu1.gpl\r\n"
                         "\t\t\ttazek-tool -xp fonts6.m2p mainmenu1.p2g fonts6-mainmenu1.gpl\r\n"
                         "\r\n"
                         "\r\n\t--list | -l\r\n\r\n"
                         "\t\tSyntax: tazek-tool -l <path/to/some.lbx> [size]\r\n\r\n"
                         "\t\tPrint list of contents or number of files contained in a lbx file.\r\n"
                         "\n\t\tExamples:\r\n\r\n"
                         "\t\t\ttazek-tool -l MAINMENU.LBX\r\n"
                         "\t\t\ttazek-tool -l MAINMENU.LBX size\r\n"
                         "\r\n"
                         "\r\n\t--info | -i\r\n\r\n"
                         "\t\tSyntax: tazek-tool -i <path> [index]\r\n\r\n"
                         "\t\tPrint information about a content file.\r\n"
                         "\n\t\tExamples:\r\n\r\n"
                         "\t\t\ttazek-tool -i mm0.bin\r\n"
                         "\t\t\ttazek-tool -i MAINMENU.LBX 0\r\n"
                         "\r\n"
                         "\r\n\t--magic-graphic | -mg\r\n\r\n"
                         "\t\tSyntax: tazek-tool -mg <NAME.LBX> <index>\r\n\r\n"
                         "\t\tPrint graphics using specified palette.\r\n"
                         "\t\tTake all magic functions with a grain of salt...\r\n"
                         "\n\t\tExamples:\r\n\r\n"
                         "\t\t\ttazek-tool -mg FONTS.LBX 1\r\n"
                         "\r\n"
                         "\r\n\t--type | -t\r\n\r\n"
                         "\t\tSyntax: tazek-tool -t <path> [index]\r\n\r\n"
                         "\t\tPrint type of a content file.\r\n"
                         "\n\t\tExamples:\r\n\r\n"
                         "\t\t\ttazek-tool -t mm0.bin\r\n"
                         "\t\t\ttazek-tool -t MAINMENU.LBX 0\r\n"
                         "\r\n"
                         "\r\n\t--version | -v\r\n\r\n"
                         "\t\tPrint version.\r\n"
                         "\r\n";

// The rows of the commands added after the documented ones.
const std::string ADDED_HELP =
    "\r\n\t--extract-animation | -xa\r\n\r\n"
    "\t\tSyntax: tazek-tool -xa <graphic> [palette] <outpath>\r\n\r\n"
    "\t\tExtract an animated graphic to an animated gif, ten frames a second.\r\n"
    "\t\tIndices and transparency are kept; a looping animation repeats from its first frame.\r\n"
    "\n\t\tExamples:\r\n\r\n"
    "\t\t\ttazek-tool -xa MAINMENU.LBX 0 -o mainmenu0.gif\r\n"
    "\t\t\ttazek-tool -xa ships.lbx 3 fonts.m2p -o ship.gif\r\n"
    "\r\n";

// Help prints the same text whether given as -h or --help, and any arguments after the option,
// even other options or nonexistent files, are ignored rather than run or reported.
TEST(Dispatcher, helpPrintsEveryDocumentedCommandAndIgnoresWhatFollows)
{
    // Pins the constant's own length at 2427 characters, so an accidental edit to HELP is caught
    // before it is compared with the tool's output.
    ASSERT_EQ(HELP.size(), 2427u);
    // The output of a bare -h is the reference that every other variant must reproduce exactly.
    const std::string full = tool({"-h"}).out;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"-h", "-l"}, {"--help", "no", "such", "file"}}) {
        const auto r = tool(args);
        // Streaming args.size() tells the failing variant apart: 1 for a bare option, 2 for "-h
        // -l", 4 for the trailing words.
        EXPECT_EQ(r.status, 0) << args.size();
        EXPECT_EQ(r.out, full);
        EXPECT_EQ(r.err, "");
    }
    // The added commands follow the first fourteen, whose text stays as it was.
    EXPECT_EQ(full.substr(0, HELP.size()), HELP);
    // The help text must end in a newline so the shell prompt starts on its own line.
    EXPECT_EQ(full.back(), '\n');
}

// The newer commands appear after the fixed text, and in this order.
TEST(Dispatcher, HelpListsTheAddedCommandsAfterTheFirstFourteen)
{
    // The search starts after HELP.size() characters, so only text appended after the documented
    // block is checked.
    const std::string added = tool({"-h"}).out.substr(HELP.size());
    size_t last = 0;
    // Each block includes its leading "\r\n\t" and trailing "\r\n", so it only matches a command
    // heading. A short option quoted inside another command's examples does not match.
    for (const char* block :
         {"\r\n\t--extract-sheets | -xs\r\n", "\r\n\t--create-font | -cf\r\n", "\r\n\t--render-text | -rt\r\n",
          "\r\n\t--extract-text | -xt\r\n", "\r\n\t--import-text | -it\r\n", "\r\n\t--extract-records | -xr\r\n",
          "\r\n\t--import-records | -ir\r\n", "\r\n\t--extract-sound | -xw\r\n", "\r\n\t--replace-sound | -rs\r\n",
          "\r\n\t--extract-animation | -xa\r\n", "\r\n\t--export | -ex\r\n", "\r\n\t--rebuild | -rb\r\n"}) {
        const size_t at = added.find(block);
        EXPECT_NE(at, std::string::npos) << block;
        // Each heading must start at or after the previous one, which fixes their relative order.
        // Requiring only "at or after" lets the search run over one string in a single pass.
        EXPECT_GE(at, last) << block;
        last = at;
    }
}

// The debug command stays out of the --help text.
TEST(Dispatcher, helpLeavesOutTheUndocumentedDebugCommand)
{
    EXPECT_EQ(tool({"--help"}).out.find("create-debug"), std::string::npos);
}

// The debug command is still dispatched. Exit status 1 shows it failed on its own terms, while the
// missing "valid function parameter" text shows the dispatcher did not reject the option itself.
TEST(Dispatcher, undocumentedDebugCommandStillRuns)
{
    const auto r = tool({"--create-debug"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("valid function parameter"), std::string::npos) << r.err;
}

// -v and --version print only the version and a newline on stdout, with status 0 and empty stderr,
// and ignore anything after them, including further option-like words.
TEST(Dispatcher, versionIgnoresFurtherArguments)
{
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-v"}, {"--version"}, {"--version", "x", "-y"}}) {
        const auto r = tool(args);
        EXPECT_EQ(r.status, 0);
        // The expected text is just the version followed by a newline, without the tool name that
        // heads the help text.
        EXPECT_EQ(r.out, "20180527-dev\n");
        EXPECT_EQ(r.err, "");
    }
}

// The first argument must match an option name exactly. An empty string, an unknown option, wrong
// case ("--LIST", "-L"), a prefix ("--lis"), joined short flags ("-lv"), an attached value
// ("-l=a"), two plain words, or an empty word followed by -v are all rejected. Each exits 1 with
// nothing on stdout and a message quoting that first argument.
TEST(Dispatcher, anythingButAnExactOptionIsAnInvalidFirstArgument)
{
    // The tail of the message, after the quoted argument. For {"-x"} the full stderr is "error:
    // invalid argument '-x" followed by this text.
    const std::string expected = "', expected valid function parameter, use --help for command line options\n";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {""}, {"-x"}, {"--LIST"}, {"-L"}, {"--lis"}, {"-lv"}, {"-l=a"}, {"dir", "other"}, {"", "-v"}}) {
        const auto r = tool(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "error: invalid argument '" + args[0] + expected);
    }
}

} // namespace
} // namespace tazek::Test
