// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/TranslationCommands.h"

#include "forms/OutlineFont.h"
#include "forms/Translation.h"
#include "lbx/Content.h"
#include "lbx/Font.h"
#include "tool/cli/Args.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace tazek::Tool {

namespace {

using Lbx::Content;

// The style widths are measured in unless --style gives another.
constexpr unsigned int defaultStyle = 2;

// The options the translation commands share, with their defaults. Each command decides which of
// them it accepts.
struct Options
{
    std::string codePage = "1252";
    unsigned int style = defaultStyle;
    bool json = false;
};

// Takes the option at the cursor into `options`; false when none is there.
bool parseOption(Options& options, bool encoding, bool json)
{
    if (!argLeft())
        return false;
    const std::string& option = arg[ac];
    // --encoding and --json count only when the caller's flags allow them.
    if (encoding && (option == "--encoding" || option == "-e")) {
        oc = ac++;
        if (!nonOptionLeft())
            error("code page: 1250, 1251, 1252, 437 or 850");
        // The code page is taken as written, without checking it against the list in the message.
        options.codePage = arg[ac++];
    } else if (option == "--style" || option == "-s") {
        oc = ac++;
        options.style = parseIndex("font style, 0 to 5", Content::Font::STYLES);
    } else if (json && option == "--json") {
        // --json takes no value, so the cursor only steps past it.
        ++ac;
        options.json = true;
    } else {
        // Any other argument leaves the cursor where it was. This ends the caller's loop and
        // leaves the argument for the next parse step.
        return false;
    }
    return true;
}

// One or more PO files, then the game; options may follow.
std::vector<std::string> parsePoFiles(std::string* game)
{
    std::vector<std::string> paths;
    // Every non-option is collected and the last one is the game: "a.po b.po GAME" gives paths
    // a.po and b.po, and game GAME. Fewer than two names is an error.
    while (nonOptionLeft())
        paths.push_back(arg[ac++]);
    if (paths.size() < 2)
        error(paths.empty() ? "PO file" : "game folder or lbx file after the PO files");
    *game = paths.back();
    paths.pop_back();
    return paths;
}

std::vector<PoFile> readPoFiles(const std::vector<std::string>& paths)
{
    std::vector<PoFile> files;
    // Read in the order given, so files[i] matches paths[i] when both are handed on together.
    for (const std::string& path : paths)
        files.push_back(PoFile::read(path));
    return files;
}

std::string poName(const std::string& archive)
{
    // completeBaseName drops only the last suffix: "FONTS.LBX" gives "FONTS.po" and "a.b.lbx"
    // gives "a.b.po".
    return QFileInfo(QString::fromStdString(archive)).completeBaseName().toStdString() + ".po";
}

std::string written(unsigned int strings, size_t files, const std::string& path)
{
    return std::to_string(strings) + " strings in " + std::to_string(files) + (files == 1 ? " file" : " files") +
           " written to '" + path + "'";
}

const std::string codesExpected = "character codes, such as 0xC0-0xFF or 0xA8,0xB8,0xC0-0xFF";

// A character code, decimal or hexadecimal after "0x"; 256 when it is none.
unsigned int codeOf(const QString& text)
{
    bool ok = false;
    // For example, "0xC0" gives 192 and "200" gives 200, while "0x100", "-1" or "ab" either fail
    // to parse or exceed the range and give 256.
    const unsigned int code =
        text.startsWith("0x", Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, 10);
    return ok && code < Content::Font::CHARACTERS ? code : Content::Font::CHARACTERS;
}

// "0xC0-0xFF,0xA8": every code named, in order, each once.
std::vector<unsigned int> parseCodes()
{
    if (!nonOptionLeft())
        error(codesExpected);
    std::vector<unsigned int> codes;
    // For example, "0xA8,0xC0-0xC2" gives 168, 192, 193 and 194.
    for (const QString& item : QString::fromStdString(arg[ac]).split(',')) {
        const QStringList ends = item.split('-');
        // A lone code is its own range, because front and back are then the same piece.
        const unsigned int first = codeOf(ends.front());
        const unsigned int last = codeOf(ends.back());
        // Catches "0xC0-0xC1-0xC2", a reversed range and any bad end. A bad first end with a good
        // last end fails the first > last test.
        if (ends.size() > 2 || first > last || last == Content::Font::CHARACTERS)
            error(codesExpected);
        for (unsigned int code = first; code <= last; ++code)
            if (std::find(codes.begin(), codes.end(), code) == codes.end())
                codes.push_back(code);
    }
    // The cursor moves past the argument only once every item has parsed.
    ++ac;
    return codes;
}

// The glyph data a font's bytes hold past the header.
unsigned int glyphBytes(const Content& content)
{
    // Size minus the header; the content must hold at least HEADER bytes for this unsigned result
    // to be meaningful.
    return content.size() - Content::Font::HEADER;
}

// Where glyph data starts past the first 32 KB, which one print path of the game reads as signed.
std::string farGlyphs(const Content::Font& font)
{
    constexpr uint32_t signedLimit = 0x8000;
    unsigned int count = 0;
    std::string first;
    for (unsigned int style = 0; style < Content::Font::STYLES; ++style)
        for (unsigned int c = 0; c < Content::Font::CHARACTERS; ++c)
            if (font.hasData(style, c) && font.offset(style, c) - Content::Font::HEADER >= signedLimit && count++ == 0)
                first = "style " + std::to_string(style) + " character " + std::to_string(c);
    if (count == 0)
        return "";
    return "warning: " + std::to_string(count) + " glyphs start past 32 KB of glyph data, the first of them " + first +
           "; one of the game's print paths draws them wrongly\n";
}

std::string problemText(const std::vector<TranslationCheck::Problem>& problems, bool json)
{
    return json ? TranslationCheck::json(problems).toStdString() : TranslationCheck::report(problems);
}

} // namespace

