// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/PoFile.h"

#include "lbx/Write.h"

#include <QFile>
#include <QTextCodec>

#include <stdexcept>

namespace tazek::Tool {

namespace {

// Wraps text as a PO string literal, escaping quote, backslash, newline, tab and carriage return;
// say "hi" becomes "say \"hi\"". Parser::unquote reverses each of these escapes.
QString quoted(const QString& text)
{
    QString result = "\"";
    for (const QChar c : text) {
        if (c == '"' || c == '\\')
            result += QString("\\") + c;
        else if (c == '\n')
            result += "\\n";
        else if (c == '\t')
            result += "\\t";
        else if (c == '\r')
            result += "\\r";
        else
            result += c;
    }
    return result + "\"";
}

// A message, split after each "\n" the way gettext's tools write a multi-line one.
QString message(const char* keyword, const QString& text)
{
    const int firstBreak = text.indexOf('\n');
    // A text with no newline, or one only at its very end, goes on one line. Otherwise an empty
    // first string is followed by one quoted line per segment, each keeping its "\n"; "a\nb"
    // becomes msgstr "", then "a\n", then "b".
    if (firstBreak < 0 || firstBreak == text.size() - 1)
        return QString(keyword) + " " + quoted(text) + "\n";
    QString result = QString(keyword) + " \"\"\n";
    for (int from = 0; from < text.size();) {
        const int end = text.indexOf('\n', from);
        const int next = end < 0 ? text.size() : end + 1;
        result += quoted(text.mid(from, next - from)) + "\n";
        from = next;
    }
    return result;
}

class Parser
{
public:
    Parser(const QByteArray& text, const std::string& path) : path_(path)
    {
        // Decoding reports invalid UTF-8 through the converter state instead of failing, so
        // invalidChars is checked to refuse such a file.
        QTextCodec::ConverterState state;
        const QString decoded = QTextCodec::codecForName("UTF-8")->toUnicode(text.constData(), text.size(), &state);
        if (state.invalidChars > 0)
            throw std::runtime_error("'" + path + "' is not UTF-8; convert it first (msgconv -t UTF-8)");
        // Splitting on '\n' alone leaves the '\r' of CRLF lines in place; trimmed() in parse
        // removes it.
        lines_ = decoded.split('\n');
    }

    PoFile parse()
    {
        // line_ is a member so that fail can name the current line, counted from one. The closing
        // finish stores the last entry, which no later keyword would end.
        for (line_ = 0; line_ < lines_.size(); ++line_)
            take(lines_[line_].trimmed());
        finish();
        return std::move(file_);
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error("'" + path_ + "' line " + std::to_string(line_ + 1) + ": " + what);
    }

    void take(const QString& line)
    {
        // Translator comments, references, previous and obsolete entries do not matter here.
        if (line.isEmpty() || (line.startsWith('#') && !line.startsWith("#.") && !line.startsWith("#,")))
            return;
        // Extracted comments and flags come before their entry's keywords. Once a msgstr has been
        // read, they start the next entry, so the finished entry is stored first.
        if (line.startsWith("#.") || line.startsWith("#,")) {
            if (state_ == STR)
                finish();
            if (line.startsWith("#."))
                entry_.comments.append(line.mid(2).trimmed());
            else
                for (const QString& flag : line.mid(2).split(','))
                    entry_.fuzzy = entry_.fuzzy || flag.trimmed() == "fuzzy";
            return;
        }
        if (line.startsWith('"')) {
            // A continuation line appends to whichever string the last keyword opened.
            if (!target_)
                fail("a string with no keyword before it");
            *target_ += unquote(line);
            return;
        }
        keyword(line);
    }

