// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace tazek::Tool {

// A gettext PO file in UTF-8: a header of "Name: value" fields, then entries of a context, an
// original and its translation. Reading keeps what the import needs: contexts, originals,
// translations, extracted comments and the fuzzy flag; obsolete entries are skipped.
class PoFile
{
public:
    struct Entry
    {
        QString context;
        QString id;
        QString str;
        // Extracted comments ("#."), one a line.
        QStringList comments;
        bool fuzzy = false;
    };

    std::vector<std::pair<QString, QString>> header;
    std::vector<Entry> entries;

    // The header field `name`, empty when missing.
    QString field(const QString& name) const;
    QByteArray text() const;
    // Through the safe writer: the file is replaced whole or not at all.
    void write(const std::string& path) const;

    // Throws, naming `path` and the line, for text that is not PO or not UTF-8.
    static PoFile parse(const QByteArray& text, const std::string& path);
    static PoFile read(const std::string& path);
};

} // namespace tazek::Tool
