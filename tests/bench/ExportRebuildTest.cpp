// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/generator/Installation.h"
#include "forms/FontSheet.h"
#include "forms/IndexedImage.h"
#include "lbx/Content.h"
#include "lbx/File.h"
#include "lbx/Font.h"
#include "lbx/Leader.h"
#include "lbx/RecordTable.h"
#include "lbx/Sound.h"
#include "lbx/Text.h"
#include "tests/support/EntryBytes.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GraphicFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using tazek::Bench::Installation;
using tazek::Lbx::Content;
using tazek::Lbx::File;
using tazek::Test::readFile;
using tazek::Test::run;
using tazek::Test::TempDir;
using tazek::Tool::IndexedImage;

namespace {

// A small installation exported once for the whole suite.
class ExportRebuild : public testing::Test
{
protected:
    // Runs once for the whole suite: writes a generated installation into game_ and exports all of
    // it into exported_. No test writes into either folder; tests that edit an export first copy
    // it with copyExported or copyWithoutSources, so every test sees the same untouched export.
    static void SetUpTestSuite()
    {
        // Held through static pointers so both folders live from here until TearDownTestSuite
        // deletes them, across every test of the suite.
        game_ = new TempDir;
        exported_ = new TempDir;
        Installation(0.001, 11).write(game_->path());
        // A failed export stops setup here with the tool's error output, so later failures are not
        // blamed on the rebuild.
        const auto result = run(TAZEK_TOOL_PATH, {"-ex", game_->path(), "-q", "-o", exported_->path()});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    // Deletes the two folders allocated in SetUpTestSuite; nothing else owns them.
    static void TearDownTestSuite()
    {
        delete game_;
        delete exported_;
    }
    // Builds the path of an archive in `folder`, for example "/tmp/a" and MAINMENU give
    // "/tmp/a/MAINMENU.LBX".
    static std::string archive(const std::string& folder, File::LBX_FILE file)
    {
        return folder + "/" + File::LBX_FILE_NAME(file) + ".LBX";
    }
    // Every archive in `folder` byte for byte as in the game.
    static void expectTheGamesArchives(const std::string& folder)
    {
        // Walks every archive kind below LBX_UNKNOWN. The ASSERT returns from this helper at the
        // first archive that differs, and the streamed name says which archive it was.
        for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f)
            ASSERT_EQ(readFile(archive(folder, File::LBX_FILE(f))), readFile(archive(game_->path(), File::LBX_FILE(f))))
                << File::LBX_FILE_NAME(File::LBX_FILE(f));
    }
    // The folder that the suite export made for one archive: the archive's name without ".LBX",
    // under exported_.
    static std::string exported(File::LBX_FILE file) { return exported_->path() + "/" + File::LBX_FILE_NAME(file); }
    // The exported folder of `file` copied into `to`, for editing; gives the copy's path.
    static std::string copyExported(const TempDir& to, File::LBX_FILE file)
    {
        // Only plain files are copied, not subfolders. mkpath creates any missing parents, and
        // `to` is a fresh TempDir, so no copy meets an existing file.
        const QString from = QString::fromStdString(exported(file));
        const QString copy = QString::fromStdString(to.path() + "/" + File::LBX_FILE_NAME(file));
        QDir().mkpath(copy);
        for (const QString& name : QDir(from).entryList(QDir::Files))
            QFile::copy(from + "/" + name, copy + "/" + name);
        return copy.toStdString();
    }
    // The file `name` ("001.wav") in `folder`, or the named form a sound of SOUND.LBX takes ("001-TAR1.wav").
    static std::string entryFile(const std::string& folder, const std::string& name)
    {
        // The stem is the name up to its first dot, so "001.wav" gives "001" and the pattern
        // "001-*.wav". Sorting by name makes the pick repeatable when several files match; with no
        // match the plain name is used.
        const QString stem = QString::fromStdString(name.substr(0, name.find('.')));
        const QStringList named =
            QDir(QString::fromStdString(folder)).entryList({stem + "-*.wav"}, QDir::Files, QDir::Name);
        return folder + "/" + (named.isEmpty() ? name : named.first().toStdString());
    }

