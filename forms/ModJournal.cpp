// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ModJournal.h"

#include "forms/Json.h"

#include <QFileInfo>
#include <QJsonDocument>

// journal.json: {"mods": [{"id", "name", "version", "author", "entries": [{"archive", "index",
// "kind", "added", "base": {"size", "sha256"}, "result", "strings": [{"record", "offset", "base",
// "result"}]}]}]}; the hashes are those of the bytes before and after the mod.
namespace tazek::Tool {

namespace {

// Qt strings here hold the UTF-8 bytes of the std::string values, and textAt gives them back the
// same way, so ids, names and hashes round-trip through the JSON unchanged.
QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

std::string textAt(const QJsonObject& object, const char* key, const std::string& where)
{
    return Json::string(object, key, where).toStdString();
}

// Json::integer's value is narrowed to unsigned int, the type of the entry indexes, record numbers
// and offsets it fills.
unsigned int numberAt(const QJsonObject& object, const char* key, const std::string& where)
{
    return static_cast<unsigned int>(Json::integer(object, key, where));
}

QJsonObject versionJson(const Mod::Version& version)
{
    QJsonObject object;
    object["size"] = static_cast<qint64>(version.size);
    object["sha256"] = text(version.hash);
    return object;
}

// A missing or non-object `key` gives an empty object here, so whatever Json::integer and
// Json::string do with a missing "size" or "sha256" applies, labelled with `where`.
Mod::Version versionAt(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonObject version = object.value(key).toObject();
    return {static_cast<uint64_t>(Json::integer(version, "size", where)), textAt(version, "sha256", where)};
}

// Writes one entry in the shape entryAt reads back; "strings" is left out for a whole-entry
// change.
QJsonObject entryJson(const ModJournal::EntryRecord& entry)
{
    QJsonObject object;
    object["archive"] = text(entry.archive);
    object["index"] = static_cast<int>(entry.index);
    object["kind"] = text(entry.kind);
    object["added"] = entry.added;
    object["base"] = versionJson(entry.base);
    object["result"] = versionJson(entry.result);
    QJsonArray strings;
    for (const ModJournal::StringRecord& string : entry.strings) {
        QJsonObject item;
        item["record"] = static_cast<int>(string.record);
        item["offset"] = static_cast<int>(string.offset);
        item["base"] = text(string.base);
        item["result"] = text(string.result);
        strings.append(item);
    }
    if (!strings.isEmpty())
        object["strings"] = strings;
    return object;
}

// A missing "added" reads as false and a missing "strings" as an empty list, the same as entryJson
// leaves them, so a whole-entry change reads back with no strings.
ModJournal::EntryRecord entryAt(const QJsonObject& object, const std::string& where)
{
    ModJournal::EntryRecord entry;
    entry.archive = textAt(object, "archive", where);
    entry.index = numberAt(object, "index", where);
    entry.kind = textAt(object, "kind", where);
    entry.added = object.value("added").toBool();
    entry.base = versionAt(object, "base", where);
    entry.result = versionAt(object, "result", where);
    const QJsonArray strings = object.value("strings").toArray();
    for (int k = 0; k < strings.size(); ++k) {
        const QJsonObject item = Json::objectAt(strings, k, where);
        entry.strings.push_back({numberAt(item, "record", where), numberAt(item, "offset", where),
                                 textAt(item, "base", where), textAt(item, "result", where)});
    }
    return entry;
}

// Two string changes are the same string when they share record and offset; their hashes are not
// compared.
bool sameString(const ModJournal::StringRecord& one, const ModJournal::StringRecord& other)
{
    return one.record == other.record && one.offset == other.offset;
}

// Scans every mod after `at` and keeps overwriting `found`, so the result is the latest
// overlapping mod, the one whose change now stands, not the first one met.
const ModJournal::Applied* laterOverlapping(const std::vector<ModJournal::Applied>& mods, size_t at,
                                            const ModJournal::EntryRecord& entry)
{
    const ModJournal::Applied* found = nullptr;
    for (size_t j = at + 1; j < mods.size(); ++j)
        for (const ModJournal::EntryRecord& other : mods[j].entries)
            if (ModJournal::overlap(entry, other))
                found = &mods[j];
    return found;
}

} // namespace

std::string ModJournal::folder(const std::string& game)
{
    return game + "/" + FOLDER;
}

std::string ModJournal::undoPath(const std::string& game, const std::string& id)
{
    return folder(game) + "/" + id + ".undo";
}

// A journal that is missing gives an empty one, not an error. Mods keep their order in the file,
// which is the order every position-based query below relies on.
ModJournal ModJournal::read(const std::string& game)
{
    ModJournal journal;
    const std::string path = folder(game) + "/" + FILE;
    if (!QFileInfo::exists(text(path)))
        return journal;
    const QJsonArray mods = Json::array(Json::read(path), "mods", "'" + path + "'");
    for (int k = 0; k < mods.size(); ++k) {
        const QJsonObject object = Json::objectAt(mods, k, "'" + path + "'");
        Applied applied;
        applied.id = textAt(object, "id", "'" + path + "'");
        // Each error below names the file and, once the id is read, the mod, so a broken journal
        // points at the mod that holds the fault.
        const std::string where = "'" + path + "' mod '" + applied.id + "'";
        applied.name = textAt(object, "name", where);
        applied.version = textAt(object, "version", where);
        applied.author = textAt(object, "author", where);
        const QJsonArray entries = Json::array(object, "entries", where);
        for (int e = 0; e < entries.size(); ++e)
            applied.entries.push_back(entryAt(Json::objectAt(entries, e, where), where));
        journal.mods.push_back(std::move(applied));
    }
    return journal;
}

// Writes the same shape read() parses, mods in vector order.
std::string ModJournal::bytes() const
{
    QJsonArray list;
    for (const Applied& applied : mods) {
        QJsonObject object;
        object["id"] = text(applied.id);
        object["name"] = text(applied.name);
        object["version"] = text(applied.version);
        object["author"] = text(applied.author);
        QJsonArray entries;
        for (const EntryRecord& entry : applied.entries)
            entries.append(entryJson(entry));
        object["entries"] = entries;
        list.append(object);
    }
    QJsonObject root;
    root["mods"] = list;
    return QJsonDocument(root).toJson().toStdString();
}

// Returns the first mod with that id, or mods.size() when none has it, so callers compare the
// result with mods.size() rather than testing for a null.
size_t ModJournal::find(const std::string& id) const
{
    size_t at = 0;
    while (at < mods.size() && mods[at].id != id)
        ++at;
    return at;
}

const ModJournal::Applied* ModJournal::entryMadeBy(const std::string& archive, unsigned int index,
                                                   const Mod::Version& found, size_t before) const
{
    // Walks back from position before-1 to 0, so the latest earlier matching mod wins. `before` is
    // clamped to mods.size(): with before = 5 and 3 mods, k takes 2, 1 and 0. A match needs the
    // recorded result (size and hash) to equal `found`.
    for (size_t k = std::min(before, mods.size()); k-- > 0;)
        for (const EntryRecord& entry : mods[k].entries)
            if (entry.archive == archive && entry.index == index && entry.result == found)
                return &mods[k];
    return nullptr;
}

const ModJournal::Applied* ModJournal::stringMadeBy(const std::string& archive, unsigned int index, unsigned int record,
                                                    unsigned int offset, const std::string& found, size_t before) const
{
    // Like entryMadeBy, but the match is on one string of the entry: record, offset and the hash
    // of its result bytes must all agree.
    for (size_t k = std::min(before, mods.size()); k-- > 0;)
        for (const EntryRecord& entry : mods[k].entries)
            if (entry.archive == archive && entry.index == index)
                for (const StringRecord& string : entry.strings)
                    if (string.record == record && string.offset == offset && string.result == found)
                        return &mods[k];
    return nullptr;
}

bool ModJournal::touched(const std::string& archive, unsigned int index, size_t before) const
{
    // Any mod below `before` that changed the entry counts, whole or only some strings of it,
    // whatever bytes it left.
    for (size_t k = 0; k < std::min(before, mods.size()); ++k)
        for (const EntryRecord& entry : mods[k].entries)
            if (entry.archive == archive && entry.index == index)
                return true;
    return false;
}

std::vector<const ModJournal::Applied*> ModJournal::laterTouching(size_t at) const
{
    std::vector<const Applied*> later;
    // Each later mod is tested against every entry of mod `at`; `touches` only ever turns true, so
    // one hit is enough to list it.
    for (size_t j = at + 1; j < mods.size(); ++j) {
        bool touches = false;
        for (const EntryRecord& mine : mods[at].entries)
            for (const EntryRecord& theirs : mods[j].entries)
                touches = touches || overlap(mine, theirs) ||
                          (mine.added && theirs.archive == mine.archive && theirs.index > mine.index);
        if (touches)
            later.push_back(&mods[j]);
    }
    return later;
}

// `at` must be below mods.size(). The returned pointers point into mods, so they are valid only
// while mods is not changed.
std::vector<ModJournal::Standing> ModJournal::standing(size_t at) const
{
    std::vector<Standing> result;
    for (const EntryRecord& entry : mods[at].entries) {
        if (entry.strings.empty()) {
            result.push_back({&entry, nullptr, laterOverlapping(mods, at, entry)});
            continue;
        }
        // Each string is checked alone: a copy of the entry holding just that string goes to
        // overlap. If an entry changed strings (2,0) and (5,8) and a later mod changed only (5,8),
        // the first string still stands and the second is overridden.
        for (const StringRecord& string : entry.strings) {
            EntryRecord one = entry;
            one.strings = {string};
            result.push_back({&entry, &string, laterOverlapping(mods, at, one)});
        }
    }
    return result;
}

const ModJournal::Applied* ModJournal::owner(const std::string& archive, unsigned int index) const
{
    // Searches from the last mod back, so the latest mod to touch the entry is its owner, whether
    // it changed all of it or only strings.
    for (size_t k = mods.size(); k-- > 0;)
        for (const EntryRecord& entry : mods[k].entries)
            if (entry.archive == archive && entry.index == index)
                return &mods[k];
    return nullptr;
}

// Different entries never overlap. A whole-entry change on either side overlaps any change to that
// entry. Two string-only changes overlap only when they share a record and offset, so (2,0) and
// (2,4) of the same entry do not.
bool ModJournal::overlap(const EntryRecord& one, const EntryRecord& other)
{
    if (one.archive != other.archive || one.index != other.index)
        return false;
    if (one.strings.empty() || other.strings.empty())
        return true;
    for (const StringRecord& mine : one.strings)
        for (const StringRecord& theirs : other.strings)
            if (sameString(mine, theirs))
                return true;
    return false;
}

} // namespace tazek::Tool
