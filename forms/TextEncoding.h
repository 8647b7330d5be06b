// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

class QTextCodec;

namespace tazek::Tool {

// The way between the 8-bit bytes of the game's strings and editable Unicode text. Markers,
// control codes and backslashes become escapes ("\\xNN", "\\\\"); other bytes are read in a code
// page, and a byte the code page cannot give back exactly stays an escape, so every byte survives.
class TextEncoding
{
public:
    // "latin1" or a code page Qt knows, such as "windows-1251"; throws for others.
    explicit TextEncoding(const std::string& name = "latin1");

    const std::string& name() const { return name_; }
    QString toText(const std::string& bytes) const;
    // Throws for a malformed escape or a character the code page cannot write as one byte of text.
    std::string toBytes(const QString& text) const;

private:
    bool roundTrips(char byte, QChar* character) const;

    std::string name_;
    QTextCodec* codec_;
};

} // namespace tazek::Tool