    static TempDir* game_;
    static TempDir* exported_;
};

TempDir* ExportRebuild::game_ = nullptr;
TempDir* ExportRebuild::exported_ = nullptr;

// Without any edit, a rebuild of the whole export must give back every game archive exactly.
TEST_F(ExportRebuild, UnchangedExportRebuildsEveryArchiveByteForByte)
{
    TempDir out;
    const auto result = run(TAZEK_TOOL_PATH, {"-rb", exported_->path(), "-o", out.path()});
    ASSERT_EQ(result.status, 0) << result.err;
    expectTheGamesArchives(out.path());
}

// A changed picture is encoded again with its recorded header and exactly the indices painted.
TEST_F(ExportRebuild, ChangedPictureIsEncodedWithItsIndices)
{
    // The picture is edited only in a copy, because the shared export must stay as the suite made
    // it.
    TempDir copy;
    const std::string sheet = copyExported(copy, File::MAINMENU) + "/000.png";
    IndexedImage image = IndexedImage::read(sheet);
    // Swapping between 7 and 8 always changes the pixel: 7 becomes 8, and any other value becomes
    // 7.
    image.pixels[0] = image.pixels[0] == 7 ? 8 : 7;
    image.write(sheet);

    TempDir out;
    const auto result = run(TAZEK_TOOL_PATH, {"-rb", copy.path(), "-q", "-o", out.path()});
    ASSERT_EQ(result.status, 0) << result.err;
    // The rebuilt archive is exported again so the pixels are read back as the tool itself decodes
    // them, not compared as raw bytes.
    TempDir again;
    ASSERT_EQ(run(TAZEK_TOOL_PATH, {"-ex", archive(out.path(), File::MAINMENU), "-q", "-o", again.path()}).status, 0);
    const IndexedImage back = IndexedImage::read(again.path() + "/MAINMENU/000.png");
    EXPECT_EQ(back.pixels, image.pixels);
    // The archive must also differ from the game's, which shows the edit was encoded and the old
    // bytes were not reused.
    EXPECT_NE(readFile(archive(out.path(), File::MAINMENU)), readFile(archive(game_->path(), File::MAINMENU)));
}

// A file that cannot be opened or parsed gives an empty object, because readAll then yields
// nothing and fromJson a null document.
QJsonObject readJson(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Truncate matters when the new JSON is shorter, so no tail of the old text is left behind.
void writeJson(const std::string& path, const QJsonObject& json)
{
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(json).toJson());
}

// Sets the text of the first string of a text file's only entry with room for `text`.
void setString(const std::string& path, const QString& text)
{
    // Qt JSON values are copies, so each level is changed and then stored back outward: the string
    // into strings, strings into entry, entry into entries, and entries into root. Skipping any of
    // these steps would drop the edit.
    QJsonObject root = readJson(path);
    QJsonArray entries = root["entries"].toArray();
    QJsonObject entry = entries[0].toObject();
    QJsonArray strings = entry["strings"].toArray();
    // Finds the first string whose "room" is at least 6, which is enough for "edited". The loop
    // assumes such a string exists. The 300-character text in the broken cases goes to the same
    // string and exceeds its room.
    int k = 0;
    while (strings[k].toObject()["room"].toInt() < 6)
        ++k;
    QJsonObject string = strings[k].toObject();
    string["text"] = text;
    strings[k] = string;
    entry["strings"] = strings;
    entries[0] = entry;
    root["entries"] = entries;
    writeJson(path, root);
}

// The index of the first glyph pixel of a character sheet, and the shade put there instead.
struct Pixel
{
    // Column and row of the pixel in the sheet.
    int x = 0;
    int y = 0;
    // Palette index written in place of the pixel's old one.
    int shade = 0;
};

// Scans rows from top to bottom and each row from left to right, stopping at the first non-zero
// index. The new shade is 2 where the pixel was 1 and 1 otherwise, so it always differs. A sheet
// with no non-zero pixel gives {0, 0, 0}.
Pixel firstGlyphPixel(const QImage& sheet)
{
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixelIndex(x, y) != 0)
                return {x, y, sheet.pixelIndex(x, y) == 1 ? 2 : 1};
    return {};
}

