// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/TranslationCheck.h"

#include "forms/Placeholders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace tazek::Tool {

namespace {

using Kind = Placeholders::Kind;
using Problem = TranslationCheck::Problem;

// How many times each code occurs, by its placeholder.
std::map<QString, int> codeCounts(const std::string& bytes, bool substitutions, const CodePage& codePage)
{
    // Counts are keyed by placeholder text such as "{s80}" or "{nl}", so codes compare by how they
    // print. `substitutions` selects either the substitution tokens or all other codes, so the two
    // kinds are counted separately.
    std::map<QString, int> counts;
    for (const Placeholders::Token& token : Placeholders::tokens(bytes))
        if (Placeholders::isCode(token) && (token.kind == Kind::SUBSTITUTION) == substitutions)
            ++counts[Placeholders::text(token, codePage)];
    return counts;
}

// "missing {s80}, added {s81} twice"
std::string difference(const std::map<QString, int>& original, const std::map<QString, int>& translated)
{
    std::string missing;
    std::string added;
    auto note = [](std::string& list, const QString& code, int times) {
        // A code lost or added more than once carries its count, as in "{s80} 2×". Several codes
        // are joined with commas.
        list += (list.empty() ? "" : ", ") + code.toStdString() + (times > 1 ? " " + std::to_string(times) + "×" : "");
    };
    // A code that occurs fewer times in the translation is missing by the shortfall. For example,
    // {nl} three times in the original and once in the translation notes "{nl} 2×".
    for (const auto& [code, count] : original) {
        const auto found = translated.find(code);
        const int left = found == translated.end() ? 0 : found->second;
        if (left < count)
            note(missing, code, count - left);
    }
    // The mirror pass notes codes the translation has more often than the original, including
    // codes the original lacks entirely.
    for (const auto& [code, count] : translated) {
        const auto found = original.find(code);
        const int had = found == original.end() ? 0 : found->second;
        if (had < count)
            note(added, code, count - had);
    }
    // An empty result means both maps agree, and checkCodes reports nothing.
    std::string result = missing.empty() ? "" : "missing " + missing;
    if (!added.empty())
        result += (result.empty() ? "added " : "; added ") + added;
    return result;
}

int rank(const Problem& problem)
{
    // Errors rank 0, missing-glyph warnings 1 and all other warnings (width) 2. This is the order
    // sort places them in.
    return problem.error ? 0 : problem.kind == "glyph" ? 1 : 2;
}

} // namespace

TranslationCheck::TranslationCheck(const CodePage& codePage, const Lbx::Content::Font* font, unsigned int style)
    : codePage_(codePage), font_(font), style_(style)
{
}

std::string TranslationCheck::check(const QString& context, const std::string& original, const QString& translation,
                                    unsigned int room, std::vector<Problem>& problems) const
{
    QString missing;
    std::string bytes;
    // A translation whose placeholders cannot be read stops here with an empty result. None of the
    // later checks run on it.
    try {
        bytes = Placeholders::bytes(translation, codePage_, &missing);
    } catch (const std::runtime_error& e) {
        problems.push_back({context, "placeholder", e.what()});
        return "";
    }
    // Characters with no byte in the code page are reported together as one error.
    if (!missing.isEmpty())
        problems.push_back(
            {context, "code page",
             "the characters '" + missing.toStdString() + "' have no letter in code page " + codePage_.name()});
    // Room is counted in encoded bytes. For example, 42 bytes in a room of 40 reports "2 over".
    if (bytes.size() > room)
        problems.push_back({context, "room",
                            std::to_string(bytes.size()) + " bytes, " + std::to_string(bytes.size() - room) +
                                " over its room of " + std::to_string(room)});
    // Codes are compared on bytes, so a code written as a {xNN} placeholder matches the same code
    // in the original.
    checkCodes(context, original, bytes, problems);
    checkGlyphs(context, bytes, problems);
    // Without a font both widths are -1, so no width warning can arise.
    const int wide = width(bytes);
    const int originalWide = width(original);
    // Only growth past the original is reported. The warning is marked non-fatal and carries both
    // widths for sorting and JSON.
    if (wide > originalWide)
        problems.push_back({context, "width",
                            std::to_string(wide) + " px wide, the original " + std::to_string(originalWide) +
                                " px in style " + std::to_string(style_),
                            false, wide, originalWide});
    return bytes;
}

