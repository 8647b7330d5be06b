// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Rebuild.h"
#include "forms/Convert.h"
#include "forms/IndexedImage.h"
#include "forms/Json.h"

#include "forms/FontFiles.h"
#include "forms/Jobs.h"
#include "forms/RecordsForm.h"
#include "forms/StagedFiles.h"
#include "forms/TextForm.h"
#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/File.h"
#include "lbx/Graphic.h"
#include "lbx/OutputFile.h"
#include "lbx/Sound.h"
#include "lbx/Write.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace tazek::Tool::Rebuild {

namespace {

using Lbx::Content;
using Lbx::File;

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing file '" + path.toStdString() + "'");
    return file.readAll();
}

std::string sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

Content* contentOf(const QByteArray& bytes, const std::string& name)
{
    auto* data = new char[static_cast<size_t>(bytes.size())];
    std::copy(bytes.begin(), bytes.end(), data);
    return new Content(name, data, static_cast<unsigned int>(bytes.size()));
}

Content::Graphic::Header headerOf(const QJsonObject& json)
{
    Content::Graphic::Header header;
    header.width = static_cast<uint16_t>(json["width"].toInt());
    header.height = static_cast<uint16_t>(json["height"].toInt());
    header.frames = static_cast<uint16_t>(json["frames"].toInt());
    header.clearOnce = static_cast<uint8_t>(json["clearOnce"].toInt());
    header.clearMod = static_cast<uint8_t>(json["clearMod"].toInt());
    header.flags = static_cast<uint16_t>(json["flags"].toInt());
    header.paletteOffset = static_cast<uint16_t>(json["paletteOffset"].toInt());
    header.paletteSize = static_cast<uint16_t>(json["paletteSize"].toInt());
    return header;
}

// The entry's palette part taken as exported when its .gpl is unchanged, so that every byte of it
// stays, the lead bytes and values past 63 included.
Content* withPalettePart(Content* encoded, const QJsonObject& entry, const Content::Graphic::Header& header)
{
    std::unique_ptr<Content> owned(encoded);
    const QByteArray part = QByteArray::fromBase64(entry["palettePart"].toString().toLatin1());
    const size_t start = 12 + 4 * (size_t(header.frames) + 1) + 4;
    if (part.size() != int(header.paletteSize) * 4 || start + size_t(part.size()) > owned->size())
        throw std::runtime_error("the manifest's palette part does not fit the header");
    QByteArray bytes(owned->data(), static_cast<int>(owned->size()));
    bytes.replace(static_cast<int>(start), part.size(), part);
    return contentOf(bytes, "graphic");
}

Content* encodeGraphic(const std::string& path, const QJsonObject& entry, const QString& folder)
{
    const IndexedImage image = IndexedImage::read(path);
    const Content::Graphic::Header fields = headerOf(entry["header"].toObject());
    auto frames = image.fakeFrames(fields.width, fields.height, fields.frames);
    if (!entry.contains("palette"))
        return IndexedImage::encodeGraphic(frames, fields, image.opaqueColors().data());
    // Its own palette part comes from the .gpl beside the sheet, edited or not.
    const QString gpl = folder + "/" + entry["palette"].toString();
    std::unique_ptr<uint8_t[]> palette(Convert::paletteRead(gpl.toStdString()));
    Content* encoded = IndexedImage::encodeGraphic(frames, fields, palette.get());
    if (sha256(readWhole(gpl)) != entry["paletteSha256"].toString().toStdString())
        return encoded;
    return withPalettePart(encoded, entry, fields);
}

Content* encodeCursor(const std::string& path, const std::string& gplPath)
{
    auto images =
        IndexedImage::read(path).fakeFrames(Content::Cursor::SIDE, Content::Cursor::SIDE, Content::Cursor::IMAGES);
    std::unique_ptr<uint8_t[]> palette(Convert::paletteRead(gplPath));
    return IndexedImage::encodeCursor(images, palette.get());
}