// An edit of an exported file, rebuilt, arrives in its entry; the archive's other entries stay.
TEST_F(ExportRebuild, EditedFileOfEachFormArrivesInItsEntry)
{
    // One edit case: the archive, the index of the entry meant to change, the exported file to
    // edit, the edit itself, and a check comparing the entry before and after.
    struct Edit
    {
        File::LBX_FILE archive;
        unsigned int index;
        std::string file;
        std::function<void(const std::string& path)> edit;
        std::function<void(const Content& was, const Content& now)> check;
    };
    // Taken from the suite export before any copy is made, so the FONTS edit and its check use the
    // same pixel through their reference captures.
    const Pixel pixel = firstGlyphPixel(QImage(QString::fromStdString(exported(File::FONTS) + "/000-0.png")));
    const std::vector<Edit> edits = {
        {File::MAINTEXT, 0, "000.json", [](const std::string& path) { setString(path, "edited"); },
         [](const Content& was, const Content& now) {
             // Exactly one text piece may change, and one piece must now hold "edited". The piece
             // count is the same as before.
             const auto& before = was.text()->pieces();
             const auto& after = now.text()->pieces();
             ASSERT_EQ(after.size(), before.size());
             unsigned int changed = 0;
             for (size_t k = 0; k < after.size(); ++k)
                 changed += after[k].bytes != before[k].bytes;
             EXPECT_EQ(changed, 1u);
             EXPECT_NE(std::find_if(after.begin(), after.end(), [](const auto& p) { return p.bytes == "edited"; }),
                       after.end());
         }},
        {File::HERODATA, 0, "000.json",
         [](const std::string& path) {
             QJsonObject root = readJson(path);
             QJsonArray records = root["records"].toArray();
             QJsonObject record = records[0].toObject();
             // Toggles the experience of the first record between 1 and 2, so the value always
             // changes whatever it was.
             record["experience"] = record["experience"].toInt() == 1 ? 2 : 1;
             records[0] = record;
             root["records"] = records;
             writeJson(path, root);
         },
         [](const Content& was, const Content& now) {
             const tazek::Lbx::RecordTable before = was.leader()->table();
             const tazek::Lbx::RecordTable after = now.leader()->table();
             const auto& experience = after.field("experience");
             // Record 0 must carry the toggled value while record 1 keeps its own, and the entry
             // keeps its byte size.
             EXPECT_EQ(after.number(0, experience), before.number(0, experience) == 1 ? 2 : 1);
             EXPECT_EQ(after.number(1, experience), before.number(1, experience));
             EXPECT_EQ(now.size(), was.size());
         }},
        {File::SOUND, 1, "001.wav",
         [](const std::string& path) {
             tazek::Test::Bytes wave = readFile(path);
             // XOR with 0x55 always changes the last byte. The check expects exactly this flip in
             // the last sample byte, so the wave's last byte has to map to the last sample.
             wave.back() = static_cast<char>(wave.back() ^ 0x55);
             tazek::Test::writeFile(path, wave);
         },
         [](const Content& was, const Content& now) {
             const unsigned int size = was.sound()->sampleBytes();
             ASSERT_EQ(now.sound()->sampleBytes(), size);
             EXPECT_EQ(std::string(now.sound()->samples(), size - 1), std::string(was.sound()->samples(), size - 1));
             EXPECT_EQ(now.sound()->samples()[size - 1], static_cast<char>(was.sound()->samples()[size - 1] ^ 0x55));
         }},
        {File::FONTS, 0, "000-0.png",
         [&](const std::string& path) {
             QImage sheet(QString::fromStdString(path));
             // With an indexed QImage, setPixel takes the palette index itself.
             sheet.setPixel(pixel.x, pixel.y, static_cast<unsigned int>(pixel.shade));
             tazek::Tool::FontSheet::write(path, sheet);
         },
         [&](const Content& was, const Content& now) {
             // Style 0 is the sheet that was edited ("000-0.png"). After putting the old index
             // back into that one pixel, the new sheet must equal the old one, so only that pixel
             // moved.
             const QImage before = tazek::Tool::FontSheet::image(was.font()->decode(), 0);
             QImage after = tazek::Tool::FontSheet::image(now.font()->decode(), 0);
             EXPECT_EQ(after.pixelIndex(pixel.x, pixel.y), pixel.shade);
             after.setPixel(pixel.x, pixel.y, static_cast<unsigned int>(before.pixelIndex(pixel.x, pixel.y)));
             EXPECT_EQ(after, before);
             // Every other style, from 1 up to STYLES - 1, must decode to the same sheet as
             // before.
             for (unsigned int style = 1; style < Content::Font::STYLES; ++style)
                 EXPECT_EQ(tazek::Tool::FontSheet::image(now.font()->decode(), style),
                           tazek::Tool::FontSheet::image(was.font()->decode(), style));
         }},
    };
    // Each edit gets a fresh copy and output folder, so no edit carries over into the next case.
    for (const Edit& edit : edits) {
        const std::string name = File::LBX_FILE_NAME(edit.archive);
        TempDir copy;
        // entryFile resolves "001.wav" to the named sound file where one exists.
        edit.edit(entryFile(copyExported(copy, edit.archive), edit.file));
        TempDir out;
        const auto result = run(TAZEK_TOOL_PATH, {"-rb", copy.path(), "-q", "-o", out.path()});
        ASSERT_EQ(result.status, 0) << name << ": " << result.err;
        File was(archive(game_->path(), edit.archive));
        File now(archive(out.path(), edit.archive));
        // The entry count must match; every entry except the edited one must be byte-identical to
        // the game's.
        ASSERT_EQ(now.size(), was.size()) << name;
        for (unsigned int i = 0; i < was.size(); ++i) {
            if (i != edit.index) {
                EXPECT_EQ(std::string(now[i]->data(), now[i]->size()), std::string(was[i]->data(), was[i]->size()))
                    << name << " entry " << i;
            }
        }
        // The trace lasts to the end of this iteration, so failures inside check name the archive.
        SCOPED_TRACE(name);
        edit.check(*was[edit.index], *now[edit.index]);
    }
}

