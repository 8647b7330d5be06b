// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Rebuild.h"
#include "forms/Convert.h"
#include "forms/IndexedImage.h"
#include "forms/Json.h"

#include "forms/FileBytes.h"
#include "forms/FontFiles.h"
#include "forms/Jobs.h"
#include "forms/ModArchive.h"
#include "forms/RecordsForm.h"
#include "forms/Sha256.h"
#include "forms/StagedFiles.h"
#include "forms/TextForm.h"
#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/File.h"
#include "lbx/Graphic.h"
#include "lbx/Sound.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <utility>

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
    return Sha256::hex(bytes.constData(), static_cast<size_t>(bytes.size()));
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
    const size_t start = IndexedImage::palettePartStart(header);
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

// The entry built from its files; a failure names the file.
Content* buildEntry(const QJsonObject& entry, const QString& folder, const QByteArray& bytes, bool unchanged)
{
    try {
        return encodeEntry(entry, folder, bytes, unchanged);
    } catch (const std::exception& e) {
        const std::string why = e.what();
        const std::string name = (folder + "/" + entry["file"].toString()).toStdString();
        throw std::runtime_error(why.find(name) == std::string::npos ? "'" + name + "': " + why : why);
    }
}

// The entry as it was, taken out of `source`, when its files are unchanged and the source still
// holds it; otherwise built again from the files.
Content* rebuildEntry(const QJsonObject& entry, const QString& folder, File* source)
{
    const QByteArray bytes = readWhole(folder + "/" + entry["file"].toString());
    const bool unchanged = filesUnchanged(entry, folder, bytes);
    const unsigned int index = static_cast<unsigned int>(entry["index"].toInt());
    if (unchanged && source && index < source->size() && source->at(index)) {
        Content*& original = source->at(index);
        if (Sha256::hex(original->data(), original->size()) == entry["entrySha256"].toString().toStdString())
            return std::exchange(original, nullptr);
    }
    return buildEntry(entry, folder, bytes, unchanged);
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

// The source archive when it is still the file the export was made from and the manifest lists
// its entries in order.
std::unique_ptr<ModArchive> intactSource(const QJsonObject& manifest, const QJsonArray& entries)
{
    const std::string path = manifest["source"].toString().toStdString();
    const std::string hash = manifest["sourceSha256"].toString().toStdString();
    if (path.empty() || hash.empty() || Sha256::ofFile(path) != hash)
        return nullptr;
    std::unique_ptr<ModArchive> source;
    try {
        source = std::make_unique<ModArchive>(path);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (source->count() != static_cast<size_t>(entries.size()))
        return nullptr;
    for (int k = 0; k < entries.size(); ++k)
        if (entries[k].toObject()["index"].toInt(-1) != k)
            return nullptr;
    return source;
}

void checkCancelled(Jobs& jobs)
{
    if (jobs.cancelled())
        throw std::runtime_error("interrupted");
}

// Only the entries whose files changed are built and held; the others go from the source file to
// the new one inside the kernel, and with no change at all the new file is the source's copy.
void rebuildOnSource(ModArchive& source, const QJsonArray& entries, const QString& folder, const std::string& path,
                     Jobs& jobs)
{
    bool changed = false;
    for (int k = 0; k < entries.size(); ++k) {
        checkCancelled(jobs);
        const QJsonObject entry = entries[k].toObject();
        const QByteArray bytes = readWhole(folder + "/" + entry["file"].toString());
        if (!filesUnchanged(entry, folder, bytes)) {
            const std::unique_ptr<Content> built(buildEntry(entry, folder, bytes, false));
            source.set(static_cast<size_t>(k), std::string(built->data(), built->size()));
            changed = true;
        }
        jobs.entryDone();
    }
    FileBytes::write(path, [&](int fd, const std::string& name) {
        if (changed)
            source.write(fd, name);
        else
            source.copy(fd, name);
    });
    jobs.fileWritten(static_cast<uint64_t>(QFileInfo(QString::fromStdString(path)).size()));
}

// Every entry from its files, or from the source archive where that still holds it as exported.
// Each goes to the file as soon as it is built, and the header, which needs every size, last: a
// large archive costs no more memory than its largest entry.
void rebuildFromFiles(const QJsonObject& manifest, const QJsonArray& entries, const QString& folder,
                      const std::string& path, Jobs& jobs)
{
    const std::unique_ptr<File> source = sourceOf(manifest["source"].toString());
    FileBytes::write(path, [&](int fd, const std::string& name) {
        const std::string blank(File::HEADER_SIZE, '\0');
        FileBytes::writeAll(fd, blank.data(), blank.size(), name);
        std::vector<unsigned int> sizes;
        for (const QJsonValue value : entries) {
            checkCancelled(jobs);
            const std::unique_ptr<Content> entry(rebuildEntry(value.toObject(), folder, source.get()));
            FileBytes::writeAll(fd, entry->data(), entry->size(), name);
            sizes.push_back(entry->size());
            jobs.entryDone();
        }
        const std::string header = File::headerFor(sizes, headerTailOf(manifest));
        FileBytes::writeAt(fd, 0, header.data(), header.size(), name);
    });
    jobs.fileWritten(static_cast<uint64_t>(QFileInfo(QString::fromStdString(path)).size()));
}

// Builds one archive and writes it to `path`; only this archive's manifest and entries are held.
void rebuildArchive(const QString& folder, const std::string& path, Jobs& jobs)
{
    const QJsonObject manifest = manifestOf(folder);
    if (!manifest["entries"].isArray())
        throw std::runtime_error("broken manifest '" + (folder + "/manifest.json").toStdString() + "'");
    const QJsonArray entries = manifest["entries"].toArray();
    if (const std::unique_ptr<ModArchive> source = intactSource(manifest, entries))
        rebuildOnSource(*source, entries, folder, path, jobs);
    else
        rebuildFromFiles(manifest, entries, folder, path, jobs);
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
    // Each manifest is read again by its own job: holding them all would cost more than the
    // largest archive.
    for (const QString& folder : exported.folders) {
        const QJsonObject manifest = manifestOf(folder);
        exported.archives.push_back(manifest["archive"].toString().toStdString());
        exported.entries += static_cast<uint64_t>(manifest["entries"].toArray().size());
    }
    return exported;
}

void run(const Exported& exported, const std::string& out, Jobs& jobs)
{
    // Each archive goes to disk as soon as it is built; none replaces a file until all are.
    StagedFiles staged(out);
    std::vector<std::string> paths(exported.folders.size());
    for (size_t k = 0; k < paths.size(); ++k)
        paths[k] = staged.stage(exported.archives[k]);
    jobs.run(
        paths.size(), [&](size_t k) { return exported.folders[k].toStdString(); },
        [&](size_t k) { rebuildArchive(exported.folders[k], paths[k], jobs); });
    if (jobs.failed())
        return;
    try {
        staged.commit();
    } catch (const std::exception& e) {
        jobs.fail(e.what());
    }
}

} // namespace tazek::Tool::Rebuild
