// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/RecordsForm.h"

#include "forms/Json.h"
#include "forms/TextEncoding.h"
#include "lbx/Content.h"
#include "lbx/File.h"
#include "lbx/Leader.h"
#include "lbx/Race.h"
#include "lbx/RecordTable.h"

#include <memory>
#include <stdexcept>

// The file: {"archive", "entry", "kind", "encoding", "records": [{"record", ("race"), field: value...}]}
// with numbers as numbers, texts as escaped strings and skill masks as lists of names. A field left
// out of a record keeps its value.
namespace tazek::Tool {

namespace {

using Lbx::Content;
using Lbx::RecordField;
using Lbx::RecordTable;

// Only race and leader contents carry a record table. Any other type throws, with `where` naming
// the entry, so callers need no type check of their own.
RecordTable tableOf(const Content& content, const std::string& where)
{
    if (content.type() == Content::RACE)
        return content.race()->table();
    if (content.type() == Content::LEADER)
        return content.leader()->table();
    throw std::runtime_error(where + " is of type " + content.typeStr() + ", not leader or race");
}

// Picks the JSON shape from the field kind. Texts go through the encoding with its escapes, flag
// fields become an array of their names, and every other kind is written as a JSON number.
QJsonValue value(const RecordTable& table, unsigned int record, const RecordField& field, const TextEncoding& encoding)
{
    switch (field.kind) {
    case RecordField::TEXT:
        return encoding.toText(table.text(record, field));
    case RecordField::FLAGS: {
        QJsonArray names;
        for (const std::string& name : table.flags(record, field))
            names.append(QString::fromStdString(name));
        return names;
    }
    default:
        return static_cast<double>(table.number(record, field));
    }
}

// This mirrors value(). It reads the key named by the field from `object` in the same shape
// value() wrote it, and hands it to the table's setter for that kind.
void setValue(RecordTable& table, unsigned int record, const RecordField& field, const QJsonObject& object,
              const std::string& where, const TextEncoding& encoding)
{
    const char* key = field.name.c_str();
    switch (field.kind) {
    case RecordField::TEXT:
        table.setText(record, field, encoding.toBytes(Json::string(object, key, where)));
        break;
    case RecordField::FLAGS: {
        std::vector<std::string> names;
        for (const QJsonValue& name : Json::array(object, key, where)) {
            // Every item of a flags list must be a string. A number or other value in the list is
            // refused, not converted.
            if (!name.isString())
                throw std::runtime_error(where + ": '" + field.name + "' holds something that is not a name");
            names.push_back(name.toString().toStdString());
        }
        // The names read here are passed as the whole list for the field, not added to what the
        // record already holds.
        table.setFlags(record, field, names);
        break;
    }
    default:
        table.setNumber(record, field, Json::integer(object, key, where));
    }
}

// The index must lie within the table: with 14 records, 0 to 13 are accepted and -1 or 14 throw.
// Every other key of the object is then taken as a field name.
void importRecord(RecordTable& table, const QJsonObject& object, bool race, const std::string& where,
                  const TextEncoding& encoding)
{
    const int64_t record = Json::integer(object, "record", where);
    if (record < 0 || record >= table.count())
        throw std::runtime_error(where + ": there is no record " + std::to_string(record));
    for (auto key = object.begin(); key != object.end(); ++key) {
        const std::string name = key.key().toStdString();
        // "record", and for race tables "race", are labels that recordsFile writes and are not
        // fields. In a leader table a "race" key is looked up like any field.
        if (name == "record" || (race && name == "race"))
            continue;
        // The range check above guarantees the index fits an unsigned int, so the cast keeps its
        // value.
        setValue(table, static_cast<unsigned int>(record), table.field(name), object, where, encoding);
    }
}

} // namespace

// Writes one object per record in table order: its index, the race name for race tables, then each
// field through value(). The encoding name goes into the root so editRecords decodes texts with
// the same code page they were written in.
QJsonObject recordsFile(const std::string& archive, unsigned int index, const Content& content,
                        const TextEncoding& encoding)
{
    const bool race = content.type() == Content::RACE;
    const RecordTable table = tableOf(content, "'" + archive + "' entry " + std::to_string(index));
    QJsonArray records;
    for (unsigned int r = 0; r < table.count(); ++r) {
        QJsonObject record;
        record["record"] = static_cast<int>(r);
        if (race)
            record["race"] = QString::fromStdString(Content::Race::raceName(r));
        for (const RecordField& field : table.fields())
            record[QString::fromStdString(field.name)] = value(table, r, field, encoding);
        records.append(record);
    }
    QJsonObject root;
    root["archive"] = QString::fromStdString(archive);
    root["entry"] = static_cast<int>(index);
    root["kind"] = QString::fromStdString(content.typeStr());
    root["encoding"] = QString::fromStdString(encoding.name());
    root["records"] = records;
    return root;
}

// Works on the table returned by tableOf and applies the record objects in file order. When two
// objects name the same record, the later one wins for every field both give.
Content* editRecords(const Content& content, const QJsonObject& root, const std::string& where,
                     const std::string& entry)
{
    const bool race = content.type() == Content::RACE;
    RecordTable table = tableOf(content, entry);
    // The encoding comes from the file, not from the caller, matching the code page recordsFile
    // recorded.
    const TextEncoding encoding(Json::string(root, "encoding", where).toStdString());
    const QJsonArray records = Json::array(root, "records", where);
    for (int k = 0; k < records.size(); ++k)
        importRecord(table, Json::objectAt(records, k, where), race, where + " record " + std::to_string(k), encoding);
    // The unique_ptr frees the new content on the unchanged path; release() hands ownership to the
    // caller otherwise.
    std::unique_ptr<Content> edited(table.content());
    // Compares the whole content byte for byte. A file that sets every value to what it already
    // was yields null, even though fields were written.
    if (std::string(edited->data(), edited->size()) == std::string(content.data(), content.size()))
        return nullptr;
    return edited.release();
}

} // namespace tazek::Tool