TEST_F(ExportRebuild, MissingOrBrokenFileIsNamedAndNothingIsWritten)
{
    // One broken case: the archive, the exported file to spoil, and how to spoil it.
    struct Case
    {
        File::LBX_FILE archive;
        const char* file;
        std::function<void(const std::string& path)> spoil;
    };
    const auto remove = [](const std::string& path) { QFile::remove(QString::fromStdString(path)); };
    // Replaces the whole file with text that no picture, JSON or wave reader can accept.
    const auto garble = [](const std::string& path) {
        tazek::Test::writeFile(path, tazek::Test::text("no such thing"));
    };
    const std::vector<Case> cases = {
        {File::MAINMENU, "000.png", remove},
        {File::MAINMENU, "000.png", garble},
        {File::MAINTEXT, "000.json", garble},
        {File::MAINTEXT, "000.json", [](const std::string& path) { setString(path, QString(300, 'x')); }},
        {File::HERODATA, "000.json", garble},
        {File::SOUND, "001.wav", garble},
        {File::FONTS, "000-0.png", remove},
        {File::FONTS, "000-0.png", garble},
        {File::FONTS, "000.json", garble},
    };
    // Each case spoils its own fresh copy, so only one fault is present per rebuild.
    for (const Case& broken : cases) {
        TempDir copy;
        const std::string path = entryFile(copyExported(copy, broken.archive), broken.file);
        // Built from the resolved path, so for SOUND the message must name the named file, not
        // "001.wav". An example is "MAINMENU/000.png".
        const std::string what =
            std::string(File::LBX_FILE_NAME(broken.archive)) + "/" + path.substr(path.find_last_of('/') + 1);
        broken.spoil(path);
        TempDir out;
        // The output folder "new" does not exist beforehand, so its absence afterward shows that
        // nothing at all was created.
        const auto result = run(TAZEK_TOOL_PATH, {"-rb", copy.path(), "-q", "-o", out.path() + "/new"});
        EXPECT_EQ(result.status, 1) << what;
        EXPECT_NE(result.err.find(what), std::string::npos) << what << ": " << result.err;
        EXPECT_FALSE(QDir(QString::fromStdString(out.path() + "/new")).exists()) << what;
    }
}

// A glyph that starts past the end of its font cannot be drawn on a sheet: such a font is kept as
// its bytes.
TEST_F(ExportRebuild, EntryItsFormCannotHoldIsKeptAsBytesWithTheReason)
{
    // The font entry is built in memory so that one field can be overwritten before any export
    // sees it.
    tazek::Test::Bytes font = tazek::Test::fontEntry({6, 8, 8, 9, 10, 12}, 4, 32);
    // 2972 + 4 * 40 = 3132: the start of a four-byte field.
    const unsigned int offsetOf40 = 2972 + 4 * 40;
    // Writes 60000 least significant byte first: k = 0 takes the low byte, and k = 3 the high
    // byte.
    for (unsigned int k = 0; k < 4; ++k)
        font[offsetOf40 + k] = static_cast<char>(60000u >> (8 * k));
    TempDir game;
    const std::string path = game.file("ODD.LBX");
    tazek::Test::writeFile(path, tazek::Test::archive({font}));
    TempDir exported;
    ASSERT_EQ(run(TAZEK_TOOL_PATH, {"-ex", path, "-q", "-o", exported.path()}).status, 0);
    // The manifest must record the entry as a raw font with a non-empty reason, and the folder
    // must hold only its bytes and the manifest.
    const QJsonObject entry = readJson(exported.file("ODD/manifest.json"))["entries"].toArray()[0].toObject();
    EXPECT_EQ(entry["type"].toString(), "font");
    EXPECT_EQ(entry["form"].toString(), "raw");
    EXPECT_FALSE(entry["rawBecause"].toString().isEmpty());
    EXPECT_EQ(tazek::Test::listFolder(exported.file("ODD")), (std::vector<std::string>{"000.bin", "manifest.json"}));
    TempDir out;
    ASSERT_EQ(run(TAZEK_TOOL_PATH, {"-rb", exported.path(), "-q", "-o", out.path()}).status, 0);
    // Rebuilt from the raw bytes, the archive equals the one first written.
    EXPECT_EQ(readFile(out.file("ODD.LBX")), readFile(path));
}

