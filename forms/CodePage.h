// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QHash>

#include <array>
#include <string>

class QTextCodec;

namespace tazek::Tool {

// The letters a code page gives the game's string bytes. ASCII letters are the same in all of them;
// a byte from 0x96 up is a letter when the code page maps it to one character and back. Bytes below
// 0x20, 0x7F and 0x80 to 0x95 are the game's codes, never letters.
class CodePage
{
public:
    // "1250", "1251", "1252", "437", "850" (with or without "cp" or "windows-"), "latin1", or another
    // name Qt knows; throws for others.
    explicit CodePage(const std::string& name = "1252");

    // The short name the files record: "1251", "437", or the name as given for others.
    const std::string& name() const { return name_; }
    // Null when the byte is no letter.
    QChar letter(unsigned char byte) const { return letters_[byte]; }
    // The byte of a letter; false when the code page has none.
    bool byteOf(QChar letter, unsigned char* byte) const;

private:
    std::string name_;
    std::array<QChar, 256> letters_{};
    QHash<QChar, unsigned char> bytes_;
};

} // namespace tazek::Tool
