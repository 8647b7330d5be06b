// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Mod.h"

#include "forms/Json.h"
#include "forms/ModZip.h"
#include "lbx/File.h"

#include <QJsonDocument>

#include <cctype>
#include <cmath>
#include <set>
#include <stdexcept>

// mod.json: {"format", "id", "name", "version", "description", "author", "archives": [{"name",
// "size", "entries", "changes": [{"index", "kind", "added" (when true), "base": {"size", "sha256"},
// "result", "storage": "whole" | "delta" | "strings", then for bytes "data": [offset, length] in
// the member "data", for strings "count", "width", "strings": [{"record", "offset", "base",
// "bytes"}]}]}]}; string bytes are hexadecimal. All new bytes share one member: a member of its
// own would cost each small delta more than the delta itself.
namespace tazek::Tool {

namespace {

// read() requires exactly this string in "format", and pack() writes it.
const char* const FORMAT = "tazek-mod 1";
// This bounds record, offset, count and width, as well as a string's byte length, so its
// hexadecimal form has at most twice this many characters.
const unsigned int maxField = 0xFFFF;

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

QJsonObject versionJson(const Mod::Version& version)
{
    QJsonObject object;
    object["size"] = static_cast<qint64>(version.size);
    object["sha256"] = text(version.hash);
    return object;
}

QJsonObject stringJson(const Mod::StringChange& change)
{
    QJsonObject object;
    object["record"] = static_cast<int>(change.record);
    object["offset"] = static_cast<int>(change.offset);
    object["base"] = text(change.base);
    // toHex writes lowercase digits, which matches the lowercase-only check in stringAt.
    object["bytes"] = QString(QByteArray::fromStdString(change.bytes).toHex());
    return object;
}

// `data` gathers the new bytes of every change.
QJsonObject changeJson(const Mod::EntryChange& change, std::string& data)
{
    QJsonObject object;
    object["index"] = static_cast<int>(change.index);
    object["kind"] = text(change.kind);
    // "added" is written only when true; on reading, a missing "added" counts as false.
    if (change.added)
        object["added"] = true;
    object["base"] = versionJson(change.base);
    object["result"] = versionJson(change.result);
    object["storage"] = text(Mod::storageName(change.storage));
    if (change.storage != Mod::Storage::STRINGS) {
        // The offset is the length of `data` so far, so spans follow in order of archives and
        // changes. Changes of 10 and 4 bytes get [0, 10] and [10, 4]. String changes add nothing.
        object["data"] = QJsonArray{static_cast<qint64>(data.size()), static_cast<qint64>(change.data.size())};
        data += change.data;
    } else {
        object["count"] = static_cast<int>(change.count);
        object["width"] = static_cast<int>(change.width);
        QJsonArray strings;
        for (const Mod::StringChange& string : change.strings)
            strings.append(stringJson(string));
        object["strings"] = strings;
    }
    return object;
}

QJsonObject archiveJson(const Mod::ArchiveChange& archive, std::string& data)
{
    QJsonObject object;
    object["name"] = text(archive.name);
    object["size"] = static_cast<qint64>(archive.size);
    object["entries"] = static_cast<int>(archive.entries);
    QJsonArray changes;
    for (const Mod::EntryChange& change : archive.changes)
        changes.append(changeJson(change, data));
    object["changes"] = changes;
    return object;
}

const char* const DATA = "data";

std::string headerMember(const std::string& archive)
{
    // The header member is written only when an archive has a header, and readHeader reads it only
    // when present.
    return archive + "/header";
}

// Reading: every value is checked where it is read, and `where` says which one is wrong.
uint64_t bounded(const QJsonObject& object, const char* key, uint64_t limit, const std::string& where)
{
    // For example, with limit 65535, a value of 70000 throws "… is 70000, not from 0 to 65535".
    // Negative values throw too.
    const int64_t value = Json::integer(object, key, where);
    if (value < 0 || static_cast<uint64_t>(value) > limit)
        throw std::runtime_error(where + ": '" + key + "' is " + std::to_string(value) + ", not from 0 to " +
                                 std::to_string(limit));
    return static_cast<uint64_t>(value);
}

std::string hashAt(const QJsonObject& object, const char* key, const std::string& where)
{
    const std::string hash = Json::string(object, key, where).toStdString();
    // Exactly 64 lowercase hexadecimal characters are accepted; uppercase digits are rejected.
    if (hash.size() != 64 || hash.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw std::runtime_error(where + ": '" + key + "' is no SHA-256");
    return hash;
}

Mod::Version versionAt(const QJsonObject& object, const char* key, const std::string& where)
{
    // A missing key and a value of another kind give the same message here.
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        throw std::runtime_error(where + " has no '" + key + "' object");
    const std::string at = where + " " + key;
    return {bounded(value.toObject(), "size", Mod::MAX_ENTRY, at), hashAt(value.toObject(), "sha256", at)};
}

Mod::Storage storageAt(const QJsonObject& object, const std::string& where)
{
    const std::string name = Json::string(object, "storage", where).toStdString();
    // The name is matched against each of the three storages through storageName, so reading and
    // writing use the same spellings.
    for (Mod::Storage storage : {Mod::Storage::WHOLE, Mod::Storage::DELTA, Mod::Storage::STRINGS})
        if (Mod::storageName(storage) == name)
            return storage;
    throw std::runtime_error(where + ": unknown storage '" + name + "'");
}

Mod::StringChange stringAt(const QJsonObject& object, const std::string& where)
{
    Mod::StringChange change;
    change.record = static_cast<unsigned int>(bounded(object, "record", maxField, where));
    change.offset = static_cast<unsigned int>(bounded(object, "offset", maxField, where));
    change.base = hashAt(object, "base", where);
    const std::string hex = Json::string(object, "bytes", where).toStdString();
    // An odd length or an uppercase digit is rejected, so fromHex yields exactly hex.size() / 2
    // bytes. An empty string gives empty bytes.
    if (hex.size() > 2 * maxField || hex.size() % 2 != 0 ||
        hex.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw std::runtime_error(where + ": 'bytes' is no string of hexadecimal bytes");
    change.bytes = QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString();
    return change;
}

// Where a change's bytes lie in the data member.
struct Span
{
    uint64_t offset = 0;
    uint64_t length = 0;
};

Span spanAt(const QJsonObject& object, const Mod::EntryChange& change, const std::string& where)
{
    // A missing or non-array "data" gives an empty array, whose elements read as −1 and fail the
    // check. Whether the span lies within the data member is checked later, in readData.
    const QJsonArray pair = object.value(DATA).toArray();
    const double offset = pair.at(0).toDouble(-1);
    const double length = pair.at(1).toDouble(-1);
    if (pair.size() != 2 || offset < 0 || offset > static_cast<double>(Mod::MAX_TOTAL) || length < 0 ||
        length > static_cast<double>(change.result.size) || offset != std::floor(offset) ||
        length != std::floor(length))
        throw std::runtime_error(where + ": 'data' is no offset and length of at most the result's size");
    return {static_cast<uint64_t>(offset), static_cast<uint64_t>(length)};
}

Mod::EntryChange changeAt(const QJsonObject& object, const std::string& where, std::vector<Span>& spans)
{
    Mod::EntryChange change;
    change.index = static_cast<unsigned int>(bounded(object, "index", Lbx::File::MAX_ENTRIES - 1, where));
    const std::string at = where + " entry " + std::to_string(change.index);
    change.kind = Json::string(object, "kind", at).toStdString();
    // toBool gives false for a missing or non-boolean "added".
    change.added = object.value("added").toBool();
    change.base = versionAt(object, "base", at);
    change.result = versionAt(object, "result", at);
    change.storage = storageAt(object, at);
    if (change.storage != Mod::Storage::STRINGS) {
        // Spans are pushed only for byte changes, in reading order. readData consumes them in the
        // same order, so the two loops must walk archives and changes alike.
        spans.push_back(spanAt(object, change, at));
        return change;
    }
    change.count = static_cast<unsigned int>(bounded(object, "count", maxField, at));
    change.width = static_cast<unsigned int>(bounded(object, "width", maxField, at));
    const QJsonArray strings = Json::array(object, "strings", at);
    for (int k = 0; k < strings.size(); ++k)
        change.strings.push_back(stringAt(Json::objectAt(strings, k, at), at + " string " + std::to_string(k)));
    return change;
}

Mod::ArchiveChange archiveAt(const QJsonObject& object, const std::string& where, std::vector<Span>& spans)
{
    Mod::ArchiveChange archive;
    archive.name = Json::string(object, "name", where).toStdString();
    if (!Mod::plainName(archive.name))
        throw std::runtime_error(where + ": '" + archive.name + "' is no file name of an installation");
    const std::string at = where + " archive '" + archive.name + "'";
    archive.size = bounded(object, "size", UINT32_MAX, at);
    // An archive may hold up to MAX_ENTRIES entries, while a change's index is at most MAX_ENTRIES
    // − 1.
    archive.entries = static_cast<unsigned int>(bounded(object, "entries", Lbx::File::MAX_ENTRIES, at));
    const QJsonArray changes = Json::array(object, "changes", at);
    std::set<unsigned int> seen;
    for (int k = 0; k < changes.size(); ++k) {
        archive.changes.push_back(changeAt(Json::objectAt(changes, k, at), at, spans));
        // The same index may not appear twice within one archive. Different archives may change
        // equal indices.
        if (!seen.insert(archive.changes.back().index).second)
            throw std::runtime_error(at + " changes entry " + std::to_string(archive.changes.back().index) + " twice");
    }
    return archive;
}

void readHeader(const ModZip& zip, Mod::ArchiveChange& archive)
{
    if (zip.has(headerMember(archive.name)))
        archive.header = zip.read(headerMember(archive.name), Lbx::File::HEADER_SIZE);
}

// The new bytes of every change, after the sizes of all of them were checked against the budget.
void readData(const ModZip& zip, const std::string& path, Mod& mod, const std::vector<Span>& spans)
{
    // The budget is the sum of every change's result size, and each is at most MAX_ENTRY. It is
    // checked before any data is read.
    uint64_t total = 0;
    for (const Mod::ArchiveChange& archive : mod.archives)
        for (const Mod::EntryChange& change : archive.changes)
            total += change.result.size;
    if (total > Mod::MAX_TOTAL)
        throw std::runtime_error("'" + path + "' would make " + std::to_string(total) +
                                 " bytes of entries, more than " + std::to_string(Mod::MAX_TOTAL));
    // Each span's length is at most its result size, so the bytes needed fit within `total`, which
    // serves as the limit of the read. If every change stores strings, the data member is not
    // read.
    const std::string data = spans.empty() ? "" : zip.read(DATA, total);
    auto span = spans.begin();
    for (Mod::ArchiveChange& archive : mod.archives) {
        // Headers are read for every archive, including one whose changes all store strings.
        readHeader(zip, archive);
        for (Mod::EntryChange& change : archive.changes) {
            if (change.storage == Mod::Storage::STRINGS)
                continue;
            // The offset and length are each at most MAX_TOTAL, so their sum cannot wrap in
            // uint64_t.
            if (span->offset + span->length > data.size())
                throw std::runtime_error("'" + path + "' entry " + std::to_string(change.index) + " of '" +
                                         archive.name + "' lies past the end of its data");
            change.data = data.substr(span->offset, span->length);
            ++span;
        }
    }
}

Mod manifestAt(const QJsonObject& root, const std::string& where, std::vector<Span>& spans)
{
    // A missing "format" reads as an empty string and fails this test. "name", "version",
    // "description" and "author" may be missing and then read as empty.
    if (root.value("format").toString() != FORMAT)
        throw std::runtime_error(where + " is not a mod of format '" + FORMAT + "'");
    Mod mod;
    mod.id = Json::string(root, "id", where).toStdString();
    if (!Mod::plainId(mod.id))
        throw std::runtime_error(where + ": the id '" + mod.id + "' is not letters, digits, '.', '-' and '_'");
    mod.name = root.value("name").toString().toStdString();
    mod.version = root.value("version").toString().toStdString();
    mod.description = root.value("description").toString().toStdString();
    mod.author = root.value("author").toString().toStdString();
    const QJsonArray archives = Json::array(root, "archives", where);
    // The archive count is checked before any archive is parsed.
    if (static_cast<size_t>(archives.size()) > Mod::MAX_ARCHIVES)
        throw std::runtime_error(where + " names more than " + std::to_string(Mod::MAX_ARCHIVES) + " archives");
    std::set<std::string> seen;
    for (int k = 0; k < archives.size(); ++k) {
        mod.archives.push_back(archiveAt(Json::objectAt(archives, k, where), where, spans));
        if (!seen.insert(mod.archives.back().name).second)
            throw std::runtime_error(where + " names '" + mod.archives.back().name + "' twice");
    }
    return mod;
}

} // namespace

Mod Mod::read(const std::string& path)
{
    const ModZip zip(path);
    // The manifest must be the first member, which pack() ensures by listing it first. The
    // manifest is read with MAX_MANIFEST as its limit.
    if (zip.first() != MANIFEST)
        throw std::runtime_error("'" + path + "' is no mod: its first member is not " + MANIFEST);
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(zip.read(MANIFEST, MAX_MANIFEST)), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::runtime_error("'" + path + "' is no mod: its " + MANIFEST + " is no JSON object");
    std::vector<Span> spans;
    // The whole manifest is checked, collecting spans, before readData reads any entry bytes.
    Mod mod = manifestAt(document.object(), "'" + path + "'", spans);
    readData(zip, path, mod, spans);
    return mod;
}

std::string Mod::pack() const
{
    QJsonObject root;
    root["format"] = FORMAT;
    root["id"] = text(id);
    root["name"] = text(name);
    root["version"] = text(version);
    root["description"] = text(description);
    root["author"] = text(author);
    QJsonArray list;
    std::string data;
    for (const ArchiveChange& archive : archives)
        list.append(archiveJson(archive, data));
    root["archives"] = list;
    // Compact JSON keeps the manifest small. The data member follows, then one header member per
    // archive that has a header.
    std::vector<ModZip::Member> members{
        {MANIFEST, QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString(), true}};
    if (!data.empty())
        members.push_back({DATA, data, true});
    for (const ArchiveChange& archive : archives)
        if (!archive.header.empty())
            members.push_back({headerMember(archive.name), archive.header, true});
    return ModZip::pack(members);
}

bool Mod::plainName(const std::string& name)
{
    // A leading dot rules out "." and "..". Together with the rejection of '/', '\\' and ':'
    // below, this rejects names such as "../x" or "c:x".
    if (name.empty() || name.size() > 255 || name[0] == '.' || name.back() == ' ')
        return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}

bool Mod::plainId(const std::string& id)
{
    // For example, "my-mod_1.2" passes, while "my mod" fails on its space.
    if (id.empty() || id.size() > 64)
        return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            return false;
    return true;
}

std::string Mod::storageName(Storage storage)
{
    switch (storage) {
    case Storage::DELTA:
        return "delta";
    case Storage::STRINGS:
        return "strings";
    case Storage::WHOLE:
        break;
    }
    // WHOLE, and any value outside the three cases, gives "whole".
    return "whole";
}

} // namespace tazek::Tool