std::string exportPo()
{
    if (!nonOptionLeft())
        error("game folder or lbx file");
    const std::string game = arg[ac++];
    Options options;
    // Each call consumes one recognised option, and the loop ends at the first argument that is
    // not one. Here --encoding is accepted and --json is not.
    while (parseOption(options, true, false)) {
    }
    const std::string out = parseOutpath();
    const CodePage codePage(options.codePage);
    Translation translation(game);
    std::vector<std::pair<std::string, PoFile>> files = translation.exportPo(codePage, options.style);
    if (files.empty())
        throw std::runtime_error("'" + game + "' holds no text entries");
    // The total across all archives is reported for both output forms.
    unsigned int strings = 0;
    for (const auto& file : files)
        strings += static_cast<unsigned int>(file.second.entries.size());
    // An output ending in .po, in any case, gets one file that merges every archive's entries,
    // titled with the file name of the game path. Any other output is a folder with one PO file
    // per archive.
    if (QString::fromStdString(out).endsWith(".po", Qt::CaseInsensitive)) {
        std::vector<PoFile::Entry> all;
        for (auto& file : files)
            all.insert(all.end(), file.second.entries.begin(), file.second.entries.end());
        const std::string title = QFileInfo(QString::fromStdString(game)).fileName().toStdString();
        Translation::poFile(title, codePage, std::move(all)).write(out);
        return written(strings, 1, out);
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QString::fromStdString(out)))
        throw std::runtime_error("could not make the folder '" + out + "'");
    for (const auto& [archive, file] : files)
        file.write(out + "/" + poName(archive));
    return written(strings, files.size(), out);
}

std::string importPo()
{
    std::string game;
    const std::vector<std::string> paths = parsePoFiles(&game);
    Options options;
    // Neither --encoding nor --json is accepted here, only --style.
    while (parseOption(options, false, false)) {
    }
    parseEnd();
    Translation translation(game);
    const Translation::Result result = translation.import(readPoFiles(paths), paths, options.style);
    const std::string report = TranslationCheck::report(result.problems);
    // Any error turns the whole report into the thrown message. Warnings alone are printed above
    // the success line.
    if (TranslationCheck::hasErrors(result.problems))
        throw std::runtime_error("nothing written; the translation does not fit the game:\n" + report);
    std::string text = report.empty() ? "" : report + "\n";
    if (result.changed == 0)
        return text + "nothing changed";
    return text + std::to_string(result.changed) + " strings changed in " + std::to_string(result.archives.size()) +
           (result.archives.size() == 1 ? " archive" : " archives");
}

std::string checkPo()
{
    std::string game;
    const std::vector<std::string> paths = parsePoFiles(&game);
    Options options;
    while (parseOption(options, false, true)) {
    }
    parseEnd();
    Translation translation(game);
    const Translation::Result result = translation.check(readPoFiles(paths), paths, options.style);
    const size_t errors = static_cast<size_t>(
        std::count_if(result.problems.begin(), result.problems.end(), [](const auto& p) { return p.error; }));
    if (errors == 0)
        return result.problems.empty() && !options.json ? "no problems found"
                                                        : problemText(result.problems, options.json);
    // The full report goes to stdout and is flushed before the throw, because the thrown message
    // carries only the count.
    std::cout << problemText(result.problems, options.json) << '\n' << std::flush;
    throw std::runtime_error(std::to_string(errors) + (errors == 1 ? " error stops" : " errors stop") +
                             " an import of this translation");
}

std::string fontFrom()
{
    if (!nonOptionLeft())
        error("TrueType or OpenType font file");
    // Arguments come in a fixed order: outline font, character codes, base font, options, output.
    const OutlineFont outline(arg[ac++]);
    const std::vector<unsigned int> codes = parseCodes();
    std::unique_ptr<Content> base(parseContent());
    Options options;
    while (parseOption(options, true, false)) {
    }
    const std::string out = parseOutpath();
    const CodePage codePage(options.codePage);
    // The base font's glyphs are decoded, and only the codes listed are redrawn into them.
    Content::Font::Data data = base->font()->decode();
    std::string lacking;
    for (const unsigned int code : codes) {
        // The code page maps each byte to a letter; a null letter stops the command with the
        // message below.
        const QChar letter = codePage.letter(static_cast<unsigned char>(code));
        if (letter.isNull())
            throw std::runtime_error("code " + std::to_string(code) + " is no letter in code page " + codePage.name() +
                                     " (below 0x20, 0x7F and 0x80 to 0x95 are the game's codes)");
        // Missing letters are gathered so that one error names them all, and nothing is written
        // when any letter is missing.
        if (!outline.has(letter.unicode()))
            lacking += QString(letter).toStdString();
        else
            outline.draw(letter.unicode(), code, data);
    }
    if (!lacking.empty())
        throw std::runtime_error("the outline font has no glyph for '" + lacking + "'");
    std::unique_ptr<Content> font(Content::Font::create(data));
    font->write(out);
    // The warnings come from the offsets of the built font, after it has been written.
    std::string text = farGlyphs(*font->font());
    // CHARACTERS - 1 is code 255.
    if (std::find(codes.begin(), codes.end(), Content::Font::CHARACTERS - 1) != codes.end())
        text += "warning: the game never sets up character 255\n";
    return text + std::to_string(codes.size()) + " characters drawn, " + std::to_string(glyphBytes(*font)) +
           " bytes of glyph data";
}

} // namespace tazek::Tool