TEST_F(ExportRebuild, BackgroundsAndRefreshMasksRoundTripWithoutTheSourceAndFramesShowGlassAsTheGameDoes)
{
    using tazek::Test::Frame;
    using tazek::Test::GraphicSpec;
    using Graphic = Content::Graphic;
    GraphicSpec background;
    background.width = Graphic::BACKGROUND_WIDTH;
    background.height = Graphic::BACKGROUND_HEIGHT;
    // The kind value goes into the byte above the low one of the flags, as with the refresh mask
    // below.
    background.flags = Graphic::BACKGROUND << 8;
    tazek::Test::Bytes words;
    // Fourteen four-byte words, 56 bytes in all, form the background's only frame.
    for (uint32_t word : {0u, 2u, 0x01020304u, 0x05060708u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u})
        tazek::Test::put4(words, word);
    background.frames = {words};
    GraphicSpec mask;
    mask.flags = Graphic::REFRESH_MASK << 8;
    // A mask with two frames of three bytes and two bytes.
    mask.frames = {tazek::Test::Bytes{1, 2, 3}, tazek::Test::Bytes{4, 5}};
    GraphicSpec glass;
    glass.width = 2;
    glass.height = 1;
    glass.flags = Graphic::SHADOWS;
    // One frame for a 2x1 picture with shadows.
    glass.frames = {Frame(0).run(0, {0x10, 0xF1}).end().bytes({0, 0})};
    // Kept as the expected bytes, because the source archive is removed before the rebuild.
    const std::vector<tazek::Test::Bytes> entries{tazek::Test::graphicBytes(background),
                                                  tazek::Test::graphicBytes(mask), tazek::Test::graphicBytes(glass)};
    TempDir game;
    const std::string path = game.file("KINDS.LBX");
    tazek::Test::writeFile(path, tazek::Test::archive(entries));
    TempDir exported;
    const auto result = run(TAZEK_TOOL_PATH, {"-ex", path, "--frames", "--as-game", "-q", "-o", exported.path()});
    ASSERT_EQ(result.status, 0) << result.err;
    const QJsonArray manifest = readJson(exported.file("KINDS/manifest.json"))["entries"].toArray();
    // Entries 0 and 1, the background and the mask, are exported raw.
    for (int k : {0, 1}) {
        EXPECT_EQ(manifest[k].toObject()["type"].toString(), "graphic") << k;
        EXPECT_EQ(manifest[k].toObject()["form"].toString(), "raw") << k;
    }
    const QImage drawn(QString::fromStdString(exported.file("KINDS/002-0.png")));
    // The first pixel is fully opaque; the second is black at alpha 128.
    EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 255);
    EXPECT_EQ(drawn.pixelColor(1, 0), QColor(0, 0, 0, 128));

    // Removing the source means the rebuild can draw on nothing but the export.
    std::remove(path.c_str());
    TempDir out;
    const auto rebuilt = run(TAZEK_TOOL_PATH, {"-rb", exported.path(), "-q", "-o", out.path()});
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
    File rebuiltArchive(out.file("KINDS.LBX"));
    ASSERT_EQ(rebuiltArchive.size(), 3u);
    // Each rebuilt entry must equal the bytes written into the archive at the start.
    for (unsigned int k = 0; k < 3; ++k) {
        const Content* entry = rebuiltArchive.at(k);
        EXPECT_EQ(tazek::Test::Bytes(entry->data(), entry->data() + entry->size()), entries[k]) << k;
    }
}

