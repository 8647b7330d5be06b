// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/TextEncoding.h"
#include "lbx/Content.h"

#include <QJsonObject>

#include <string>

// Leader and race tables to an editable JSON file and back.
namespace tazek::Tool {

// The records file of `content`, entry `index` of the archive at `archive`; throws for an entry
// that is no leader or race table.
QJsonObject recordsFile(const std::string& archive, unsigned int index, const Lbx::Content& content,
                        const TextEncoding& encoding);
// `content` with the records of the records file `root` put in, or null when nothing changed.
// `where` names the file in messages, `entry` the entry.
Lbx::Content* editRecords(const Lbx::Content& content, const QJsonObject& root, const std::string& where,
                          const std::string& entry);

} // namespace tazek::Tool
