// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Export.h"
#include "forms/Convert.h"
#include "forms/IndexedImage.h"
#include "forms/Palettes.h"

#include "forms/FontFiles.h"
#include "forms/Jobs.h"
#include "forms/RecordsForm.h"
#include "forms/Sha256.h"
#include "forms/TextForm.h"
#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/File.h"
#include "lbx/GameFrames.h"
#include "lbx/Glass.h"
#include "lbx/Graphic.h"
#include "lbx/OutputFile.h"
#include "lbx/SoundNames.h"
#include "lbx/Video.h"
#include "lbx/Write.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tazek::Tool::Export {

namespace {

using Lbx::Content;
using Lbx::File;

// Pads the index to at least three digits and appends the suffix: 7 and ".png" give "007.png",
// while 1234 gives "1234.png", because %03u sets only a minimum width.
std::string entryName(unsigned int index, const std::string& suffix)
{
    char name[32];
    std::snprintf(name, sizeof name, "%03u", index);
    return name + suffix;
}

// Writes `bytes` as `name` in `folder`, records its hash in `entry`, counts it.
void writeFile(const QString& folder, const std::string& name, const std::string& bytes, Jobs& jobs,
               QJsonObject* entry = nullptr, const char* key = "sha256")
{
    // The hash recorded is of the bytes handed in, not read back from disk. The default key
    // "sha256" can be replaced with "paletteSha256", so that a second file of the same entry keeps
    // its own hash.
    const std::string path = (folder + "/" + QString::fromStdString(name)).toStdString();
    Content::Write::write(path, bytes.data(), static_cast<unsigned int>(bytes.size()));
    jobs.fileWritten(bytes.size());
    if (entry)
        (*entry)[key] = QString::fromStdString(Sha256::hex(bytes));
}

// Whatever File::headerTail takes from the whole archive's bytes is stored as base64, so the
// binary part fits in the manifest's text.
QString headerTail(const QByteArray& archive)
{
    const std::string tail = File::headerTail(archive.constData(), static_cast<size_t>(archive.size()));
    return QString::fromLatin1(QByteArray(tail.data(), static_cast<int>(tail.size())).toBase64());
}

std::string pngBytes(const IndexedImage& image)
{
    const std::vector<char> png = image.png();
    return std::string(png.begin(), png.end());
}

// Records the header's fields under their own names, so the manifest holds the values the sheet
// alone cannot give back.
QJsonObject headerJson(const Content::Graphic::Header& header)
{
    return QJsonObject{{"width", header.width},
                       {"height", header.height},
                       {"frames", header.frames},
                       {"clearOnce", header.clearOnce},
                       {"clearMod", header.clearMod},
                       {"flags", header.flags},
                       {"paletteOffset", header.paletteOffset},
                       {"paletteSize", header.paletteSize}};
}

// The palette the tables name for a graphic, or its own palette part over a grey ramp when the
// installation does not say.
std::unique_ptr<uint8_t[]> graphicPalette(Palettes& palettes, File::LBX_FILE file, unsigned int index,
                                          Content::Graphic* graphic)
{
    // Any std::exception from the table lookup selects the fallback. The buffer from either call
    // is owned by the returned unique_ptr and freed with delete[].
    try {
        return std::unique_ptr<uint8_t[]>(palettes.initialPalette(file, index));
    } catch (const std::exception&) {
        return std::unique_ptr<uint8_t[]>(Palettes::mix(nullptr, nullptr, graphic));
    }
}

// The palette part's records as stored: editing them goes through the .gpl beside the sheet.
std::string palettePart(const Content& content, const Content::Graphic::Header& header)
{
    // The records are 4 bytes each, so a paletteSize of 256 needs 1024 bytes from `start`. An
    // entry too short for them throws, and exportEntry then keeps the whole entry as raw bytes.
    const size_t start = IndexedImage::palettePartStart(header);
    const size_t size = size_t(header.paletteSize) * 4;
    if (start + size > content.size())
        throw std::runtime_error("its palette part reaches beyond its bytes");
    return std::string(content.data() + start, size);
}

void exportGraphic(Content& content, QJsonObject& entry, const QString& folder, unsigned int index,
                   const uint8_t* palette, Palettes& palettes, const Options& options, Jobs& jobs)
{
    // The order matters. The header and the sheet go into the entry first, then the palette files,
    // then the optional frames, so a throw at any point leaves files that removeFiles can find
    // through the entry's keys.
    Content::Graphic* graphic = content.graphic();
    // A rebuild encodes runs and raw pixels only: a background keeps its bytes.
    if (graphic->kind() == Content::Graphic::BACKGROUND)
        throw std::runtime_error("a background of 4-pixel words is kept as its bytes");
    entry["header"] = headerJson(graphic->header());
    const std::string name = entryName(index, ".png");
    entry["file"] = QString::fromStdString(name);
    writeFile(folder, name, pngBytes(IndexedImage::fromGraphic(*graphic, palette)), jobs, &entry);
    if (graphic->hasPalette()) {
        // The sheet shows the colours the game draws it in; its own palette part goes beside it.
        const std::string part = palettePart(content, graphic->header());
        // A 1024-byte copy (256 colours of 4 bytes) is handed to graphic->palette, so the caller's
        // palette buffer is never written to.
        std::array<uint8_t, 1024> own;
        std::copy(palette, palette + own.size(), own.begin());
        graphic->palette(own.data());
        const std::string gpl = entryName(index, ".gpl");
        entry["palette"] = QString::fromStdString(gpl);
        entry["palettePart"] = QString::fromLatin1(QByteArray(part.data(), static_cast<int>(part.size())).toBase64());
        writeFile(folder, gpl, Convert::pal2gpl(own.data(), "Master of Orion 2 palette"), jobs, &entry,
                  "paletteSha256");
    }
    if (!options.frames)
        return;
    // Frames for viewing; the sheet is what a rebuild reads.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[1024]);
    std::copy(palette, palette + 1024, copy.get());
    graphic->setPalette(copy.get());
    const Lbx::Glass glass = palettes.glass();
    // With asGame the frames come from GameFrames, composed with the installation's glass;
    // otherwise each frame is the graphic's own frame under the palette just set.
    std::unique_ptr<Lbx::GameFrames> game(options.asGame ? new Lbx::GameFrames(*graphic, copy.get(), &glass, true)
                                                         : nullptr);
    for (unsigned int f = 0; f < graphic->frames(); ++f) {
        // One file per frame after the entry's number: index 7 gives "007-0.png", "007-1.png" and
        // so on.
        const std::string frameName = entryName(index, "-" + std::to_string(f) + ".png");
        const std::string path = (folder + "/" + QString::fromStdString(frameName)).toStdString();
        Convert::imageWrite(path, game ? game->frame(f) : graphic->frame(f), graphic->width(), graphic->height());
        // imageWrite reports no size, so the bytes counted are read back from the written file.
        jobs.fileWritten(QFileInfo(QString::fromStdString(path)).size());
    }
    graphic->setPalette(nullptr);
}

// A cursor carries its own palette, so it is always written as a .gpl beside the PNG, and both
// hashes are recorded.
void exportCursor(Content& content, QJsonObject& entry, const QString& folder, unsigned int index, Jobs& jobs)
{
    Content::Cursor* cursor = content.cursor();
    const std::string name = entryName(index, ".png");
    entry["file"] = QString::fromStdString(name);
    writeFile(folder, name, pngBytes(IndexedImage::fromCursor(*cursor)), jobs, &entry);
    const std::string gpl = entryName(index, ".gpl");
    entry["palette"] = QString::fromStdString(gpl);
    writeFile(folder, gpl, Convert::pal2gpl(cursor->palette(), "Master of Orion 2 palette"), jobs, &entry,
              "paletteSha256");
}

// The fallback form: the entry's stored bytes, unchanged, under "NNN.bin" with their hash.
void exportRaw(Content& content, QJsonObject& entry, const QString& folder, unsigned int index, Jobs& jobs)
{
    const std::string name = entryName(index, ".bin");
    entry["file"] = QString::fromStdString(name);
    entry["form"] = "raw";
    writeFile(folder, name, std::string(content.data(), content.size()), jobs, &entry);
}

void exportSound(Content& content, QJsonObject& entry, const QString& folder, unsigned int index, Jobs& jobs)
{
    // Named as SOUND.LBX names it, "034-BUTTON1.wav", where the name table has a name for it.
    const std::string soundName = entry["name"].toString().toStdString();
    // "name" is set by exportArchive only for sounds the name table knows; otherwise toString
    // yields an empty string and only the number is used.
    const std::string name = entryName(index, soundName.empty() ? ".wav" : "-" + soundName + ".wav");
    entry["file"] = QString::fromStdString(name);
    writeFile(folder, name, std::string(content.data(), content.size()), jobs, &entry);
}

// Texts and records in the files of -xt and -xr. Those files say only what may be edited, so the
// entry's bytes go into the manifest as the base the edits are put on.
void exportJson(const std::string& archive, Content& content, QJsonObject& entry, const QString& folder,
                unsigned int index, Jobs& jobs)
{
    const TextEncoding encoding;
    // TEXT entries go through textFile as a one-entry list; LEADER and RACE entries go through
    // recordsFile.
    const QJsonObject json = content.type() == Content::TEXT
                                 ? textFile(archive, {textEntry(index, *content.text(), encoding)}, encoding)
                                 : recordsFile(archive, index, content, encoding);
    const std::string name = entryName(index, ".json");
    entry["file"] = QString::fromStdString(name);
    entry["base"] = QString::fromLatin1(QByteArray(content.data(), static_cast<int>(content.size())).toBase64());
    writeFile(folder, name, QJsonDocument(json).toJson().toStdString(), jobs, &entry);
}

// Reads back a file that writeFontFiles wrote, counts its size as written, and returns the hash of
// what is on disk.
std::string fileHash(const QString& path, Jobs& jobs)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("could not read '" + path.toStdString() + "'");
    const QByteArray bytes = file.readAll();
    jobs.fileWritten(static_cast<uint64_t>(bytes.size()));
    return Sha256::hex(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The metrics and character sheets of -xs, kept only when they build the entry again exactly.
void exportFont(Content& content, QJsonObject& entry, const QString& folder, unsigned int index, Jobs& jobs)
{
    const std::string name = entryName(index, ".json");
    const std::string path = (folder + "/" + QString::fromStdString(name)).toStdString();
    entry["file"] = QString::fromStdString(name);
    QJsonArray sheets;
    // With no `only`, every style gets a sheet, so the read-back below never needs a base font.
    for (const std::string& sheet : writeFontFiles(content.font()->decode(), path, std::nullopt)) {
        const QString sheetName = QString::fromStdString(sheet);
        sheets.append(QJsonObject{{"file", sheetName},
                                  {"sha256", QString::fromStdString(fileHash(folder + "/" + sheetName, jobs))}});
    }
    entry["sheets"] = sheets;
    entry["sha256"] = QString::fromStdString(fileHash(QString::fromStdString(path), jobs));
    // A round trip with no base. Any difference from the stored bytes throws, and exportEntry then
    // removes the metrics and sheets and keeps the entry raw.
    const std::unique_ptr<Content> again(readFontFiles(path, nullptr));
    if (std::string(again->data(), again->size()) != std::string(content.data(), content.size()))
        throw std::runtime_error("its character sheets do not give back its bytes");
}

// The forms an entry may take besides its bytes, by type.
const char* exportForm(const std::string& archive, Content& content, QJsonObject& entry, const QString& folder,
                       File::LBX_FILE file, unsigned int index, Palettes& palettes, const Options& options, Jobs& jobs)
{
    // The returned string becomes the entry's "form". nullptr means the type has no form, and
    // exportEntry writes the entry raw.
    switch (content.type()) {
    case Content::GRAPHIC: {
        // The graphic's palette lives only for this case, because exportGraphic works from copies
        // of it.
        const auto palette = graphicPalette(palettes, file, index, content.graphic());
        exportGraphic(content, entry, folder, index, palette.get(), palettes, options, jobs);
        return "png";
    }
    case Content::CURSOR:
        exportCursor(content, entry, folder, index, jobs);
        return "png";
    case Content::SOUND:
        exportSound(content, entry, folder, index, jobs);
        return "wav";
    case Content::TEXT:
    case Content::LEADER:
    case Content::RACE:
        exportJson(archive, content, entry, folder, index, jobs);
        return "json";
    case Content::FONT:
        exportFont(content, entry, folder, index, jobs);
        return "sheets";
    default:
        return nullptr;
    }
}

// Removes the files an entry's form had written.
void removeFiles(const QString& folder, const QJsonObject& entry)
{
    // Missing keys are skipped. For a font, "file" is the metrics file and "sheets" lists the
    // character sheets.
    for (const char* key : {"file", "palette"})
        if (entry.contains(key))
            QFile::remove(folder + "/" + entry[key].toString());
    for (const QJsonValue sheet : entry["sheets"].toArray())
        QFile::remove(folder + "/" + sheet.toObject()["file"].toString());
}

void exportEntry(const std::string& archive, Content& content, QJsonObject& entry, const QString& folder,
                 File::LBX_FILE file, unsigned int index, Palettes& palettes, const Options& options, Jobs& jobs)
{
    // Set before the form is tried, so these values survive the fallback below.
    entry["type"] = QString::fromStdString(content.typeStr());
    entry["entrySha256"] = QString::fromStdString(Sha256::hex(content.data(), content.size()));
    try {
        if (const char* form = exportForm(archive, content, entry, folder, file, index, palettes, options, jobs)) {
            entry["form"] = form;
            return;
        }
    } catch (const std::exception& e) {
        // The form cannot hold it (a picture without pixels, a font its sheets do not rebuild):
        // kept as bytes.
        removeFiles(folder, entry);
        // Rebuilt with only these four keys, so half-written keys such as "header" or "palette" do
        // not reach the manifest. exportRaw then adds "file", "form" and "sha256".
        entry = QJsonObject{{"index", entry["index"]},
                            {"type", entry["type"]},
                            {"entrySha256", entry["entrySha256"]},
                            {"rawBecause", e.what()}};
    }
    exportRaw(content, entry, folder, index, jobs);
}

// One archive into its own folder; an interrupted or failed archive leaves no folder behind.
void exportArchive(const QString& path, const QString& out, Palettes& palettes, const Options& options, Jobs& jobs)
{
    // The folder is named after the archive without its extension. Removing it first clears any
    // earlier export, and removeRecursively also succeeds when the folder does not exist.
    const QFileInfo info(path);
    File archive(path.toStdString());
    QDir folder(out + "/" + info.completeBaseName());
    if (!folder.removeRecursively() || !QDir().mkpath(folder.path()))
        throw std::runtime_error("could not make folder '" + folder.path().toStdString() + "'");
    try {
        // The upper-case base name, such as "FONTS" for "fonts.lbx", names the archive for the
        // palette tables. It is inside the try, so a failure here also removes the folder.
        const File::LBX_FILE file = File::LBX_ENUM(info.completeBaseName().toUpper().toStdString());
        const Lbx::SoundNames names(archive);
        QJsonArray entries;
        for (unsigned int i = 0; i < archive.size(); ++i) {
            // Cancellation is checked between entries, and the throw makes the catch below delete
            // the folder.
            if (jobs.cancelled())
                throw std::runtime_error("interrupted");
            QJsonObject entry{{"index", static_cast<int>(i)}};
            if (archive[i]->type() == Content::SOUND && !names.fileName(i).empty())
                entry["name"] = QString::fromStdString(names.fileName(i));
            exportEntry(path.toStdString(), *archive[i], entry, folder.path(), file, i, palettes, options, jobs);
            entries.append(entry);
            jobs.entryDone();
        }
        // The archive is read again whole, for its hash and its header tail, after every entry has
        // been exported.
        QFile whole(path);
        if (!whole.open(QIODevice::ReadOnly))
            throw std::runtime_error("could not read '" + path.toStdString() + "' again");
        const QByteArray bytes = whole.readAll();
        const QJsonObject manifest{
            {"archive", info.fileName()},
            {"source", info.absoluteFilePath()},
            {"sourceSha256", QString::fromStdString(Sha256::hex(bytes.constData(), static_cast<size_t>(bytes.size())))},
            {"tagged", archive.tagged()},
            {"headerTail", headerTail(bytes)},
            {"entries", entries}};
        // The manifest is written last, so a folder holding a manifest has every entry. Any
        // failure up to here, including this write, removes the folder and rethrows.
        writeFile(folder.path(), "manifest.json", QJsonDocument(manifest).toJson().toStdString(), jobs);
    } catch (...) {
        folder.removeRecursively();
        throw;
    }
}

} // namespace

std::vector<std::string> archivesAt(const std::string& source)
{
    const QString path = QString::fromStdString(source);
    const QFileInfo info(path);
    // A path that is not a folder is returned as it is, without any check that it is an archive.
    if (!info.isDir())
        return {source};
    std::vector<std::string> found;
    // Largest first, so that no core is left alone with a large archive at the end. The game's
    // videos carry the same name but are no archives: they are passed over.
    for (const QFileInfo& file : QDir(path).entryInfoList({"*.lbx", "*.LBX"}, QDir::Files, QDir::Size))
        if (!Lbx::Video::isVideo(file.filePath().toStdString()))
            found.push_back(file.filePath().toStdString());
    if (found.empty())
        throw std::runtime_error("no lbx files in '" + source + "'");
    return found;
}

// Adds File::size of each archive into a 64-bit total.
uint64_t entriesIn(const std::vector<std::string>& archives)
{
    uint64_t entries = 0;
    for (const std::string& path : archives)
        entries += File::size(path);
    return entries;
}

void run(const std::vector<std::string>& archives, const std::string& out, const Options& options, Jobs& jobs)
{
    // Every file goes into a fresh folder: one flush at the end makes them all durable.
    Lbx::OutputFile::Batch batch;
    // `archives` must not be empty: every job's palettes come from the folder of the first
    // archive.
    const std::string directory = QFileInfo(QString::fromStdString(archives.front())).absolutePath().toStdString();
    // Runs one job per archive. The first function names archive k for `jobs`, and the second
    // exports it.
    jobs.run(
        archives.size(),
        [&](size_t k) { return QFileInfo(QString::fromStdString(archives[k])).fileName().toStdString(); },
        [&](size_t k) {
            // The library shares nothing between threads: every job opens its own sources.
            Palettes palettes(directory);
            exportArchive(QString::fromStdString(archives[k]), QString::fromStdString(out), palettes, options, jobs);
        });
    // If no archive left a folder, `out` may not exist, and there is nothing to sync.
    if (QDir(QString::fromStdString(out)).exists())
        Lbx::OutputFile::sync(out);
}

} // namespace tazek::Tool::Export
