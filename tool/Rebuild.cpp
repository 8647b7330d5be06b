/*
 * Builds archives again from exported folders, each holding a manifest.json that lists the entries
 * with their files, forms, types, indices and hashes. rebuild reads its arguments, finds the
 * folders, counts all entries for the progress display, and builds each archive through
 * Progress::run, writing nothing unless all of them succeed. For each entry, rebuildEntry copies
 * the source archive's entry when the exported files and the stored entry hash still match;
 * otherwise it encodes the entry again from the files. A shared flag starts true only with a
 * readable source and drops when any entry is encoded again. When it stays true and the source
 * file's hash matches the manifest, the source bytes are written as they are.
 */
#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/File.h"
#include "lbx/Graphic.h"
#include "lbx/Write.h"
#include "tool/Args.h"
#include "tool/Commands.h"
#include "tool/Convert.h"
#include "tool/IndexedImage.h"
#include "tool/Progress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace tazek::Tool {

namespace {

using Lbx::Content;
using Lbx::File;

// One archive ready to be written: its bytes as they were, or its entries.
struct Rebuilt
{
    std::string name;
    // Empty unless every entry matched and the source file hashed as recorded; when empty,
    // `archive` is written instead.
    QByteArray unchanged;
    std::unique_ptr<File> archive;
};

// Throws when the file cannot be opened; the error names the path.
QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing file '" + path.toStdString() + "'");
    return file.readAll();
}