// The export runs in a child process so it can be interrupted from here partway through.
TEST_F(ExportRebuild, InterruptedExportLeavesOnlyFinishedArchives)
{
    TempDir out;
    // The child replaces itself with the tool. _exit(127) runs only if execl fails, and it leaves
    // without running the parent's exit handlers inside the child.
    const pid_t child = fork();
    if (child == 0) {
        execl(TAZEK_TOOL_PATH, TAZEK_TOOL_PATH, "-ex", game_->path().c_str(), "-q", "-o", out.path().c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The first folder shows the export under way and its handler in place: a slow start, as under
    // the sanitizers, would otherwise take the signal before that.
    for (int wait = 0; wait < 1000 && QDir(QString::fromStdString(out.path())).isEmpty(); ++wait)
        usleep(10000);
    // Polls every 10 ms for up to 1000 rounds, about 10 s, and then waits another 100 ms before
    // sending SIGINT.
    usleep(100000);
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    // A normal exit, rather than death by the signal, shows that the tool handled SIGINT itself.
    ASSERT_TRUE(WIFEXITED(status));
    // A loaded machine may finish before the signal arrives; interrupted, the command fails.
    EXPECT_LE(WEXITSTATUS(status), 1);
    // Every folder left is a complete archive: its manifest is the last file written.
    for (const QString& name : QDir(QString::fromStdString(out.path())).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(QFile::exists(QString::fromStdString(out.path()) + "/" + name + "/manifest.json"))
            << name.toStdString();
}

} // namespace

namespace {

// Every exported archive copied into `to` with its manifest's source gone, as for a user who has
// only the export.
void copyWithoutSources(const std::string& from, const TempDir& to)
{
    // Copies plain files only, one folder per archive.
    for (const QString& name : QDir(QString::fromStdString(from)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString source = QString::fromStdString(from) + "/" + name;
        const QString copy = QString::fromStdString(to.path()) + "/" + name;
        QDir().mkpath(copy);
        for (const QString& file : QDir(source).entryList(QDir::Files))
            QFile::copy(source + "/" + file, copy + "/" + file);
        QJsonObject manifest = readJson((copy + "/manifest.json").toStdString());
        // Pointing "source" at a path under /nonexistent keeps the rebuild from reading any
        // original archive.
        manifest["source"] = "/nonexistent/" + name + ".LBX";
        writeJson((copy + "/manifest.json").toStdString(), manifest);
    }
}

// The first graphic of the export that keeps a palette part of its own: archive and index.
std::pair<File::LBX_FILE, int> graphicWithPalettePart(const std::string& exported)
{
    // Manifests are searched in archive order. A missing manifest reads as an empty object and is
    // skipped. With no match the result is {LBX_UNKNOWN, -1}, which the test checks through its
    // index.
    for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f) {
        const QJsonObject manifest =
            readJson(exported + "/" + File::LBX_FILE_NAME(File::LBX_FILE(f)) + "/manifest.json");
        for (const QJsonValue entry : manifest["entries"].toArray())
            if (entry.toObject().contains("palettePart"))
                return {File::LBX_FILE(f), entry.toObject()["index"].toInt()};
    }
    return {File::LBX_UNKNOWN, -1};
}

std::string firstErrorLine(const std::string& err)
{
    // Returns the text from "error: " to the end of its line; with no newline after it, substr
    // takes the rest of the text. With no "error: " the result is "".
    const size_t at = err.find("error: ");
    return at == std::string::npos ? "" : err.substr(at, err.find('\n', at) - at);
}

} // namespace

// Header, palette parts and every other byte come from the export alone.
TEST_F(ExportRebuild, WithoutTheSourceArchivesAnUnchangedExportRebuildsByteForByte)
{
    // Every manifest's source is gone, so the header, palette parts and all other bytes must come
    // from the export folders.
    TempDir copy;
    copyWithoutSources(exported_->path(), copy);
    TempDir out;
    const auto result = run(TAZEK_TOOL_PATH, {"-rb", copy.path(), "-q", "-o", out.path()});
    ASSERT_EQ(result.status, 0) << result.err;
    expectTheGamesArchives(out.path());
}

// A source archive changed after the export lends the rebuild only the entries it still holds as
// exported.
TEST_F(ExportRebuild, ASourceChangedSinceTheExportLendsNoneOfItsNewBytes)
{
    TempDir game;
    TempDir exportedCopy;
    TempDir out;
    // A private copy of MAINMENU, so the shared game folder is never changed.
    const std::string source = archive(game.path(), File::MAINMENU);
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(archive(game_->path(), File::MAINMENU)), QString::fromStdString(source)));
    ASSERT_EQ(run(TAZEK_TOOL_PATH, {"-ex", source, "-q", "-o", exportedCopy.path()}).status, 0);
    {
        File changed(source);
        const std::unique_ptr<Content> was(changed.at(0));
        changed.replace(0, new Content("changed", new char[3]{1, 2, 3}, 3));
        changed.write(source);
    }
    const auto result = run(TAZEK_TOOL_PATH, {"-rb", exportedCopy.path(), "-q", "-o", out.path()});
    ASSERT_EQ(result.status, 0) << result.err;
    // The rebuild must still match the original game archive, so none of the new bytes were lent
    // to it.
    EXPECT_EQ(readFile(archive(out.path(), File::MAINMENU)), readFile(archive(game_->path(), File::MAINMENU)));
}

