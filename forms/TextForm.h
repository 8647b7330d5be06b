// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/TextEncoding.h"
#include "lbx/Content.h"
#include "lbx/Text.h"

#include <QJsonArray>
#include <QJsonObject>

#include <string>

// Text entries to an editable JSON file and back.
namespace tazek::Tool {

// Text entry `index` as an item of a text file's "entries".
QJsonObject textEntry(unsigned int index, const Lbx::Content::Text& text, const TextEncoding& encoding);
// The whole text file of `entries`, taken from the archive at `archive`.
QJsonObject textFile(const std::string& archive, const QJsonArray& entries, const TextEncoding& encoding);

struct TextFile
{
    TextEncoding encoding;
    QJsonArray entries;
};
// The encoding and entries of the text file at `path`; throws, naming it, when they are missing.
TextFile readTextFile(const std::string& path);
// The text entry `content` with the strings that `entry` gives in their place, or null when none
// changed; counts the changed strings. `where` names the entry in messages.
Lbx::Content* editText(const Lbx::Content& content, const QJsonObject& entry, const std::string& where,
                       const TextEncoding& encoding, unsigned int* changes);

} // namespace tazek::Tool