std::string sha256(const QByteArray& bytes)
{
    // Lowercase hex digest, in the same form as the hashes stored in the manifest.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

Content* contentOf(const QByteArray& bytes, const std::string& name)
{
    // A heap copy of the bytes, since the QByteArray's storage goes away when it does.
    auto* data = new char[static_cast<size_t>(bytes.size())];
    std::copy(bytes.begin(), bytes.end(), data);
    return new Content(name, data, static_cast<unsigned int>(bytes.size()));
}

Content::Graphic::Header headerOf(const QJsonObject& json)
{
    Content::Graphic::Header header;
    // A missing key reads as 0, and each value is cut to the field's width by the cast.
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

Content* encodeGraphic(const std::string& path, const QJsonObject& header)
{
    const IndexedImage image = IndexedImage::read(path);
    const Content::Graphic::Header fields = headerOf(header);
    // Splits the image into frames of the width, height and count that the manifest's header
    // gives.
    auto frames = image.fakeFrames(fields.width, fields.height, fields.frames);
    return IndexedImage::encodeGraphic(frames, fields, image.opaqueColors().data());
}

Content* encodeCursor(const std::string& path, const std::string& gplPath)
{
    auto images =
        IndexedImage::read(path).fakeFrames(Content::Cursor::SIDE, Content::Cursor::SIDE, Content::Cursor::IMAGES);
    // The cursor's colours come from its own palette file, not from the image.
    std::unique_ptr<uint8_t[]> palette(Convert::paletteRead(gplPath));
    return IndexedImage::encodeCursor(images, palette.get());
}

// The entry as it was when its files are unchanged and the source still holds it; otherwise
// encoded again from the files.
Content* rebuildEntry(const QJsonObject& entry, const QString& folder, File* source, bool* same)
{
    const QString file = folder + "/" + entry["file"].toString();
    const QByteArray bytes = readWhole(file);
    // Any form other than png is taken back as raw bytes, whatever its type says.
    const std::string type = entry["form"].toString() == "png" ? entry["type"].toString().toStdString() : "raw";
    bool unchanged = sha256(bytes) == entry["sha256"].toString().toStdString();
    QString gpl;
    if (type == "cursor") {
        gpl = folder + "/" + entry["palette"].toString();
        // A cursor counts as unchanged only when its palette file matches too.
        unchanged = unchanged && sha256(readWhole(gpl)) == entry["paletteSha256"].toString().toStdString();
    }
    const unsigned int index = static_cast<unsigned int>(entry["index"].toInt());
    // Without a source, or with an index past its end, the entry is always encoded again.
    if (unchanged && source && index < source->size()) {
        Content* original = source->at(index);
        // fromRawData does not copy; `original` outlives this use because the source archive stays
        // alive.
        const QByteArray was = QByteArray::fromRawData(original->data(), static_cast<int>(original->size()));
        // This hash shows the source entry is still the one that was exported, not just that the
        // files match the manifest.
        if (sha256(was) == entry["entrySha256"].toString().toStdString())
            return new Content(*original);
    }
    *same = false;
    // Any encoding error is thrown again with the file's path in front, so the summary names the
    // failing file.
    try {
        if (type == "graphic")
            return encodeGraphic(file.toStdString(), entry["header"].toObject());
        if (type == "cursor")
            return encodeCursor(file.toStdString(), gpl.toStdString());
        // Raw entries, and png entries of any other type, go in as the file's bytes.
        return contentOf(bytes, file.toStdString());
    } catch (const std::exception& e) {
        throw std::runtime_error("'" + file.toStdString() + "': " + e.what());
    }
}

Rebuilt rebuildArchive(const QString& folder, Progress& progress)
{
    const QByteArray text = readWhole(folder + "/manifest.json");
    // Text that is not JSON gives an empty object, which fails the check below.
    const QJsonObject manifest = QJsonDocument::fromJson(text).object();
    if (!manifest["entries"].isArray())
        throw std::runtime_error("broken manifest '" + (folder + "/manifest.json").toStdString() + "'");
    Rebuilt rebuilt{manifest["archive"].toString().toStdString(), {}, std::make_unique<File>()};
    std::unique_ptr<File> source;
    const QString sourcePath = manifest["source"].toString();
    // The source is optional; a missing or unreadable one leaves `source` null, so every entry is
    // encoded again.
    if (QFile::exists(sourcePath)) {
        try {
            source = std::make_unique<File>(sourcePath.toStdString());
        } catch (const std::exception&) {
        }
    }
    bool same = source != nullptr;
    for (const QJsonValue value : manifest["entries"].toArray()) {
        // Checked before each entry, so an interrupt stops the archive between entries.
        if (Progress::interrupted())
            throw std::runtime_error("interrupted");
        rebuilt.archive->push_back(rebuildEntry(value.toObject(), folder, source.get(), &same));
        progress.entryDone();
    }
    // Every entry as it was: the source's own bytes keep its header exactly, tag included.
    if (same) {
        // The source is hashed again so that a file replaced since the export is not copied;
        // without a match, the entries are written instead.
        QByteArray whole = readWhole(sourcePath);
        if (sha256(whole) == manifest["sourceSha256"].toString().toStdString())
            rebuilt.unchanged = std::move(whole);
    }
    return rebuilt;
}

// The path itself when it holds a manifest; otherwise its direct subfolders that do, in name
// order.
QStringList exportedArchives(const QString& path)
{
    if (QFile::exists(path + "/manifest.json"))
        return {path};
    QStringList found;
    for (const QString& name : QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFile::exists(path + "/" + name + "/manifest.json"))
            found << path + "/" + name;
    if (found.isEmpty())
        throw std::runtime_error("no exported archives in '" + path.toStdString() + "'");
    return found;
}

} // namespace

// Arguments: an exported folder, optionally -q or --quiet, then -o or --out with the output
// folder.
std::string rebuild()
{
    if (!argLeft())
        error("path to an exported folder");
    const QString from = QString::fromStdString(arg[ac++]);
    bool quiet = false;
    if (argLeft() && (arg[ac] == "-q" || arg[ac] == "--quiet")) {
        quiet = true;
        ++ac;
    }
    const QString out = QString::fromStdString(parseOutpath());
    const QStringList folders = exportedArchives(from);
    uint64_t entries = 0;
    // Every manifest is read here only to count entries, and read again when its archive is built.
    for (const QString& folder : folders)
        entries += static_cast<uint64_t>(
            QJsonDocument::fromJson(readWhole(folder + "/manifest.json")).object()["entries"].toArray().size());
    // One slot per folder, filled by index, so the written order follows the folder order.
    std::vector<Rebuilt> rebuilt(static_cast<size_t>(folders.size()));
    Progress progress(entries, quiet);
    progress.run(
        rebuilt.size(), [&](size_t k) { return folders[static_cast<int>(k)].toStdString(); },
        [&](size_t k) { rebuilt[k] = rebuildArchive(folders[static_cast<int>(k)], progress); });
    // Nothing is written unless every archive could be built.
    if (Progress::interrupted() || !progress.failures().empty())
        throw std::runtime_error(progress.summary("rebuilt"));
    if (!QDir().mkpath(out))
        throw std::runtime_error("could not make folder '" + out.toStdString() + "'");
    for (Rebuilt& archive : rebuilt) {
        const std::string path = (out + "/").toStdString() + archive.name;
        // A fully unchanged archive is written from the source's own bytes; any other from its
        // entries.
        if (!archive.unchanged.isEmpty()) {
            Content::Write::write(path, archive.unchanged.constData(),
                                  static_cast<unsigned int>(archive.unchanged.size()));
        } else {
            archive.archive->write(path);
        }
        progress.fileWritten(static_cast<uint64_t>(QFileInfo(QString::fromStdString(path)).size()));
    }
    // Quiet runs print nothing on success; failures still throw the summary above.
    return quiet ? "" : progress.summary("rebuilt");
}

} // namespace tazek::Tool
