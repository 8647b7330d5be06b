// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/generator/Installation.h"
#include "forms/PoFile.h"
#include "lbx/Content.h"
#include "lbx/Font.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <memory>

using tazek::Bench::Installation;
using tazek::Lbx::Content;
using tazek::Test::listFolder;
using tazek::Test::readFile;
using tazek::Test::run;
using tazek::Test::TempDir;
using tazek::Tool::PoFile;

namespace {

// A small installation and its strings exported once for the whole suite.
class Translation : public testing::Test
{
protected:
    // Tests the string export and import of the command-line tool. SetUpTestSuite writes an
    // installation at scale 0.002 with seed 5 into game_ and exports its strings with -xo as .po
    // files into po_; every test reads these two folders. Tests that import work on a copy made by
    // copyGame, then compare each archive byte for byte with game_, which stays unchanged.
    // translatedAsItself turns an export into a translation that changes nothing. The font tests
    // build fonts from the system DejaVu Sans with -ff and skip when that file is missing.
    static void SetUpTestSuite()
    {
        game_ = new TempDir;
        po_ = new TempDir;
        Installation(0.002, 5).write(game_->path());
        // If this export fails, ASSERT_EQ only leaves SetUpTestSuite, and the tests then find po_
        // empty or partial.
        const auto result = run(TAZEK_TOOL_PATH, {"-xo", game_->path(), "-o", po_->path()});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    static void TearDownTestSuite()
    {
        delete game_;
        delete po_;
    }
    // A copy of the installation to import into.
    static void copyGame(const TempDir& to)
    {
        // Copies each file that listFolder reports, byte for byte, so an import sees the same
        // folder as the reference.
        for (const std::string& name : listFolder(game_->path()))
            tazek::Test::writeFile(to.file(name), readFile(game_->file(name)));
    }
    // Path of the ESTRINGS export; the refusal test keeps only its header and replaces its
    // entries.
    static std::string estrings() { return po_->file("ESTRINGS.po"); }

    static TempDir* game_;
    static TempDir* po_;
};

TempDir* Translation::game_ = nullptr;
TempDir* Translation::po_ = nullptr;

// Every string translated as itself.
PoFile translatedAsItself(const std::string& path)
{
    // Setting msgstr to msgid marks every entry as translated with its original text, so importing
    // the result must change no byte.
    PoFile file = PoFile::read(path);
    for (PoFile::Entry& entry : file.entries)
        entry.str = entry.id;
    return file;
}

TEST_F(Translation, EveryExportedFilePassesMsgfmt)
{
    // msgfmt is looked up through the shell, and a nonzero status skips the test instead of
    // failing it.
    if (std::system("msgfmt --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "msgfmt is not installed";
    const std::vector<std::string> names = listFolder(po_->path());
    // More than ten exported files are required, so an export that writes almost nothing fails
    // here.
    ASSERT_GT(names.size(), 10u);
    for (const std::string& name : names) {
        // Runs msgfmt --check on each exported file, writes the compiled catalogue to /dev/null,
        // and treats any stderr output as a failure.
        const auto result = run("/usr/bin/env", {"msgfmt", "--check", "-o", "/dev/null", po_->file(name)});
        EXPECT_EQ(result.status, 0) << name << ": " << result.err;
        EXPECT_EQ(result.err, "") << name;
    }
}

TEST_F(Translation, ImportOfUnchangedStringsGivesEveryArchiveByteForByte)
{
    TempDir copy;
    copyGame(copy);
    TempDir translated;
    // -io takes any number of .po files, followed by the installation folder as the last argument.
    std::vector<std::string> args = {"-io"};
    for (const std::string& name : listFolder(po_->path())) {
        translatedAsItself(po_->file(name)).write(translated.file(name));
        args.push_back(translated.file(name));
    }
    args.push_back(copy.path());
    const auto result = run(TAZEK_TOOL_PATH, args);
    ASSERT_EQ(result.status, 0) << result.err;
    // An import whose strings all equal the originals must report "nothing changed" and leave each
    // archive as it was.
    EXPECT_EQ(result.out, "nothing changed\n");
    for (const std::string& name : listFolder(game_->path()))
        ASSERT_EQ(readFile(copy.file(name)), readFile(game_->file(name))) << name;
}

TEST_F(Translation, RefusesAStringTooLongASubstitutionDroppedAndALetterOutsideTheCodePage)
{
    // Every string in one file.
    PoFile file = PoFile::read(estrings());
    // Keeps the header of ESTRINGS.po but pools the entries of every export, so one file carries
    // strings of all archives.
    file.entries.clear();
    for (const std::string& name : listFolder(po_->path())) {
        const PoFile one = PoFile::read(po_->file(name));
        file.entries.insert(file.entries.end(), one.entries.begin(), one.entries.end());
    }
    std::vector<QString> contexts;
    // Changes three entries, in file order. The first entry gets 400 extra 'w' letters. The next
    // entry whose id holds "{s" loses that placeholder, and the next one with no brace becomes a
    // single Cyrillic letter.
    for (PoFile::Entry& entry : file.entries) {
        if (contexts.empty()) {
            entry.str = entry.id + QString(400, 'w');
        } else if (contexts.size() == 1 && entry.id.contains("{s")) {
            entry.str = entry.id;
            // Removes five characters from the first "{s": for example, "a{s80}z" becomes "az".
            entry.str.remove(entry.str.indexOf("{s"), 5);
        } else if (contexts.size() == 2 && !entry.id.contains('{')) {
            entry.str = QString::fromUtf8("Ж");
        } else {
            continue;
        }
        // Only changed entries reach this line, so contexts.size() tells which of the three
        // changes comes next.
        contexts.push_back(entry.context);
    }
    ASSERT_EQ(contexts.size(), 3u);
    TempDir copy;
    copyGame(copy);
    const std::string bad = copy.file("bad.po");
    file.write(bad);
    const auto result = run(TAZEK_TOOL_PATH, {"-io", bad, copy.path()});
    // The exit status is 1 and "nothing written" appears: one bad string must stop the whole
    // import, and the loop below confirms that no archive changed.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("nothing written"), std::string::npos) << result.err;
    // Each error is reported under its entry's context; the wording of the room error is checked
    // on its own, because the sizes in it vary.
    EXPECT_NE(result.err.find(contexts[0].toStdString() + ": "), std::string::npos);
    EXPECT_NE(result.err.find(" over its room of "), std::string::npos);
    EXPECT_NE(result.err.find(contexts[1].toStdString() + ": substitutions changed: missing {s"), std::string::npos);
    EXPECT_NE(result.err.find(contexts[2].toStdString() + ": the characters 'Ж' have no letter in code page 1252"),
              std::string::npos);
    for (const std::string& name : listFolder(game_->path()))
        ASSERT_EQ(readFile(copy.file(name)), readFile(game_->file(name))) << name;

    // -cp runs the same checks without importing. With --json it prints an array of problems, and
    // the error kinds must follow the order of the entries: room, substitution, code page.
    const auto check = run(TAZEK_TOOL_PATH, {"-cp", bad, copy.path(), "--json"});
    EXPECT_EQ(check.status, 1);
    const QJsonArray problems = QJsonDocument::fromJson(QByteArray::fromStdString(check.out)).array();
    QStringList kinds;
    for (const QJsonValue& problem : problems)
        if (problem["severity"] == "error")
            kinds.append(problem["kind"].toString());
    EXPECT_EQ(kinds, QStringList({"room", "substitution", "code page"}));
}

// A file of the whole game imported into one archive: the strings of the others are passed over.
TEST_F(Translation, WritesATranslationInItsCodePageAndLeavesTheRestAsItWas)
{
    TempDir copy;
    copyGame(copy);
    const std::string po = copy.file("one.po");
    // Exports the copy again with code page 1251 into the single file one.po, so its header
    // records X-Code-Page 1251.
    ASSERT_EQ(run(TAZEK_TOOL_PATH, {"-xo", copy.path(), "--encoding", "1251", "-o", po}).status, 0);
    PoFile file = PoFile::read(po);
    PoFile::Entry& first = file.entries[0];
    QString codes;
    // Collects each brace code of the first msgid in order, so the translation keeps the same
    // substitutions: for example, "a{s80}b{c1}" gives "{s80}{c1}".
    for (int at = first.id.indexOf('{'); at >= 0; at = first.id.indexOf('{', at + 1))
        codes += first.id.mid(at, first.id.indexOf('}', at) - at + 1);
    // The translation is one Cyrillic letter, which code page 1251 can encode, followed by those
    // codes.
    first.str = QString::fromUtf8("Я") + codes;
    // A fuzzy entry is not applied, so the second string must stay as it was after re-export.
    file.entries[1].str = "fuzzy, so kept";
    file.entries[1].fuzzy = true;
    // The last entry is too long, but the assertion below makes sure it belongs to another
    // archive, so an import into one archive passes over it without an error.
    file.entries.back().str = file.entries.back().id + QString(400, 'w');
    file.write(po);
    // The context starts with the archive's file name, before the first colon (as in A.LBX:0:0:0),
    // which names the one archive to import into.
    const std::string archive = copy.file(first.context.section(':', 0, 0).toStdString());
    ASSERT_NE(file.entries.back().context.section(':', 0, 0), first.context.section(':', 0, 0));
    const auto result = run(TAZEK_TOOL_PATH, {"-io", po, archive});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "1 strings changed in 1 archive\n");
    const auto again = run(TAZEK_TOOL_PATH, {"-xo", archive, "--encoding", "1251", "-o", po});
    ASSERT_EQ(again.status, 0);
    const PoFile back = PoFile::read(po);
    // Re-exporting shows the new text as the first msgid, because the archive now holds it.
    EXPECT_EQ(back.entries[0].id, first.str);
    EXPECT_EQ(back.entries[1].id, file.entries[1].id);
    EXPECT_EQ(back.field("X-Code-Page"), "1251");
}

// A fixed system path; both font tests skip when it is absent.
const char* const dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST_F(Translation, FontFromDrawsCyrillicThatRendersThroughRenderText)
{
    if (!tazek::Test::exists(dejaVuSans))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    TempDir out;
    // "Привет" in code page 1251, with every small letter of the alphabet.
    const std::string privet = "\xCF\xF0\xE8\xE2\xE5\xF2";
    const auto result = run(TAZEK_TOOL_PATH, {"-ff", dejaVuSans, "0xCF,0xE0-0xFF", game_->file("FONTS.LBX"), "0",
                                              "--encoding", "1251", "-o", out.file("font.bin")});
    ASSERT_EQ(result.status, 0) << result.err;
    std::unique_ptr<Content> font(new Content(out.file("font.bin")));
    ASSERT_EQ(font->type(), Content::FONT);
    // The glyph data after the header must stay under 65536 bytes.
    EXPECT_LT(font->size() - Content::Font::HEADER, 65536u);
    const Content::Font::Data data = font->font()->decode();
    for (unsigned int style = 0; style < Content::Font::STYLES; ++style) {
        for (const char c : privet) {
            // Glyph arrays are indexed by style * 256 + code, and the cast keeps bytes above 0x7F
            // from going negative: style 2 and byte 0xCF give 512 + 207 = 719.
            const unsigned int k = style * 256 + static_cast<unsigned char>(c);
            EXPECT_GT(data.widths[k], 0) << style << " " << k;
            // Each glyph needs more nonzero shades than half the height of its style.
            EXPECT_GT(std::count_if(data.shades[k].begin(), data.shades[k].end(), [](uint8_t s) { return s > 0; }),
                      data.heights[style] / 2)
                << style << " " << k;
        }
    }
    // -rt renders the text in style 2. The doubled backslashes pass literal "\xCF"-style text for
    // the tool to read, not bytes.
    const auto render = run(TAZEK_TOOL_PATH, {"-rt", out.file("font.bin"), "2", "\\xCF\\xF0\\xE8\\xE2\\xE5\\xF2", "-o",
                                              out.file("privet.png")});
    ASSERT_EQ(render.status, 0) << render.err;
    const QImage image(QString::fromStdString(out.file("privet.png")));
    int opaque = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            opaque += qAlpha(image.pixel(x, y)) > 0;
    // More opaque pixels than the image is wide means more than one row's worth of ink.
    EXPECT_GT(opaque, image.width());
    // The tool prints the text width on stdout, and it must equal textWidth for the same style and
    // bytes.
    EXPECT_EQ(std::to_string(font->font()->textWidth(2, privet)) + "\n", render.out);
}

TEST_F(Translation, FontFromRefusesGlyphDataPastTheGamesLimitWithTheTotal)
{
    if (!tazek::Test::exists(dejaVuSans))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    TempDir out;
    Content::Font::Data tall;
    // A Data with only its heights set, used as the base font for -ff.
    tall.heights = {100, 110, 120, 130, 140, 150};
    std::unique_ptr<Content> base(Content::Font::create(tall));
    base->write(out.file("tall.bin"));
    const auto result =
        run(TAZEK_TOOL_PATH, {"-ff", dejaVuSans, "0x21-0x7E", out.file("tall.bin"), "-o", out.file("f.bin")});
    // The refusal exits with 1, names the total in its message and leaves no output file behind.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("error: glyph data of "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(" bytes passes the game's limit of 65535 bytes"), std::string::npos) << result.err;
    EXPECT_FALSE(tazek::Test::exists(out.file("f.bin")));
}

} // namespace
