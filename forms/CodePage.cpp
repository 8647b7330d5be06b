// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/CodePage.h"

#include <QTextCodec>

#include <cctype>
#include <stdexcept>

namespace tazek::Tool {

namespace {

constexpr unsigned char firstLetter = 0x20;
constexpr unsigned char deleteCode = 0x7F;
constexpr unsigned char firstHigh = 0x80;
constexpr unsigned char firstHighLetter = 0x96;

// The number of a code page written as "1251", "cp1251" or "windows-1251"; empty for other names.
std::string number(std::string name)
{
    // Each prefix is removed at most once, in this order, so "windows-1251", "cp1251" and "ibm437"
    // become "1251", "1251" and "437".
    for (const char* prefix : {"windows-", "cp", "ibm"})
        if (name.rfind(prefix, 0) == 0)
            name.erase(0, std::string(prefix).size());
    for (const char* known : {"1250", "1251", "1252", "437", "850"})
        if (name == known)
            return name;
    return "";
}

QTextCodec* codecFor(const std::string& shortName, const std::string& given)
{
    // Names outside the known numbers, such as "latin1", reach Qt spelled as the caller gave them,
    // not lower-cased.
    if (shortName.empty())
        return QTextCodec::codecForName(given.c_str());
    // Four digits name a Windows code page and three an IBM one, so "1251" asks Qt for
    // "windows-1251" and "437" for "IBM437".
    const std::string qtName = shortName.size() == 4 ? "windows-" + shortName : "IBM" + shortName;
    return QTextCodec::codecForName(qtName.c_str());
}

} // namespace

CodePage::CodePage(const std::string& name)
{
    std::string lower;
    for (const char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    name_ = number(lower);
    QTextCodec* codec = codecFor(name_, name);
    if (!codec)
        throw std::runtime_error("unknown code page '" + name + "', expected 1250, 1251, 1252, 437, 850 or latin1");
    // For other names, name() reports the name as given.
    if (name_.empty())
        name_ = name;
    for (unsigned int byte = firstLetter; byte < 256; ++byte) {
        if (byte == deleteCode || (byte >= firstHigh && byte < firstHighLetter))
            continue;
        const char c = static_cast<char>(byte);
        // Bytes below 0x80 are taken as ASCII without asking the codec.
        const QString decoded = byte < firstHigh ? QString(QChar(c)) : codec->toUnicode(&c, 1);
        // Bytes the codec turns into no character, into several, into the replacement character or
        // into a control code are not letters.
        if (decoded.size() != 1 || decoded[0] == QChar::ReplacementCharacter ||
            decoded[0].category() == QChar::Other_Control)
            continue;
        // The round trip keeps only bytes that encode back to themselves, so when two bytes decode
        // to one character only one of them enters bytes_, and letter and byteOf stay inverse.
        const QByteArray again = codec->fromUnicode(decoded);
        if (again.size() != 1 || again[0] != c)
            continue;
        letters_[byte] = decoded[0];
        bytes_.insert(decoded[0], static_cast<unsigned char>(byte));
    }
}

bool CodePage::byteOf(QChar letter, unsigned char* byte) const
{
    const auto found = bytes_.find(letter);
    if (found == bytes_.end())
        return false;
    *byte = found.value();
    return true;
}

} // namespace tazek::Tool