// The entry the edits of its text or records file are put on, as the manifest keeps it.
std::unique_ptr<Content> baseOf(const QJsonObject& entry, const std::string& name)
{
    const QByteArray base = QByteArray::fromBase64(entry["base"].toString().toLatin1());
    if (sha256(base) != entry["entrySha256"].toString().toStdString())
        throw std::runtime_error("the manifest's copy of the entry is broken");
    return std::unique_ptr<Content>(contentOf(base, name));
}

Content* importText(const std::string& path, const Content& base, unsigned int index)
{
    const TextFile text = readTextFile(path);
    const std::string where = "entry " + std::to_string(index);
    if (text.entries.size() != 1 || Json::integer(Json::objectAt(text.entries, 0, where), "index", where) != index)
        throw std::runtime_error("the file should hold " + where + " and no other");
    unsigned int changes = 0;
    Content* edited = editText(base, text.entries[0].toObject(), where, text.encoding, &changes);
    return edited ? edited : new Content(base);
}

Content* importRecords(const std::string& path, const Content& base, unsigned int index)
{
    const QJsonObject root = Json::read(path);
    const std::string where = "'" + path + "'";
    if (Json::integer(root, "entry", where) != index)
        throw std::runtime_error("the file should be for entry " + std::to_string(index));
    Content* edited = editRecords(base, root, where, "entry " + std::to_string(index));
    return edited ? edited : new Content(base);
}

// A text or records entry: its base, with the edits of its file when that changed.
Content* importJson(const QJsonObject& entry, const std::string& path, bool unchanged)
{
    std::unique_ptr<Content> base = baseOf(entry, path);
    if (unchanged)
        return base.release();
    const auto index = static_cast<unsigned int>(entry["index"].toInt());
    return entry["type"].toString() == "text" ? importText(path, *base, index) : importRecords(path, *base, index);
}

// The entry again from its files, which `unchanged` says are as exported.
Content* encodeEntry(const QJsonObject& entry, const QString& folder, const QByteArray& bytes, bool unchanged)
{
    const std::string path = (folder + "/" + entry["file"].toString()).toStdString();
    const QString form = entry["form"].toString();
    const QString type = entry["type"].toString();
    if (form == "png" && type == "graphic")
        return encodeGraphic(path, entry, folder);
    if (form == "png" && type == "cursor")
        return encodeCursor(path, (folder + "/" + entry["palette"].toString()).toStdString());
    if (form == "wav" && !unchanged)
        return Content::Sound::create(bytes.constData(), static_cast<unsigned int>(bytes.size()));
    if (form == "json")
        return importJson(entry, path, unchanged);
    if (form == "sheets")
        return readFontFiles(path, nullptr);
    return contentOf(bytes, path);
}

// Whether every file of the entry has the hash it was exported with; a missing one is named.
bool filesUnchanged(const QJsonObject& entry, const QString& folder, const QByteArray& bytes)
{
    bool unchanged = sha256(bytes) == entry["sha256"].toString().toStdString();
    if (entry.contains("palette"))
        unchanged = sha256(readWhole(folder + "/" + entry["palette"].toString())) ==
                        entry["paletteSha256"].toString().toStdString() &&
                    unchanged;
    for (const QJsonValue value : entry["sheets"].toArray()) {
        const QJsonObject sheet = value.toObject();
        unchanged =
            sha256(readWhole(folder + "/" + sheet["file"].toString())) == sheet["sha256"].toString().toStdString() &&
            unchanged;
    }
    return unchanged;
}

// The entry as it was when its files are unchanged and the source still holds it; otherwise
// built again from the files.
Content* rebuildEntry(const QJsonObject& entry, const QString& folder, File* source, bool* same)
{
    const QString file = folder + "/" + entry["file"].toString();
    const QByteArray bytes = readWhole(file);
    const bool unchanged = filesUnchanged(entry, folder, bytes);
    const unsigned int index = static_cast<unsigned int>(entry["index"].toInt());
    if (unchanged && source && index < source->size()) {
        Content* original = source->at(index);
        const QByteArray was = QByteArray::fromRawData(original->data(), static_cast<int>(original->size()));
        if (sha256(was) == entry["entrySha256"].toString().toStdString())
            return new Content(*original);
    }
    *same = false;
    try {
        return encodeEntry(entry, folder, bytes, unchanged);
    } catch (const std::exception& e) {
        const std::string why = e.what();
        const std::string name = file.toStdString();
        throw std::runtime_error(why.find(name) == std::string::npos ? "'" + name + "': " + why : why);
    }
}