    void keyword(const QString& line)
    {
        const int space = line.indexOf(' ');
        const QString word = line.left(space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
        // A msgctxt, or a msgid without a msgctxt before it, starts a new entry. A msgid right
        // after its msgctxt stays in the same entry.
        if (word == "msgctxt" || (word == "msgid" && state_ != CONTEXT)) {
            if (state_ != NONE)
                finish();
        }
        if (word == "msgctxt") {
            state_ = CONTEXT;
            target_ = &entry_.context;
        } else if (word == "msgid") {
            state_ = ID;
            target_ = &entry_.id;
        } else if (word == "msgstr" || word == "msgstr[0]") {
            if (state_ != ID)
                fail("msgstr without msgid");
            state_ = STR;
            target_ = &entry_.str;
        } else if (word == "msgid_plural" || word.startsWith("msgstr[")) {
            // Plural forms beyond the first are not the game's.
            target_ = &ignored_;
        } else {
            fail("unknown keyword '" + word.toStdString() + "'");
        }
        *target_ += unquote(rest);
    }

    QString unquote(const QString& text) const
    {
        // The text must be wrapped in quotes; the loop below covers only the characters between
        // them.
        if (text.size() < 2 || !text.startsWith('"') || !text.endsWith('"'))
            fail("a string must be in double quotes");
        QString result;
        for (int at = 1; at < text.size() - 1; ++at) {
            QChar c = text[at];
            if (c == '"')
                fail("a double quote inside a string must be written \\\"");
            if (c != '\\') {
                result += c;
                continue;
            }
            // A backslash must have another character after it before the closing quote.
            if (++at >= text.size() - 1)
                fail("a string ends with a backslash");
            c = text[at];
            // The escape letter's position in this list picks the character at the same position
            // in the list below; 't' is at 1 and gives a tab.
            const int known = QString("ntr\"\\abfv").indexOf(c);
            if (known < 0)
                fail("unknown escape '\\" + QString(c).toStdString() + "'");
            result += QString("\n\t\r\"\\\a\b\f\v")[known];
        }
        return result;
    }

    void finish()
    {
        // An entry that has a msgid or msgctxt but no msgstr is an error. In state NONE, nothing
        // is stored and the state is only reset.
        if (state_ == ID || state_ == CONTEXT)
            fail("an entry without msgstr");
        if (state_ == STR)
            store();
        entry_ = PoFile::Entry();
        ignored_.clear();
        state_ = NONE;
        target_ = nullptr;
    }

    void store()
    {
        // An entry with an empty id and an empty context is the header, and its comments and fuzzy
        // flag are dropped. Each line of its msgstr is a "Name: value" field, and a line with
        // nothing before its colon is skipped.
        if (!entry_.id.isEmpty() || !entry_.context.isEmpty()) {
            file_.entries.push_back(entry_);
            return;
        }
        for (const QString& field : entry_.str.split('\n', Qt::SkipEmptyParts)) {
            const int colon = field.indexOf(':');
            if (colon > 0)
                file_.header.emplace_back(field.left(colon).trimmed(), field.mid(colon + 1).trimmed());
        }
    }

    enum State { NONE, CONTEXT, ID, STR };

    std::string path_;
    QStringList lines_;
    int line_ = 0;
    PoFile file_;
    PoFile::Entry entry_;
    QString ignored_;
    QString* target_ = nullptr;
    State state_ = NONE;
};

} // namespace

QString PoFile::field(const QString& name) const
{
    // The match ignores case and the first match wins, so a header with "Language" answers
    // field("language").
    for (const auto& [key, value] : header)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QString();
}

QByteArray PoFile::text() const
{
    QString fields;
    for (const auto& [key, value] : header)
        fields += key + ": " + value + "\n";
    // The header is written as an entry with an empty msgid and one field per line, which store
    // reads back into header.
    QString result = "msgid \"\"\n" + message("msgstr", fields);
    for (const Entry& entry : entries) {
        result += "\n";
        for (const QString& comment : entry.comments)
            result += "#. " + comment + "\n";
        if (entry.fuzzy)
            result += "#, fuzzy\n";
        // msgctxt is written for every entry, as msgctxt "" when the context is empty.
        result += message("msgctxt", entry.context) + message("msgid", entry.id) + message("msgstr", entry.str);
    }
    return result.toUtf8();
}

void PoFile::write(const std::string& path) const
{
    const QByteArray bytes = text();
    Lbx::Content::Write::write(path, bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

PoFile PoFile::parse(const QByteArray& text, const std::string& path)
{
    // Each Parser is used once, because parse moves the finished file out of it.
    return Parser(text, path).parse();
}

PoFile PoFile::read(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // A file that cannot be opened throws, naming the path. Otherwise its whole content is parsed,
    // with the path used in any error message.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("could not open file '" + path + "'");
    return parse(file.readAll(), path);
}

} // namespace tazek::Tool
