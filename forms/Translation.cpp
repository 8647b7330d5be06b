// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Translation.h"

#include "forms/Placeholders.h"
#include "lbx/Content.h"
#include "lbx/Font.h"
#include "lbx/Text.h"
#include "lbx/Video.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tazek::Tool {

namespace {

using Lbx::Content;
using Problem = TranslationCheck::Problem;

// Header field that records the code page of an exported PO file. exportPo writes it and
// codePageOf reads it back, so both rely on this one name.
const char* const codePageField = "X-Code-Page";
// Written into every exported header as X-Placeholders, so translators can see how the codes
// inside the original bytes are spelled in msgid and msgstr.
const char* const notation = "{s80}-{s95} substitutions, {c1}-{c4} colours, {nl} and {nl14} new lines, {tab:N} and "
                             "{tab1D:N} tabs to column N, {end} the end code, {xNN} any other byte";

// Archive names are keyed in upper case, so "main.lbx" and "MAIN.LBX" in a context find the same
// archive. The cast through unsigned char keeps toupper defined for bytes above 127.
std::string upper(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The index in `text`'s pieces of string `string` of record `record`, or -1.
int pieceAt(const Content::Text& text, unsigned int record, unsigned int string)
{
    const std::vector<Content::Text::Piece>& pieces = text.pieces();
    // Only the pieces of `record` are counted, so `string` is the position within that record. For
    // example, with piece records 0,1,0,0, string 1 of record 0 skips index 1 and returns index 2.
    unsigned int ordinal = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].record != record)
            continue;
        if (ordinal++ == string)
            return static_cast<int>(k);
    }
    // Reached when the record has no such string. checkEntry reports this as a context that
    // matches no string of the game.
    return -1;
}

QString comment(const Content::Text::Piece& piece, const TranslationCheck& checker, unsigned int style)
{
    // Becomes the translator comment of each exported entry. The byte room is always given; the
    // width only when a font was found, since width() returns -1 without one.
    QString text = QString("room %1 bytes").arg(piece.room);
    const int width = checker.width(piece.bytes);
    if (width >= 0)
        text += QString(", %1 px wide in style %2").arg(width).arg(style);
    return text;
}

} // namespace

Translation::Translation(const std::string& game)
{
    const QFileInfo info(QString::fromStdString(game));
    // A single archive is used as given. A folder is replaced by its .lbx files, matched in either
    // case and taken in name order.
    QFileInfoList archives{info};
    if (info.isDir())
        archives = QDir(info.filePath()).entryInfoList({"*.lbx", "*.LBX"}, QDir::Files, QDir::Name);
    // The game's videos carry the same name but hold no strings.
    for (const QFileInfo& archive : archives)
        if (!Lbx::Video::isVideo(archive.filePath().toStdString()))
            paths_[upper(archive.fileName().toStdString())] = archive.filePath().toStdString();
    // Checked after videos are dropped, so a folder holding only videos also throws.
    if (paths_.empty())
        throw std::runtime_error("'" + game + "' holds no lbx files");
    single_ = !info.isDir();
    // FONTS.LBX is looked for beside a single archive, or inside the given folder.
    const QString folder = single_ ? info.path() : info.filePath();
    const QFileInfoList fonts = QDir(folder).entryInfoList({"FONTS.LBX", "fonts.lbx"}, QDir::Files);
    if (!fonts.isEmpty())
        fontsPath_ = fonts.front().filePath().toStdString();
}

Translation::~Translation() = default;

Lbx::File& Translation::archive(const std::string& name)
{
    // Archives are opened on first use and cached under their upper-case name. paths_.at throws
    // for a name the game lacks, so callers look in paths_ first.
    std::unique_ptr<Lbx::File>& file = files_[upper(name)];
    if (!file)
        file = std::make_unique<Lbx::File>(paths_.at(upper(name)));
    return *file;
}

const Content::Font* Translation::font()
{
    // fontSought_ makes the search run only once, even when it finds nothing, so a game without
    // FONTS.LBX is not searched again for every checker.
    if (fontSought_)
        return font_;
    fontSought_ = true;
    if (fontsPath_.empty())
        return nullptr;
    // Kept as a member, so the archive that font_ is taken from stays open as long as this object.
    fonts_ = std::make_unique<Lbx::File>(fontsPath_);
    // The search stops at the first FONT entry.
    for (unsigned int i = 0; i < fonts_->size() && !font_; ++i)
        if (fonts_->at(i)->type() == Content::FONT)
            font_ = fonts_->at(i)->font();
    return font_;
}

