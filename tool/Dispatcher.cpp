// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/Dispatcher.h"
#include "tool/Version.h"

#include "tool/cli/ArchiveCommands.h"
#include "tool/cli/Args.h"
#include "tool/cli/FontCommands.h"
#include "tool/cli/InstallationCommands.h"
#include "tool/cli/ModCommands.h"
#include "tool/cli/PictureCommands.h"
#include "tool/cli/SoundCommands.h"
#include "tool/cli/TextCommands.h"
#include "tool/cli/TranslationCommands.h"
#include "tool/cli/VideoCommands.h"
#include "tool/gui/Gui.h"

#include <sstream>

namespace tazek::Tool {

namespace {

// One row of the command table: the options that select it in dispatch, the function it runs, and
// three help texts that block formats. Matching reads only the two option strings and the handler;
// the three texts are never parsed, so they cannot change what a handler accepts. An entry whose
// syntax, description and examples are all empty still runs when named but gets no help block. Row
// order decides the first match and the help order, so a later row sharing an option with an
// earlier one is never reached.
struct Command
{
    // Compared for exact equality with the first argument, leading dashes included, e.g. "--list";
    // it also appears in the heading of the help block.
    const char* longOption;
    // Matched the same way as longOption, and the option shown in the syntax and example lines,
    // e.g. "tazek-tool -l MAINMENU.LBX".
    const char* shortOption;
    // Called with no parameters once its option matches; it reads its own arguments from the
    // shared list starting at ac, which dispatch has already moved past the option, and the text
    // it returns is what dispatch returns for printing.
    std::string (*handler)();
    // Help only: each handler's own grammar decides what it accepts.
    const char* syntax;
    // May hold several lines separated by line feeds; block indents each with two tabs and ends it
    // with a carriage return and line feed, and an empty description adds no lines.
    const char* description;
    // One invocation per line, written without the program and option, which block puts in front
    // of each line; empty leaves out the Examples section.
    const char* examples;
};

// In the order in which they are matched and listed in the help.
const Command COMMANDS[] = {
    {"--create-cursor", "-cc", createCursor, "TODO", "TODO", "TODO"},
    {"--create-debug", "-cd", createDebug, "", "", ""},
    {"--create-lbx", "-cl", createLbx, "<content> [content..] <outpath>", "Pack given files in a new lbx file.",
     "first.bin second.bin last.bin -o new.lbx"},
    {"--create-graphic", "-cg", createGraphic, "TODO", "TODO", "TODO"},
    {"--extract-binary", "-xb", extractBinary, "<path/to/some.lbx> <nr> <outpath>",
     "Extract binary data from a lbx file.", "MAINMENU.LBX 0 -o mm0.bin"},
    {"--extract-cursor", "-xc", extractCursor, "<cursor> [index] [palette] <outpath>",
     "Extract cursor images. Output is a sprite with all 20 cursors or an image if you specify an index.\n", "TODO"},
    {"--extract-font", "-xf", extractFont, "<font> <index> [char index] <palette> <outpath>", "Extract font image.\n",
     "TODO"},
    {"--extract-graphic", "-xg", extractGraphic, "TODO",
     "Extract graphic.\nIf the graphic has multiple frames the output will be a sprite. You can also extract single "
     "frames by specifying frame index.",
     "TODO"},
    {"--extract-palette", "-xp", extractPalette, "<palette> <output>", "Extract palette to gpl file.",
     "fonts6.m2p fonts6.gpl\nmainmenu1.p2g mainmenu1.gpl\nfonts6.m2p mainmenu1.p2g fonts6-mainmenu1.gpl"},
    {"--list", "-l", list, "<path/to/some.lbx> [size]",
     "Print list of contents or number of files contained in a lbx file.", "MAINMENU.LBX\nMAINMENU.LBX size"},
    {"--info", "-i", info, "<path> [index]", "Print information about a content file.", "mm0.bin\nMAINMENU.LBX 0"},
    {"--magic-graphic", "-mg", magicGraphic, "<NAME.LBX> <index>",
     "Print graphics using specified palette.\nTake all magic functions with a grain of salt...", "FONTS.LBX 1"},
    {"--type", "-t", type, "<path> [index]", "Print type of a content file.", "mm0.bin\nMAINMENU.LBX 0"},
    {"--version", "-v", version, "", "Print version.", ""},
    {"--extract-sheets", "-xs", extractSheets, "<font> [style] <outpath>",
     "Extract the glyphs of all six styles of a font, or of one style, as character sheets: indexed PNG images\n"
     "whose pixel values are the shades, named after the output and written beside it. The output gets the\n"
     "metrics as JSON: heights, spacings, widths and which characters have glyph data.",
     "FONTS.LBX 0 -o fonts0.json\nFONTS.LBX 0 2 -o fonts0.json"},
    {"--create-font", "-cf", createFont, "<metrics> [font] <outpath>",
     "Build a font entry from character sheets and their metrics, as --extract-sheets writes them.\n"
     "Styles without a sheet take their glyphs from the font given.",
     "fonts0.json -o fonts0.bin\nfonts0.json FONTS.LBX 0 -o fonts0.bin"},
    {"--render-text", "-rt", renderText, "<font> <style> <text> [palette] [-c <colours>] <outpath>",
     "Draw a text in one style of a font and print its width in pixels as the game measures it.\n"
     "In the text \\n starts a new line and \\xHH stands for the character HH. Without a palette the shades\n"
     "are drawn in a built-in ramp; with one, -c names the colour set: 8 palette indices, or the first of 8.",
     "FONTS.LBX 0 2 \"Hello\" -o hello.png\nFONTS.LBX 0 2 \"Hello\" -p FONTS.LBX 1 -c 32 -o hello.png"},
    {"--extract-text", "-xt", extractText, "<path/to/some.lbx> [index] [encoding] <outpath>",
     "Export the strings of a text entry, or of all text entries, to an editable JSON file.\nMarkers and control "
     "codes are written as \\xNN; the encoding (latin1 unless given) reads the other bytes.",
     "ESTRINGS.LBX -o estrings.json\nESTRINGS.LBX 3 windows-1251 -o estrings3.json"},
    {"--import-text", "-it", importText, "<path/to/some.lbx> <file.json> [outpath]",
     "Put the strings of an edited JSON file back into their text entries.\nCount, width and every byte outside "
     "changed strings are kept; a string too long for its room is refused.",
     "ESTRINGS.LBX estrings.json\nESTRINGS.LBX estrings.json -o NEW.LBX"},
    {"--extract-records", "-xr", extractRecords, "<path/to/some.lbx> <index> [encoding] <outpath>",
     "Export a leader or race table to an editable JSON file with named fields.", "HERODATA.LBX 0 -o leaders.json"},
    {"--import-records", "-ir", importRecords, "<path/to/some.lbx> <file.json> [outpath]",
     "Put the records of an edited JSON file back into their leader or race table.\nEvery changed value is checked "
     "against its field.",
     "HERODATA.LBX leaders.json"},
    {"--extract-sound", "-xw", extractSound, "<path/to/some.lbx> [index] <outpath>",
     "Extract a sound as a wav file, or all sounds of a lbx file into a folder.\nFiles are named from the name table "
     "of SOUND.LBX where it applies.",
     "SOUND.LBX 3 -o click.wav\nSOUND.LBX -o sounds"},
    {"--replace-sound", "-rs", replaceSound, "<path/to/some.lbx> <index> <file.wav> [outpath]",
     "Replace a sound by a wav file of 8-bit PCM samples, mono or stereo, at 11025, 22050 or 44100 Hz.",
     "SOUND.LBX 3 click.wav"},
    {"--extract-animation", "-xa", extractAnimation, "<graphic> [palette] [--as-game] <outpath>",
     "Extract an animated graphic to an animated gif, ten frames a second.\nIndices and transparency are kept; a "
     "looping "
     "animation repeats from its first frame.\n--as-game composes the frames as the game does, glass in the nearest "
     "colours.",
     "MAINMENU.LBX 0 -o mainmenu0.gif\nships.lbx 3 fonts.m2p -o ship.gif"},
    {"--export", "-ex", exportAll, "<path/to/some.lbx or folder> [--frames [--as-game]] [--quiet] <outfolder>",
     "Export every entry of a lbx file or of all lbx files in a folder: graphics and cursors as indexed PNG\n"
     "sheets (--frames adds one PNG per frame, drawn as the game draws it with --as-game), cursor palettes\n"
     "as gpl files, anything else as binary, and a manifest.json per archive that --rebuild reads.",
     "MAINMENU.LBX -o mainmenu\n/path/to/game -o exported"},
    {"--rebuild", "-rb", rebuild, "<exported folder> [--quiet] <outfolder>",
     "Rebuild lbx files from a folder written by --export. Unchanged files give the original bytes,\n"
     "changed pictures are encoded again; nothing is written when any file is missing or broken.",
     "exported -o rebuilt"},
    {"--export-po", "-xo", exportPo,
     "<path/to/game or some.lbx> [--encoding <code page>] [--style <n>] <file.po or outfolder>",
     "Export the strings of every text entry to PO files for translation tools: one per archive in a folder,\n"
     "or all in one when the output ends with .po. Codes become placeholders: {s80} to {s95} substitutions,\n"
     "{c1} to {c4} colours, {nl} and {nl14} new lines, {tab:N} and {tab1D:N} tabs, {end}, {xNN} other bytes.\n"
     "The code page (1250, 1251, 1252, 437 or 850; 1252 unless given) is recorded in each file; comments\n"
     "give each string's room in bytes and its width in a style (2 unless given) of FONTS.LBX.",
     "/path/to/game -o po\nESTRINGS.LBX --encoding 1251 -o estrings.po"},
    {"--import-po", "-io", importPo, "<file.po> [file.po..] <path/to/game or some.lbx> [--style <n>]",
     "Write the translated strings of PO files back into their archives, in the code page the files record.\n"
     "Untranslated and fuzzy entries keep the original; every string is checked first (see --check-po)\n"
     "and nothing is written when any string does not fit.",
     "po/ESTRINGS.po /path/to/game\nestrings.po ESTRINGS.LBX"},
    {"--check-po", "-cp", checkPo, "<file.po> [file.po..] <path/to/game> [--style <n>] [--json]",
     "Check translated PO files against the game: strings past their room, substitutions or control codes\n"
     "missing or added, characters the code page cannot write (errors), characters without a glyph and\n"
     "strings wider than the original, widest first (warnings). --json prints a machine-readable report.",
     "po/ESTRINGS.po /path/to/game\npo/ESTRINGS.po /path/to/game --json"},
    {"--font-from", "-ff", fontFrom, "<font file> <codes> <font> [--encoding <code page>] <outpath>",
     "Draw the characters with the given codes (such as 0xC0-0xFF or 0xA8,0xB8) of a code page (1252 unless\n"
     "given) from a TrueType or OpenType font into every style of a font entry: at the style's height, with\n"
     "capitals as high as the style's own, in its shades and as wide as the outline's advances. Refuses glyph\n"
     "data past 64 KB and warns where it passes 32 KB; touch the glyphs up with --extract-sheets and --create-font.",
     "DejaVuSans.ttf 0xC0-0xFF FONTS.LBX 0 --encoding 1251 -o fonts0.bin"},
    {"--make-mod", "-mm", makeMod,
     "<original> <modified> [--id <id>] [--name <name>] [--version <version>] [--description <text>] "
     "[--author <name>] <outpath>",
     "Make a mod of what differs between two installation folders or two lbx files, either of which may be\n"
     "a folder written by --export: the changed entries only, each whole or as a delta against the original\n"
     "entry, text entries string by string.\n"
     "The mod is a zip file whose mod.json says what it holds; the id defaults to the file's name.",
     "original modified --name \"Better fonts\" --version 1.0 -o better-fonts.zip\n"
     "ESTRINGS.LBX NEW.LBX --id typo-fix -o typo-fix.zip"},
    {"--mod-info", "-mi", modInfo, "<mod>",
     "Print what a mod is and changes: its id, name, version and author, every entry it changes,\n"
     "and its size against the archives it changes.",
     "better-fonts.zip"},
    {"--apply-mod", "-am", applyMod, "<mod> [mod..] <game folder> [--later-wins] [outfolder]",
     "Apply mods to an installation, in the order given. Every entry a mod changes must hold the bytes\n"
     "the mod was made for, or nothing is written; a mod that changes differently what an earlier mod\n"
     "changed is refused unless --later-wins (-w) is given. The archives change all at once or not at all,\n"
     "and a journal in the folder keeps what reverting needs. With -o the changed archives are written\n"
     "to another folder, without a journal, and the installation stays as it is.",
     "better-fonts.zip typo-fix.zip /path/to/game\nbetter-fonts.zip /path/to/game -o modded"},
    {"--list-mods", "-lm", listMods, "<game folder>",
     "List the mods applied to an installation in their order, with every entry and string each one\n"
     "changed, and whether it still wins it or a later mod overrides it.",
     "/path/to/game"},
    {"--revert-mod", "-rm", revertMod, "<id> <game folder>",
     "Take a mod back: the entries it changed get their bytes from before it again. A mod whose entries\n"
     "a later mod changed too can only be reverted once that mod is.",
     "typo-fix /path/to/game"},
    {"--extract-video", "-xv", extractVideo, "<video> [--frames] <outpath>",
     "Extract the pictures of a video as one PNG sheet, or with --frames as one indexed PNG per picture\n"
     "named after the output with the picture's number, and its sound as a wav file beside them.\n"
     "Ten files of the game named like lbx files are such videos.",
     "INTRO.LBX -o intro.png\nINTRO.LBX --frames -o intro.png"},
};

// The lines of `text` as a line reader sees them: a final line feed adds no empty line.
std::vector<std::string> lines(const std::string& text)
{
    // std::getline splits at line feeds only, so a carriage return inside the text stays part of
    // its line. Example: "a\n\nb" gives {"a", "", "b"}, keeping the blank middle line, and an
    // empty string gives no lines at all.
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Formats one command's help with carriage return and line feed line ends and tab indents: a
// heading with both options, a Syntax line when given, the description lines, then an Examples
// section when given. Example for --version: "\r\n\t--version | -v\r\n\r\n", then "\t\tPrint
// version.\r\n", then a final "\r\n"; no Syntax or Examples lines, since both fields are empty.
std::string block(const Command& command)
{
    // The short option is the one shown in Syntax and example lines; the long one appears only in
    // the heading.
    const std::string option = command.shortOption;
    std::string text = "\r\n\t" + std::string(command.longOption) + " | " + option + "\r\n\r\n";
    // Dereferencing tests only the first character, so just an empty string skips the line; any
    // other text is printed as it stands.
    if (*command.syntax)
        text += "\t\tSyntax: tazek-tool " + option + " " + command.syntax + "\r\n\r\n";
    for (const std::string& line : lines(command.description))
        text += "\t\t" + line + "\r\n";
    if (*command.examples) {
        text += "\n\t\tExamples:\r\n\r\n";
        // Each example line becomes a full command line, e.g. "MAINMENU.LBX size" under --list
        // gives "tazek-tool -l MAINMENU.LBX size".
        for (const std::string& line : lines(command.examples))
            text += "\t\t\ttazek-tool " + option + " " + line + "\r\n";
    }
    // The extra line end separates this block from the next one in help.
    return text + "\r\n";
}

// Builds the whole help text: a version line, then one block per command in table order. The same
// text is handed to Gui::show for the window, so a change here shows in both the printed help and
// the window.
std::string help()
{
    std::string text = "tazek-tool\tversion " + VERSION + "\n";
    for (const Command& command : COMMANDS)
        if (*command.syntax || *command.description || *command.examples)
            text += block(command);
    return text;
}

// No argument, or only the installation directory.
bool windowStart()
{
    // arg[0] is the program name, so a size below 2 means no arguments. Exactly one argument not
    // starting with '-' is taken as the installation directory: "tazek-tool /path/to/game" opens
    // the window, while "tazek-tool -v" or two words such as "tazek-tool a b" go on to command
    // matching. An empty single argument does not open the window and ends in the invalid-argument
    // error instead.
    return arg.size() < 2 || (arg.size() == 2 && !arg[1].empty() && arg[1][0] != '-');
}

std::string window()
{
    // Only the one-argument form carries a path; with no arguments the window gets an empty path.
    const std::string path = arg.size() == 2 ? arg[1] : "";
    Gui::show(path, help());
    // Empty text, so nothing is printed once the window is done.
    return "";
}

} // namespace

// Works in a fixed order: the window check, then help, then the command table from top to bottom,
// stopping at the first matching option; anything else ends in error, which throws. The cursors
// are reset here, so arg must be filled before this is called, and a handler's parsers only see
// positions from the option on.
std::string dispatch()
{
    if (windowStart())
        return window();
    // ac now points at the option after the program name; oc stays 0 until an option matches, so
    // an unknown option reaches error with ac at 1 and is reported as "invalid argument '...'".
    ac = 1;
    oc = 0;
    // windowStart returned false, so at least one argument follows the program name and arg[1]
    // exists.
    if (arg[1] == "-h" || arg[1] == "--help") {
        // Consumes the help option, leaving ac past it as a handler would; the text is returned,
        // not printed here.
        ++ac;
        return help();
    }
    for (const Command& command : COMMANDS) {
        if (arg[1] == command.shortOption || arg[1] == command.longOption) {
            // ac moves to the handler's first argument and oc to 1, the option itself, so messages
            // from error and parseEnd name the command, e.g. "too few arguments for '-xt'".
            ++ac;
            ++oc;
            return command.handler();
        }
    }
    error("valid function parameter, use --help for command line options");
}

} // namespace tazek::Tool
