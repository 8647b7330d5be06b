// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/TextCommands.h"

#include "config/Helpers.h"
#include "forms/Json.h"
#include "forms/RecordsForm.h"
#include "forms/TextForm.h"
#include "lbx/Content.h"
#include "lbx/File.h"
#include "lbx/Text.h"
#include "tool/cli/Args.h"
#include "tool/cli/Editing.h"

#include <memory>
#include <stdexcept>

namespace tazek::Tool {

namespace {

using Lbx::Content;

// For example, "'X.LBX' entry 4", used to place error messages.
std::string entryName(const Lbx::File& file, unsigned int index)
{
    return "'" + file.path() + "' entry " + std::to_string(index);
}

unsigned int importEntry(Lbx::File& file, const QJsonObject& entry, const std::string& path,
                         const TextEncoding& encoding)
{
    const int64_t index = Json::integer(entry, "index", path);
    // A negative index names the JSON file in the error, because there is no entry to name.
    const std::string where = index < 0 ? path : entryName(file, static_cast<unsigned int>(index));
    if (index < 0 || index >= file.size())
        throw std::runtime_error(where + " does not exist");
    unsigned int changes = 0;
    // A null result leaves the entry in place. Otherwise the new entry replaces it, and changes
    // gets the count that editText reports.
    Content* edited =
        editText(*Editing::entryAt(file, static_cast<unsigned int>(index)), entry, where, encoding, &changes);
    if (edited)
        Editing::replaceEntry(file, static_cast<unsigned int>(index), edited);
    return changes;
}

} // namespace

std::string extractText()
{
    std::unique_ptr<Lbx::File> file(parseLbx());
    // The index is taken only if the next argument reads as a size, so an encoding or an output
    // may follow the archive directly.
    const bool one = nonOptionLeft() && Config::Helpers::isSize(arg[ac]);
    const uint32_t index = one ? parseSize("entry index, encoding or output") : 0;
    const TextEncoding encoding(parseEncoding());
    const std::string path = parseOutpath();
    QJsonArray entries;
    // Covers just [index, index+1) for one entry, and every entry otherwise.
    for (unsigned int i = one ? index : 0; i < (one ? index + 1 : file->size()); ++i) {
        const Content* content = Editing::entryAt(*file, i);
        // A named entry is exported whatever its type, while the full export keeps only text
        // entries.
        if (one || content->type() == Content::TEXT)
            entries.append(textEntry(i, *content->text(), encoding));
    }
    if (entries.isEmpty())
        throw std::runtime_error("'" + file->path() + "' holds no text entries");
    Json::write(path, textFile(file->path(), entries, encoding));
    return "";
}

std::string importText()
{
    std::unique_ptr<Lbx::File> file(parseLbx());
    const std::string path = parseInpath("text file to import");
    const std::string out = parseOutpathOr(file->path());
    const TextFile text = readTextFile(path);
    unsigned int changes = 0;
    // Entries are applied in file order, so a later entry with the same index edits the result of
    // an earlier one. A throw on any entry ends the command before Editing::finish.
    for (int k = 0; k < text.entries.size(); ++k)
        changes +=
            importEntry(*file, Json::objectAt(text.entries, k, "'" + path + "'"), "'" + path + "'", text.encoding);
    // "string" is used only for exactly one change; zero and many take the plural.
    return Editing::finish(*file, out, changes, changes == 1 ? "string" : "strings");
}

std::string extractRecords()
{
    std::unique_ptr<Lbx::File> file(parseLbx());
    // Records need one entry index; there is no form that exports every entry.
    const uint32_t index = parseSize("index of a leader or race entry");
    const TextEncoding encoding(parseEncoding());
    const std::string path = parseOutpath();
    Json::write(path, recordsFile(file->path(), index, *Editing::entryAt(*file, index), encoding));
    return "";
}

std::string importRecords()
{
    std::unique_ptr<Lbx::File> file(parseLbx());
    const std::string path = parseInpath("records file to import");
    const std::string out = parseOutpathOr(file->path());
    const std::string where = "'" + path + "'";
    const QJsonObject root = Json::read(path);
    // The entry to edit comes from the file's "entry" field, not from the command line.
    const int64_t index = Json::integer(root, "entry", where);
    if (index < 0 || index >= file->size())
        throw std::runtime_error("'" + file->path() + "' has no entry " + std::to_string(index));
    Content* edited = editRecords(*Editing::entryAt(*file, static_cast<unsigned int>(index)), root, where,
                                  "'" + file->path() + "' entry " + std::to_string(index));
    if (edited)
        Editing::replaceEntry(*file, static_cast<unsigned int>(index), edited);
    // A null result from editRecords counts as no change.
    return Editing::finish(*file, out, edited ? 1 : 0, edited ? "entry" : "entries");
}

} // namespace tazek::Tool