std::vector<std::pair<std::string, PoFile>> Translation::exportPo(const CodePage& codePage, unsigned int style)
{
    // One checker serves the whole export. Here it is used only to measure widths for the
    // comments.
    const TranslationCheck checker(codePage, font(), style);
    std::vector<std::pair<std::string, PoFile>> result;
    for (const auto& [name, path] : paths_) {
        Lbx::File& file = archive(name);
        const std::string fileName = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
        std::vector<PoFile::Entry> entries;
        for (unsigned int i = 0; i < file.size(); ++i) {
            if (file.at(i)->type() != Content::TEXT)
                continue;
            // The per-record counters restart for every text entry, which matches how pieceAt
            // counts when a context is parsed back.
            std::map<unsigned int, unsigned int> ordinals;
            for (const Content::Text::Piece& piece : file.at(i)->text()->pieces()) {
                // The ordinal is taken before empty pieces are skipped. Skipping them therefore
                // does not shift the string numbers of the later pieces of the same record.
                const unsigned int string = ordinals[piece.record]++;
                if (piece.bytes.empty())
                    continue;
                PoFile::Entry entry;
                // For example "main.lbx:3:0:2", with the archive name in the case it has on disk.
                entry.context = context({fileName, i, piece.record, string});
                entry.id = Placeholders::text(piece.bytes, codePage);
                entry.comments.append(comment(piece, checker, style));
                entries.push_back(entry);
            }
        }
        // An archive with no non-empty text strings produces no PO file.
        if (!entries.empty())
            result.emplace_back(fileName, poFile(fileName, codePage, std::move(entries)));
    }
    return result;
}

void Translation::checkEntry(const PoFile::Entry& entry, const TranslationCheck& checker, Result& result)
{
    Place place;
    const bool placed = parseContext(entry.context, &place);
    // A PO file of the whole game may be imported into one of its archives.
    if (placed && single_ && !paths_.count(upper(place.archive)))
        return;
    const Content::Text* text = nullptr;
    int at = -1;
    if (placed && paths_.count(upper(place.archive))) {
        Lbx::File& file = archive(place.archive);
        // An entry index past the end, or an entry of another type, leaves text null. The result
        // is the same context problem as an unknown archive.
        if (place.entry < file.size() && file.at(place.entry)->type() == Content::TEXT)
            text = file.at(place.entry)->text();
        at = text ? pieceAt(*text, place.record, place.string) : -1;
    }
    if (at < 0) {
        result.problems.push_back({entry.context, "context", "no string of the game has this context"});
        return;
    }
    const Content::Text::Piece& piece = text->pieces()[static_cast<size_t>(at)];
    // Comparing the re-rendered original with msgid catches archives that changed since export, so
    // a translation is never written over a different string.
    if (Placeholders::text(piece.bytes, checker.codePage()) != entry.id) {
        result.problems.push_back({entry.context, "original", "the original in the game is no longer this msgid"});
        return;
    }
    // Only the problems this entry adds decide whether it is applied. Errors from earlier entries
    // do not block it.
    const size_t before = result.problems.size();
    const std::string bytes = checker.check(entry.context, piece.bytes, entry.str, piece.room, result.problems);
    const bool failed = std::any_of(result.problems.begin() + static_cast<long>(before), result.problems.end(),
                                    [](const Problem& p) { return p.error; });
    // Warnings alone still let an edit through. A translation whose bytes equal the original
    // counts as no change.
    if (failed || bytes == piece.bytes)
        return;
    // The first edit of an entry copies all of its original strings, so the list passed to edit()
    // is complete and in piece order. Later edits of the same entry only overwrite their own slot.
    std::vector<std::string>& strings = edits_[upper(place.archive)][place.entry];
    if (strings.empty())
        for (const Content::Text::Piece& original : text->pieces())
            strings.push_back(original.bytes);
    strings[static_cast<size_t>(at)] = bytes;
    ++result.changed;
}