// A rebuilt archive is a new file like any other: its mode is what the umask leaves.
TEST_F(ExportRebuild, ARebuiltArchiveHasTheModeTheUmaskGivesNewFiles)
{
    TempDir out;
    // The umask is set in this process so that the child started by run inherits it, and it is
    // restored at once after the run.
    const mode_t was = umask(002);
    // Rebuilds a single archive folder rather than a whole export.
    const auto result = run(TAZEK_TOOL_PATH, {"-rb", exported(File::MAINMENU), "-q", "-o", out.path()});
    umask(was);
    ASSERT_EQ(result.status, 0) << result.err;
    struct stat status;
    ASSERT_EQ(stat(archive(out.path(), File::MAINMENU).c_str(), &status), 0);
    // 0666 with the 002 umask bit cleared gives 0664.
    EXPECT_EQ(status.st_mode & 0777, 0664u);
}

// Only the pixels change; the palette part stays until its .gpl is edited.
TEST_F(ExportRebuild, AnEditedPictureKeepsItsPalettePartUnlessItsPaletteIsEdited)
{
    const std::pair<File::LBX_FILE, int> found = graphicWithPalettePart(exported_->path());
    const File::LBX_FILE file = found.first;
    const int index = found.second;
    ASSERT_GE(index, 0) << "the generated installation has no graphic with a palette part";
    // The palette part starts 12 + 4 * (frames + 1) + 4 bytes into the entry and is paletteSize *
    // 4 bytes long; two frames, for example, give a start of 12 + 12 + 4 = 28.
    const auto paletteBytes = [&](const std::string& folder) {
        std::unique_ptr<Content> entry(File::at(archive(folder, file), static_cast<unsigned int>(index)));
        const size_t start = 12 + 4 * (entry->graphic()->frames() + 1) + 4;
        return std::string(entry->data() + start, entry->graphic()->paletteSize() * 4u);
    };
    TempDir copy;
    const std::string folder = copyExported(copy, file);
    char name[16];
    // Makes the three-digit file stem, for example index 5 gives "/005".
    std::snprintf(name, sizeof name, "/%03d", index);
    IndexedImage image = IndexedImage::read(folder + name + ".png");
    // The same 7/8 swap as in the picture test, so the pixel always changes.
    image.pixels[0] = image.pixels[0] == 7 ? 8 : 7;
    image.write(folder + name + ".png");
    TempDir out;
    ASSERT_EQ(run(TAZEK_TOOL_PATH, {"-rb", copy.path(), "-q", "-o", out.path()}).status, 0);
    // After a pixel-only edit, the palette part must be exactly the game's.
    EXPECT_EQ(paletteBytes(out.path()), paletteBytes(game_->path()));

    // The first colour of the part, made white in the .gpl, arrives in the part.
    const tazek::Test::Bytes gplBytes = readFile(folder + name + ".gpl");
    std::string gpl(gplBytes.begin(), gplBytes.end());
    std::unique_ptr<Content> original(File::at(archive(game_->path(), file), static_cast<unsigned int>(index)));
    // The part begins at this palette index, so the line to edit comes that many colour lines
    // after the header.
    const unsigned int first = original->graphic()->paletteOffset();
    // Colour lines start just after the first line that holds only "#".
    const size_t colours = gpl.find("#\n") + 2;
    size_t at = colours;
    for (unsigned int k = 0; k < first; ++k)
        at = gpl.find('\n', at) + 1;
    // Only the line's text up to its newline is replaced, so the line count stays the same.
    gpl.replace(at, gpl.find('\n', at) - at, "255 255 255\tedited");
    tazek::Test::writeFile(folder + name + ".gpl", tazek::Test::Bytes(gpl.begin(), gpl.end()));
    TempDir edited;
    const auto result = run(TAZEK_TOOL_PATH, {"-rb", copy.path(), "-q", "-o", edited.path()});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string part = paletteBytes(edited.path());
    // Bytes 1 to 3 of the part's first colour must each be 0x3F; byte 0 is not checked, and every
    // byte from 4 on must be unchanged.
    EXPECT_EQ(part.substr(1, 3), std::string(3, '\x3F'));
    EXPECT_EQ(part.substr(4), paletteBytes(game_->path()).substr(4));
}

