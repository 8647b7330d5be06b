// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/TextForm.h"

#include "forms/Json.h"
#include "lbx/Content.h"
#include "lbx/Text.h"

#include <memory>
#include <stdexcept>

// The file: {"archive", "encoding", "escapes", "entries": [{"index", "count", "width",
// "strings": [{"record", "offset", "room", "text"}]}]}. Only "text" is meant to be edited; the
// rest finds the string again and says how much it may grow.
namespace tazek::Tool {

namespace {

using Lbx::Content;

// Stored in every file as a note to whoever edits it; readTextFile does not read it back.
const char* const ESCAPES = "\\xNN is the byte NN (markers 0x80 to 0x95, control codes), \\\\ a backslash; "
                            "room is the most bytes a string may take";

// The strings of `text` with those that `entry` gives in their place; counts the changed ones.
std::vector<std::string> editedStrings(const Content::Text& text, const QJsonObject& entry, const std::string& where,
                                       const TextEncoding& encoding, unsigned int* changes)
{
    // Starts from every string's current bytes, so strings the file leaves out stay as they are.
    const std::vector<Content::Text::Piece>& pieces = text.pieces();
    std::vector<std::string> strings;
    for (const Content::Text::Piece& piece : pieces)
        strings.push_back(piece.bytes);
    const QJsonArray given = Json::array(entry, "strings", where);
    for (int k = 0; k < given.size(); ++k) {
        const std::string at = where + " string " + std::to_string(k);
        const QJsonObject string = Json::objectAt(given, k, where);
        const int64_t record = Json::integer(string, "record", at);
        const int64_t offset = Json::integer(string, "offset", at);
        size_t found = 0;
        // Matches on record and offset alone, so order in the file and "room" are ignored. For
        // example, record 3, offset 40 finds only the piece starting exactly there.
        while (found < pieces.size() && (pieces[found].record != record || pieces[found].offset != offset))
            ++found;
        if (found == pieces.size())
            throw std::runtime_error(at + ": no string starts at record " + std::to_string(record) + ", offset " +
                                     std::to_string(offset));
        strings[found] = encoding.toBytes(Json::string(string, "text", at));
        *changes += strings[found] != pieces[found].bytes;
    }
    return strings;
}

} // namespace

// One object per piece, in the order of pieces(). "count" and "width" are stored so editText can
// refuse an entry whose layout no longer matches.
QJsonObject textEntry(unsigned int index, const Content::Text& text, const TextEncoding& encoding)
{
    QJsonArray strings;
    for (const Content::Text::Piece& piece : text.pieces()) {
        QJsonObject string;
        string["record"] = static_cast<int>(piece.record);
        string["offset"] = static_cast<int>(piece.offset);
        string["room"] = static_cast<int>(piece.room);
        string["text"] = encoding.toText(piece.bytes);
        strings.append(string);
    }
    QJsonObject entry;
    entry["index"] = static_cast<int>(index);
    entry["count"] = static_cast<int>(text.count());
    entry["width"] = static_cast<int>(text.width());
    entry["strings"] = strings;
    return entry;
}

QJsonObject textFile(const std::string& archive, const QJsonArray& entries, const TextEncoding& encoding)
{
    QJsonObject root;
    root["archive"] = QString::fromStdString(archive);
    root["encoding"] = QString::fromStdString(encoding.name());
    root["escapes"] = ESCAPES;
    root["entries"] = entries;
    return root;
}

// The encoding is built at once, so an unknown encoding name throws before any entry is used.
TextFile readTextFile(const std::string& path)
{
    const QJsonObject root = Json::read(path);
    TextEncoding encoding(Json::string(root, "encoding", "'" + path + "'").toStdString());
    return {encoding, Json::array(root, "entries", "'" + path + "'")};
}

// If the file says 20 records of 40 bytes but the entry now holds 21, it throws before any string
// is applied. Changes from each entry add to the caller's running total.
Content* editText(const Content& content, const QJsonObject& entry, const std::string& where,
                  const TextEncoding& encoding, unsigned int* changes)
{
    // Expects a text entry, since the result of text() is used without a check.
    const Content::Text& text = *content.text();
    if (Json::integer(entry, "count", where) != text.count() || Json::integer(entry, "width", where) != text.width())
        throw std::runtime_error(where + " holds " + std::to_string(text.count()) + " records of " +
                                 std::to_string(text.width()) + " bytes, not what the file was made from");
    unsigned int changed = 0;
    const std::vector<std::string> strings = editedStrings(text, entry, where, encoding, &changed);
    *changes += changed;
    // The entry is rebuilt only when at least one string differs; otherwise null tells the caller
    // to keep the entry as it is.
    return changed > 0 ? text.edit(strings) : nullptr;
}

} // namespace tazek::Tool
