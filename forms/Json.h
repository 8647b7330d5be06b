// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <string>

// Reading and writing the JSON files that people edit, with errors that say where a value is wrong.
namespace tazek::Tool::Json {

// Throws when the file cannot be read or holds no JSON object.
QJsonObject read(const std::string& path);
// Replaces the file at `path` only once every byte is on disk.
void write(const std::string& path, const QJsonObject& object);

// The member `key` of `object`, which `where` names in errors; throws when it is missing or of
// another kind.
int64_t integer(const QJsonObject& object, const char* key, const std::string& where);
QString string(const QJsonObject& object, const char* key, const std::string& where);
QJsonArray array(const QJsonObject& object, const char* key, const std::string& where);
// Element `index` of `array` as an object.
QJsonObject objectAt(const QJsonArray& array, int index, const std::string& where);

} // namespace tazek::Tool::Json
