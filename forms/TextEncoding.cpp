// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/TextEncoding.h"

#include "lbx/Text.h"

#include <QTextCodec>

#include <stdexcept>

namespace tazek::Tool {

namespace {

// Bytes below firstHigh are ASCII; markers run up to firstLetter and are always escaped.
constexpr unsigned char firstHigh = 0x80;
constexpr unsigned char firstLetter = 0x96;

// Uppercase and zero-padded to `digits`: hex(0x9a, 2) gives "9A", and hex(0x44f, 4) gives "044F".
QString hex(unsigned int value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, '0');
}

} // namespace

// codecForName gives null for an unknown name. Checking here means codec_ is never null once the
// object exists.
TextEncoding::TextEncoding(const std::string& name) : name_(name), codec_(QTextCodec::codecForName(name.c_str()))
{
    if (!codec_)
        throw std::runtime_error("unknown encoding '" + name +
                                 "', expected latin1 or a code page such as "
                                 "windows-1251");
}

// True only when the byte decodes to exactly one real character and encoding that character yields
// the same single byte again.
bool TextEncoding::roundTrips(char byte, QChar* character) const
{
    const QString decoded = codec_->toUnicode(&byte, 1);
    if (decoded.size() != 1 || decoded[0] == QChar::ReplacementCharacter)
        return false;
    const QByteArray again = codec_->fromUnicode(decoded);
    *character = decoded[0];
    return again.size() == 1 && again[0] == byte;
}

// Escaping comes first and emits only ASCII. Bytes below firstHigh pass as they are, high bytes
// that round-trip become their letter, and any other byte becomes \xNN, so toBytes can restore
// each one.
QString TextEncoding::toText(const std::string& bytes) const
{
    QString text;
    for (const char c : Lbx::Content::Text::escape(bytes)) {
        const auto byte = static_cast<unsigned char>(c);
        QChar character;
        if (byte < firstHigh)
            text += QChar(byte);
        else if (roundTrips(c, &character))
            text += character;
        else
            text += "\\x" + hex(byte, 2);
    }
    return text;
}

std::string TextEncoding::toBytes(const QString& text) const
{
    std::string bytes;
    for (const QChar character : text) {
        // ASCII, including the backslashes of escapes, passes unchanged and is resolved by
        // unescape at the end.
        if (character.unicode() < firstHigh) {
            bytes += static_cast<char>(character.unicode());
            continue;
        }
        const QByteArray encoded = codec_->fromUnicode(QString(character));
        QChar back;
        // A character whose byte lies below firstLetter would be a marker. It is refused so
        // markers come only from explicit escapes, and the byte must also decode back to the same
        // character.
        if (encoded.size() != 1 || static_cast<unsigned char>(encoded[0]) < firstLetter ||
            !roundTrips(encoded[0], &back) || back != character)
            throw std::runtime_error("the character '" + QString(character).toStdString() + "' (U+" +
                                     hex(character.unicode(), 4).toStdString() + ") of '" + text.toStdString() +
                                     "' has no letter in " + name_ + "; write markers and control codes as \\xNN");
        bytes += encoded[0];
    }
    return Lbx::Content::Text::unescape(bytes);
}

} // namespace tazek::Tool