Translation::Result Translation::check(const std::vector<PoFile>& files, const std::vector<std::string>& paths,
                                       unsigned int style)
{
    // Rebuilt on every call, so edits from an earlier check never carry into this result.
    edits_.clear();
    Result result;
    for (size_t f = 0; f < files.size(); ++f) {
        // Each PO file has its own code page. codePageOf throws for a file that records none,
        // which ends the whole check; `paths` must hold at least as many items as `files`.
        const CodePage codePage = codePageOf(files[f], paths[f]);
        const TranslationCheck checker(codePage, font(), style);
        // Untranslated and fuzzy entries are skipped: they are neither reported nor applied.
        for (const PoFile::Entry& entry : files[f].entries)
            if (!entry.str.isEmpty() && !entry.fuzzy)
                checkEntry(entry, checker, result);
    }
    // Each touched archive is listed once, in upper-case name order, because edits_ is a map.
    for (const auto& [name, strings] : edits_)
        result.archives.push_back(paths_.at(name));
    TranslationCheck::sort(result.problems);
    return result;
}

Translation::Result Translation::import(const std::vector<PoFile>& files, const std::vector<std::string>& paths,
                                        unsigned int style)
{
    // An error anywhere in any file returns before the first write, so either nothing is written
    // or every edited archive is.
    Result result = check(files, paths, style);
    if (TranslationCheck::hasErrors(result.problems))
        return result;
    for (const auto& [name, entries] : edits_) {
        Lbx::File& file = archive(name);
        for (const auto& [index, strings] : entries) {
            // edit() builds the new content. `old` takes ownership of the previous content, so it
            // is deleted at the end of this iteration, after replace has put the edited one in its
            // place.
            std::unique_ptr<Content> edited(file.at(index)->text()->edit(strings));
            std::unique_ptr<Content> old(file.at(index));
            file.replace(index, edited.release());
        }
        // Each archive is written back to its own path once all of its entries have been replaced.
        file.write(paths_.at(name));
    }
    // Cleared so that a repeated import cannot apply the same edits again without a new check.
    edits_.clear();
    return result;
}

QString Translation::context(const Place& place)
{
    // This is the inverse of parseContext. For example, archive "main.lbx", entry 3, record 0 and
    // string 2 give "main.lbx:3:0:2".
    return QString("%1:%2:%3:%4")
        .arg(QString::fromStdString(place.archive))
        .arg(place.entry)
        .arg(place.record)
        .arg(place.string);
}

bool Translation::parseContext(const QString& context, Place* place)
{
    // A colon inside the archive name gives more than four parts, so such a context fails to
    // parse.
    const QStringList parts = context.split(':');
    if (parts.size() != 4 || parts[0].isEmpty())
        return false;
    bool ok[3] = {false, false, false};
    place->archive = parts[0].toStdString();
    place->entry = parts[1].toUInt(&ok[0]);
    place->record = parts[2].toUInt(&ok[1]);
    place->string = parts[3].toUInt(&ok[2]);
    // `place` may be partly filled even on failure. Only the return value tells whether it can be
    // used.
    return ok[0] && ok[1] && ok[2];
}

PoFile Translation::poFile(const std::string& title, const CodePage& codePage, std::vector<PoFile::Entry> entries)
{
    // Both header dates get the moment of export, in UTC.
    const QString now = QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd HH:mm+0000");
    PoFile file;
    file.header = {{"Project-Id-Version", QString::fromStdString(title)},
                   {"POT-Creation-Date", now},
                   {"PO-Revision-Date", now},
                   {"Last-Translator", "none"},
                   {"Language-Team", "none"},
                   {"Language", "und"},
                   {"MIME-Version", "1.0"},
                   {"Content-Type", "text/plain; charset=UTF-8"},
                   {"Content-Transfer-Encoding", "8bit"},
                   {codePageField, QString::fromStdString(codePage.name())},
                   {"X-Placeholders", notation}};
    file.entries = std::move(entries);
    return file;
}

CodePage Translation::codePageOf(const PoFile& file, const std::string& path)
{
    // The field is read as written by poFile. An empty value is treated the same as a missing one.
    const QString name = file.field(codePageField);
    if (name.isEmpty())
        throw std::runtime_error("'" + path + "' has no " + codePageField +
                                 " in its header; export it again or add "
                                 "one, such as \"" +
                                 codePageField + ": 1251\"");
    return CodePage(name.toStdString());
}

} // namespace tazek::Tool
