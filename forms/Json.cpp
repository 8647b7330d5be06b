// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Json.h"

#include "lbx/Write.h"

#include <QFile>
#include <QJsonDocument>

#include <cmath>
#include <stdexcept>

namespace tazek::Tool::Json {

namespace {

QJsonValue member(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonValue value = object.value(key);
    // Only a missing key throws here. A JSON null is present and is rejected later by the kind
    // checks.
    if (value.isUndefined())
        throw std::runtime_error(where + " has no '" + key + "'");
    return value;
}

} // namespace

QJsonObject read(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("'" + path + "' could not be opened");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // The parse error's offset is the byte where parsing stopped in the file read by readAll.
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("'" + path + "' is not valid JSON: " + error.errorString().toStdString() +
                                 " at byte " + std::to_string(error.offset));
    if (!document.isObject())
        throw std::runtime_error("'" + path + "' does not hold a JSON object");
    return document.object();
}

void write(const std::string& path, const QJsonObject& object)
{
    // Written indented, since these files are edited by people.
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    Lbx::Content::Write::write(path, bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

int64_t integer(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonValue value = member(object, key, where);
    const double number = value.toDouble();
    // 9007199254740992 is 2⁵³. Within that magnitude every whole double is exact, so the int64_t
    // cast below is exact too. For example, 3.5 fails the floor test and "3" fails isDouble.
    if (!value.isDouble() || std::floor(number) != number || std::fabs(number) > 9007199254740992.0)
        throw std::runtime_error(where + ": '" + key + "' is not a whole number");
    return static_cast<int64_t>(number);
}

QString string(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonValue value = member(object, key, where);
    if (!value.isString())
        throw std::runtime_error(where + ": '" + key + "' is not a string");
    return value.toString();
}

QJsonArray array(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonValue value = member(object, key, where);
    if (!value.isArray())
        throw std::runtime_error(where + ": '" + key + "' is not a list");
    return value.toArray();
}

QJsonObject objectAt(const QJsonArray& array, int index, const std::string& where)
{
    // The element is tested as an object before it is converted, so an item of another kind throws
    // with its index.
    if (!array.at(index).isObject())
        throw std::runtime_error(where + ": item " + std::to_string(index) + " is not an object");
    return array.at(index).toObject();
}

} // namespace tazek::Tool::Json
