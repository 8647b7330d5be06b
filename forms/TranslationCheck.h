// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/CodePage.h"
#include "lbx/Font.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace tazek::Tool {

// What can break the game in a translated string: a string past its room, substitutions or other
// codes lost or added, characters the code page cannot write (errors, which stop an import), and
// characters without a glyph or a string wider than its original (warnings).
class TranslationCheck
{
public:
    struct Problem
    {
        QString context;
        // "room", "substitution", "code", "code page", "placeholder", "glyph" or "width".
        std::string kind;
        std::string message;
        bool error = true;
        // For "width": both widths in pixels.
        int width = 0;
        int originalWidth = 0;
    };

    // Without a font, glyphs and widths are not checked; `style` is the font style widths are measured in.
    TranslationCheck(const CodePage& codePage, const Lbx::Content::Font* font, unsigned int style);

    // The bytes of `translation`, checked against the original's bytes and the string's room;
    // the problems found are added to `problems`.
    std::string check(const QString& context, const std::string& original, const QString& translation,
                      unsigned int room, std::vector<Problem>& problems) const;
    // The width of a string in pixels as its longest line, substitutions and tabs left out; -1 without a font.
    int width(const std::string& bytes) const;
    const CodePage& codePage() const { return codePage_; }

    static bool hasErrors(const std::vector<Problem>& problems);
    // Errors first in the order found, then missing glyphs, then widths, the widest overrun first.
    static void sort(std::vector<Problem>& problems);
    // One line per problem: "context: message".
    static std::string report(const std::vector<Problem>& problems);
    // A JSON array of {"context", "kind", "severity", "message"} (and "width", "original width").
    static QByteArray json(const std::vector<Problem>& problems);

private:
    void checkCodes(const QString& context, const std::string& original, const std::string& bytes,
                    std::vector<Problem>& problems) const;
    void checkGlyphs(const QString& context, const std::string& bytes, std::vector<Problem>& problems) const;

    CodePage codePage_;
    const Lbx::Content::Font* font_;
    unsigned int style_;
};

} // namespace tazek::Tool