// An unreadable manifest gives an empty object, which rebuildArchive reports.
QJsonObject manifestOf(const QString& folder)
{
    return QJsonDocument::fromJson(readWhole(folder + "/manifest.json")).object();
}

// The bytes the header had after its offsets, as the manifest keeps them; an older manifest
// says only whether the archive was tagged.
std::string headerTailOf(const QJsonObject& manifest)
{
    if (manifest.contains("headerTail"))
        return QByteArray::fromBase64(manifest["headerTail"].toString().toLatin1()).toStdString();
    return manifest["tagged"].toBool() ? "TAZK" : "";
}

std::unique_ptr<File> sourceOf(const QString& path)
{
    if (!QFile::exists(path))
        return nullptr;
    try {
        return std::make_unique<File>(path.toStdString());
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Builds one archive and writes it to `path`; only the archive at hand is held in memory.
void rebuildArchive(const QString& folder, const QJsonObject& manifest, const std::string& path, Jobs& jobs)
{
    if (!manifest["entries"].isArray())
        throw std::runtime_error("broken manifest '" + (folder + "/manifest.json").toStdString() + "'");
    File archive;
    const QString sourcePath = manifest["source"].toString();
    std::unique_ptr<File> source = sourceOf(sourcePath);
    bool same = source != nullptr;
    for (const QJsonValue value : manifest["entries"].toArray()) {
        if (jobs.cancelled())
            throw std::runtime_error("interrupted");
        archive.push_back(rebuildEntry(value.toObject(), folder, source.get(), &same));
        jobs.entryDone();
    }
    // Every entry as it was: the source's own bytes keep its header exactly.
    if (same) {
        const QByteArray whole = readWhole(sourcePath);
        if (sha256(whole) == manifest["sourceSha256"].toString().toStdString()) {
            Content::Write::write(path, whole.constData(), static_cast<unsigned int>(whole.size()));
            jobs.fileWritten(static_cast<uint64_t>(whole.size()));
            return;
        }
    }
    archive.write(path, headerTailOf(manifest));
    jobs.fileWritten(static_cast<uint64_t>(QFileInfo(QString::fromStdString(path)).size()));
}

} // namespace

Exported read(const std::string& from)
{
    const QString path = QString::fromStdString(from);
    Exported exported;
    if (QFile::exists(path + "/manifest.json")) {
        exported.folders.push_back(path);
    } else {
        for (const QString& name : QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (QFile::exists(path + "/" + name + "/manifest.json"))
                exported.folders.push_back(path + "/" + name);
    }
    if (exported.folders.empty())
        throw std::runtime_error("no exported archives in '" + from + "'");
    for (const QString& folder : exported.folders) {
        exported.manifests.push_back(manifestOf(folder));
        exported.entries += static_cast<uint64_t>(exported.manifests.back()["entries"].toArray().size());
    }
    return exported;
}

void run(const Exported& exported, const std::string& out, Jobs& jobs)
{
    // Each archive goes to disk as soon as it is built; none replaces a file until all are.
    Lbx::OutputFile::Batch batch;
    StagedFiles staged(out);
    std::vector<std::string> paths(exported.folders.size());
    for (size_t k = 0; k < paths.size(); ++k)
        paths[k] = staged.stage(exported.manifests[k]["archive"].toString().toStdString());
    jobs.run(
        paths.size(), [&](size_t k) { return exported.folders[k].toStdString(); },
        [&](size_t k) { rebuildArchive(exported.folders[k], exported.manifests[k], paths[k], jobs); });
    if (jobs.failed())
        return;
    try {
        staged.commit();
    } catch (const std::exception& e) {
        jobs.fail(e.what());
    }
}

} // namespace tazek::Tool::Rebuild