void TranslationCheck::checkCodes(const QString& context, const std::string& original, const std::string& bytes,
                                  std::vector<Problem>& problems) const
{
    // Runs twice, first for substitutions and then for other codes, so each kind yields at most
    // one problem.
    for (const bool substitutions : {true, false}) {
        const std::string changed =
            difference(codeCounts(original, substitutions, codePage_), codeCounts(bytes, substitutions, codePage_));
        if (!changed.empty())
            problems.push_back({context, substitutions ? "substitution" : "code",
                                (substitutions ? "substitutions changed: " : "control codes changed: ") + changed});
    }
}

void TranslationCheck::checkGlyphs(const QString& context, const std::string& bytes,
                                   std::vector<Problem>& problems) const
{
    if (!font_)
        return;
    QString lacking;
    for (const Placeholders::Token& token : Placeholders::tokens(bytes)) {
        if (token.kind != Kind::LETTERS)
            continue;
        for (const char c : token.bytes) {
            const auto byte = static_cast<unsigned char>(c);
            const QChar letter = codePage_.letter(byte);
            // Spaces are exempt, and each letter lacking a glyph is listed once however often it
            // occurs.
            if (byte != ' ' && !font_->hasData(style_, byte) && !lacking.contains(letter))
                lacking += letter;
        }
    }
    if (!lacking.isEmpty())
        problems.push_back({context, "glyph",
                            "no glyph in style " + std::to_string(style_) + " for '" + lacking.toStdString() + "'",
                            false});
}

int TranslationCheck::width(const std::string& bytes) const
{
    if (!font_)
        return -1;
    // Only letters and new lines reach the font, so substitutions, tabs and the other codes add no
    // width.
    std::string visible;
    for (const Placeholders::Token& token : Placeholders::tokens(bytes))
        if (token.kind == Kind::LETTERS)
            visible += token.bytes;
        else if (token.kind == Kind::NEW_LINE)
            visible += '\n';
    return font_->textWidth(style_, visible);
}

bool TranslationCheck::hasErrors(const std::vector<Problem>& problems)
{
    return std::any_of(problems.begin(), problems.end(), [](const Problem& p) { return p.error; });
}

void TranslationCheck::sort(std::vector<Problem>& problems)
{
    // stable_sort keeps the order problems were found in within equal ranks.
    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        // Only width warnings are ordered among themselves, the larger overrun first. For example,
        // overruns of 12 and 5 px put 12 first.
        return rank(a) == 2 && a.width - a.originalWidth > b.width - b.originalWidth;
    });
}

std::string TranslationCheck::report(const std::vector<Problem>& problems)
{
    std::string text;
    for (const Problem& problem : problems)
        text += (text.empty() ? "" : "\n") + problem.context.toStdString() + ": " + (problem.error ? "" : "warning: ") +
                problem.message;
    return text;
}

QByteArray TranslationCheck::json(const std::vector<Problem>& problems)
{
    QJsonArray list;
    for (const Problem& problem : problems) {
        QJsonObject item;
        item["context"] = problem.context;
        item["kind"] = QString::fromStdString(problem.kind);
        item["severity"] = problem.error ? "error" : "warning";
        item["message"] = QString::fromStdString(problem.message);
        // Only width problems get the two numeric fields.
        if (problem.kind == "width") {
            item["width"] = problem.width;
            item["original width"] = problem.originalWidth;
        }
        list.append(item);
    }
    return QJsonDocument(list).toJson();
}

} // namespace tazek::Tool
