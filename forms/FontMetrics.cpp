// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/FontMetrics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace tazek::Tool::FontMetrics {

namespace {

using Font = Lbx::Content::Font;

template <class Array>
std::string list(const Array& values)
{
    // Numbers separated by ", " inside brackets, such as "[1, -2, 3]".
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + std::to_string(values[i]);
    return text + "]";
}

template <class Bytes>
std::string hex(const Bytes& bytes)
{
    // Two lower-case digits per byte: {0x0a, 0xff} gives "0aff".
    std::string text;
    for (uint8_t byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

std::string quoted(const std::string& text)
{
    if (text.empty())
        return "null";
    std::string result = "\"";
    for (char byte : text) {
        if (byte == '"' || byte == '\\')
            result += '\\';
        if (static_cast<unsigned char>(byte) < ' ') {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            result += escape;
            continue;
        }
        result += byte;
    }
    return result + "\"";
}

// What the character's data holds besides its pixels, only where there is something to say.
std::string layout(const Font::Data& data, unsigned int k)
{
    std::string text;
    // A negative value means no shared glyph. A target in the same style is written as its code
    // alone, and one in another style as [style, code].
    const int same = data.shares[k];
    if (same >= 0)
        text += ", \"same\": " + (static_cast<unsigned int>(same) / Font::CHARACTERS == k / Font::CHARACTERS
                                      ? std::to_string(same % Font::CHARACTERS)
                                      : "[" + std::to_string(same / Font::CHARACTERS) + ", " +
                                            std::to_string(same % Font::CHARACTERS) + "]");
    if (data.apart[k])
        text += ", \"apart\": true";
    if (data.asBefore[k])
        text += ", \"asBefore\": true";
    if (!data.stored[k].empty())
        text += ", \"bytes\": \"" + hex(data.stored[k]) + "\"";
    return text;
}

std::string style(const Font::Data& data, unsigned int style, const std::string& sheet)
{
    // Every character of the style is listed, with or without data, so the file always covers the
    // whole style.
    std::string text = "    {\"style\": " + std::to_string(style) +
                       ", \"height\": " + std::to_string(data.heights[style]) + ", \"sheet\": " + quoted(sheet) +
                       ",\n     \"characters\": [\n";
    for (unsigned int c = 0; c < Font::CHARACTERS; ++c) {
        const unsigned int k = Font::CHARACTERS * style + c;
        text += "      {\"code\": " + std::to_string(c) + ", \"width\": " + std::to_string(data.widths[k]) +
                ", \"data\": " + (data.hasData[k] ? "true" : "false") + layout(data, k) + "}" +
                (c + 1 < Font::CHARACTERS ? ",\n" : "\n");
    }
    return text + "    ]}";
}

class Reader
{
public:
    explicit Reader(std::string path) : path_(std::move(path)) {}

    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error("metrics '" + path_ + "': " + what);
    }
    int number(const QJsonValue& value, int low, int high, const std::string& what) const
    {
        // Rejects anything that is not a JSON number, is not whole, or lies outside the range: 2.5
        // fails because 2.5 differs from 2.
        const double number = value.toDouble(-1e9);
        if (!value.isDouble() || number != static_cast<int>(number) || number < low || number > high)
            fail(what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        return static_cast<int>(number);
    }
    QJsonArray array(const QJsonValue& value, int size, const std::string& what) const
    {
        // A negative `size` accepts a list of any length.
        if (!value.isArray() || (size >= 0 && value.toArray().size() != size))
            fail(what + " must be a list" + (size >= 0 ? " of " + std::to_string(size) : std::string()));
        return value.toArray();
    }

private:
    std::string path_;
};

void spacings(const Reader& reader, const QJsonValue& value, std::array<int16_t, Font::SPACINGS>& spacings,
              const std::string& what)
{
    const QJsonArray list = reader.array(value, Font::SPACINGS, what);
    for (unsigned int i = 0; i < Font::SPACINGS; ++i)
        spacings[i] = static_cast<int16_t>(reader.number(list[static_cast<int>(i)], INT16_MIN, INT16_MAX, what));
}

// Bytes in hexadecimal, `size` of them unless it is negative.
std::vector<uint8_t> bytesOf(const Reader& reader, const QJsonValue& value, int size, const std::string& what)
{
    const QByteArray text = value.toString().toLatin1();
    const QByteArray decoded = QByteArray::fromHex(text);
    // fromHex skips bad characters, so re-encoding and comparing rejects input such as "0g" or
    // "abc" (which comes back as "0abc"). Upper-case digits pass because the input is lowered
    // before the comparison.
    if (!value.isString() || (size >= 0 && decoded.size() != size) || decoded.toHex() != text.toLower())
        reader.fail(what + " must be " + (size >= 0 ? std::to_string(size) + " " : "") + "bytes in hexadecimal");
    return std::vector<uint8_t>(decoded.begin(), decoded.end());
}

void reserved(const Reader& reader, const QJsonValue& value, std::array<uint8_t, Font::RESERVED>& bytes)
{
    const std::vector<uint8_t> decoded = bytesOf(reader, value, Font::RESERVED, "\"reserved\"");
    std::copy(decoded.begin(), decoded.end(), bytes.begin());
}

// The glyph whose data character `code` of `style` shows: a code of the same style, or [style, code].
int sameOf(const Reader& reader, const QJsonValue& value, unsigned int style)
{
    const std::string what = "\"same\"";
    // A plain number is a code in the same style: 65 in style 1 gives CHARACTERS + 65.
    if (!value.isArray())
        return static_cast<int>(Font::CHARACTERS * style) + reader.number(value, 0, 255, what);
    const QJsonArray pair = reader.array(value, 2, what);
    return reader.number(pair[0], 0, Font::STYLES - 1, what) * static_cast<int>(Font::CHARACTERS) +
           reader.number(pair[1], 0, 255, what);
}

bool flag(const Reader& reader, const QJsonObject& character, const char* key)
{
    // A missing key means false, but a present value must be a boolean.
    if (!character.contains(key))
        return false;
    if (!character[key].isBool())
        reader.fail("\"" + std::string(key) + "\" must be true or false");
    return character[key].toBool();
}

void layoutOf(const Reader& reader, const QJsonObject& character, Font::Data& data, unsigned int k)
{
    // Without "same", the character shares nothing (-1). Every layout field is reset here, so
    // nothing is kept from a base.
    data.shares[k] = character.contains("same") ? sameOf(reader, character["same"], k / Font::CHARACTERS) : -1;
    data.apart[k] = flag(reader, character, "apart");
    data.asBefore[k] = flag(reader, character, "asBefore");
    data.stored[k] =
        character.contains("bytes") ? bytesOf(reader, character["bytes"], -1, "\"bytes\"") : std::vector<uint8_t>();
}

void styleOf(const Reader& reader, const QJsonObject& object, Font::Data& data, Sheets& sheets)
{
    // A style or character left out keeps the data it had, and a code listed twice takes its last
    // entry. A null "sheet" becomes an empty name, meaning no sheet.
    const auto style = static_cast<unsigned int>(reader.number(object["style"], 0, Font::STYLES - 1, "\"style\""));
    data.heights[style] = static_cast<uint16_t>(reader.number(object["height"], 0, UINT16_MAX, "\"height\""));
    if (!object["sheet"].isNull() && !object["sheet"].isString())
        reader.fail("\"sheet\" of style " + std::to_string(style) + " must be a file name or null");
    sheets[style] = object["sheet"].toString().toStdString();
    for (const QJsonValue& value : reader.array(object["characters"], -1, "\"characters\"")) {
        // An entry that is not an object becomes an empty object, and then fails on its missing
        // "code".
        const QJsonObject character = value.toObject();
        const auto code = static_cast<unsigned int>(reader.number(character["code"], 0, 255, "\"code\""));
        const unsigned int k = Font::CHARACTERS * style + code;
        data.widths[k] = static_cast<uint8_t>(reader.number(character["width"], 0, 255, "\"width\""));
        if (!character["data"].isBool())
            reader.fail("\"data\" of character " + std::to_string(code) + " must be true or false");
        data.hasData[k] = character["data"].toBool();
        layoutOf(reader, character, data, k);
    }
}

} // namespace

std::string text(const Font::Data& data, const Sheets& sheets)
{
    // Built by hand, not through QJsonDocument, so the key order and the one-character-per-line
    // layout stay fixed.
    std::string text = "{\n  \"reserved\": \"" + hex(data.reserved) + "\",\n";
    text += "  \"leading\": \"" + hex(data.leading) + "\",\n";
    text += "  \"horizontalSpacings\": " + list(data.horizontalSpacings) + ",\n";
    text += "  \"verticalSpacings\": " + list(data.verticalSpacings) + ",\n";
    text += "  \"styles\": [\n";
    for (unsigned int f = 0; f < Font::STYLES; ++f)
        text += style(data, f, sheets[f]) + (f + 1 < Font::STYLES ? ",\n" : "\n");
    return text + "  ]\n}\n";
}

void parse(const std::string& text, const std::string& path, Font::Data& data, Sheets& sheets)
{
    const Reader reader(path);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // A parse error is reported with its byte offset; valid JSON that is not an object gets its
    // own message.
    if (!document.isObject())
        reader.fail(error.error != QJsonParseError::NoError
                        ? error.errorString().toStdString() + " at byte " + std::to_string(error.offset)
                        : "not a JSON object");
    const QJsonObject root = document.object();
    reserved(reader, root["reserved"], data.reserved);
    // "leading" is optional, while "reserved" must have exactly RESERVED bytes.
    if (root.contains("leading"))
        data.leading = bytesOf(reader, root["leading"], -1, "\"leading\"");
    spacings(reader, root["horizontalSpacings"], data.horizontalSpacings, "\"horizontalSpacings\"");
    spacings(reader, root["verticalSpacings"], data.verticalSpacings, "\"verticalSpacings\"");
    for (const QJsonValue& style : reader.array(root["styles"], -1, "\"styles\""))
        styleOf(reader, style.toObject(), data, sheets);
}

} // namespace tazek::Tool::FontMetrics