// A sheet of any other size than its frames need is refused, naming it and both sizes; nothing is
// written.
TEST_F(ExportRebuild, ASheetOfAnotherSizeIsRefused)
{
    const IndexedImage sheet = IndexedImage::read(exported(File::MAINMENU) + "/000.png");
    const QJsonObject manifest = readJson(exported(File::MAINMENU) + "/manifest.json");
    // The width of one frame, taken from the first entry's header in the manifest.
    const int cell = manifest["entries"].toArray()[0].toObject()["header"].toObject()["width"].toInt();
    // Three wrong sizes: one pixel wider, one frame wider, and twice as wide and high; a 64x20
    // sheet, for example, gives 65x20, (64 + cell)x20 and 128x40.
    const std::pair<uint32_t, uint32_t> sizes[] = {{sheet.width + 1, sheet.height},
                                                   {sheet.width + uint32_t(cell), sheet.height},
                                                   {sheet.width * 2, sheet.height * 2}};
    for (const auto& [width, height] : sizes) {
        TempDir copy;
        const std::string path = copyExported(copy, File::MAINMENU) + "/000.png";
        IndexedImage wider = sheet;
        wider.width = width;
        wider.height = height;
        wider.pixels.assign(size_t(width) * height, 0);
        for (uint32_t y = 0; y < sheet.height; ++y)
            std::copy_n(sheet.pixels.begin() + y * sheet.width, sheet.width, wider.pixels.begin() + y * width);
        // Marks the last pixel, which lies outside every frame's area.
        wider.pixels.back() = 5; // drawn where no frame is
        wider.write(path);
        TempDir out;
        const auto result = run(TAZEK_TOOL_PATH, {"-rb", copy.path(), "-q", "-o", out.path()});
        EXPECT_EQ(result.status, 1);
        // The message must name the file's path and its actual size, and then the size its frames
        // need.
        const std::string expected =
            "picture is " + std::to_string(width) + "x" + std::to_string(height) + " pixels, but";
        EXPECT_NE(result.err.find("'" + path + "': " + expected), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(" need " + std::to_string(sheet.width) + "x" + std::to_string(sheet.height)),
                  std::string::npos)
            << result.err;
        // A refused sheet leaves the output folder empty.
        EXPECT_TRUE(tazek::Test::listFolder(out.path()).empty());
    }
}

// One archive that cannot be written leaves the output folder as it was; the summary comes
// first, and the first error line names the cause.
TEST_F(ExportRebuild, ARebuildThatCannotWriteOneArchiveWritesNone)
{
    TempDir out;
    const std::string blocked = archive(out.path(), File::MAINMENU);
    // A folder at the archive's path makes writing MAINMENU.LBX impossible.
    QDir().mkpath(QString::fromStdString(blocked));
    // A file that the rebuild must leave alone.
    tazek::Test::writeFile(out.file("notes.txt"), {'k', 'e', 'p', 't'});
    // An older FONTS.LBX whose contents must survive the failed rebuild.
    const std::string old = archive(out.path(), File::FONTS);
    tazek::Test::writeFile(old, {'o', 'l', 'd'});
    const auto result = run(TAZEK_TOOL_PATH, {"-rb", exported_->path(), "-o", out.path()});
    EXPECT_EQ(result.status, 1);
    // The folder must hold exactly what it held before, and the old FONTS.LBX keeps its bytes.
    EXPECT_EQ(tazek::Test::listFolder(out.path()),
              (std::vector<std::string>{"FONTS.LBX", "MAINMENU.LBX", "notes.txt"}));
    EXPECT_EQ(readFile(old), (tazek::Test::Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(result.out, "");
    const size_t error = result.err.find("error: ");
    // Searching backward from two characters before "error: " skips the newline that ends the line
    // just before it, so the result is the start of that preceding line. If there is no earlier
    // newline, npos + 1 gives 0, the start of the output.
    const size_t summary = result.err.rfind('\n', error - 2) + 1;
    EXPECT_EQ(result.err.compare(summary, 8, "rebuilt "), 0) << result.err;
    // The first error line must give the path and the reason, word for word.
    EXPECT_EQ(firstErrorLine(result.err), "error: could not write '" + blocked + "' (it is a folder)");
}
