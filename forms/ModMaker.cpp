// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ModMaker.h"

#include "forms/ModArchive.h"
#include "forms/ModDelta.h"
#include "forms/ModText.h"
#include "forms/Rebuild.h"
#include "forms/Sha256.h"
#include "lbx/Content.h"
#include "lbx/Video.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <stdexcept>

namespace tazek::Tool {

namespace {

// The bytes are copied into a buffer handed to Content through release(), and the result is the
// type name Content gives them.
std::string kindOf(const std::string& bytes)
{
    std::unique_ptr<char[]> copy(new char[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return Lbx::Content("entry", copy.release(), static_cast<unsigned int>(bytes.size())).typeStr();
}

// The strings that differ, when both entries are text tables of the same shape and editing
// those strings alone gives `result`.
bool stringChanges(const std::string& base, const std::string& result, Mod::EntryChange& change)
{
    const std::unique_ptr<ModText> before = ModText::of(base);
    const std::unique_ptr<ModText> after = ModText::of(result);
    // Any difference in string count, width, piece count, or a piece's record or offset means the
    // entry is not the same table, and the change is kept as bytes.
    if (!before || !after || before->count() != after->count() || before->width() != after->width() ||
        before->pieces().size() != after->pieces().size())
        return false;
    std::map<size_t, std::string> edits;
    for (size_t k = 0; k < before->pieces().size(); ++k) {
        const Lbx::Content::Text::Piece& old = before->pieces()[k];
        const Lbx::Content::Text::Piece& now = after->pieces()[k];
        if (old.record != now.record || old.offset != now.offset)
            return false;
        if (old.bytes != now.bytes) {
            edits[k] = now.bytes;
            // Records pushed before a later failure are not cleaned up here: change() replaces the
            // whole EntryChange when this returns false.
            change.strings.push_back({old.record, old.offset, Sha256::hex(old.bytes), now.bytes});
        }
    }
    // Rebuilding the base with only the changed strings must give `result` byte for byte. Any
    // difference outside the strings, or a string that no longer fits and makes edit throw, falls
    // back to a byte change.
    try {
        if (before->edit(edits) != result)
            return false;
    } catch (const std::runtime_error&) {
        return false;
    }
    change.storage = Mod::Storage::STRINGS;
    change.count = before->count();
    change.width = before->width();
    return true;
}

std::vector<std::string> archivesIn(const std::string& folder)
{
    std::vector<std::string> names;
    // The game's videos carry the same name but are no archives.
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name))
        if (name.endsWith(".lbx", Qt::CaseInsensitive) && !Lbx::Video::isVideo(folder + "/" + name.toStdString()))
            names.push_back(name.toStdString());
    return names;
}

bool isFolder(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).isDir();
}

// The archives an export folder of -ex was made from, edits and all, rebuilt into `scratch`; any
// other path as it is. The export of one archive gives that archive when `archive` asks for one.
std::string rebuilt(const std::string& path, const QTemporaryDir& scratch, bool archive)
{
    // A plain archive, or a folder that already holds archives, is used as it is; only a folder
    // with no archives is read as an export.
    if (!isFolder(path) || !archivesIn(path).empty())
        return path;
    const Rebuild::Exported exported = Rebuild::read(path);
    Jobs jobs(exported.entries);
    // The output folder is named after the number of entries the scratch folder holds, so a second
    // rebuild into the same scratch, made after the first one's output is there, gets a different
    // name.
    const std::string out = scratch.path().toStdString() + "/" + std::to_string(QDir(scratch.path()).count());
    Rebuild::run(exported, out, jobs);
    if (jobs.failed())
        throw std::runtime_error("could not rebuild '" + path +
                                 "': " + (jobs.failures().empty() ? "cancelled" : jobs.failures().front()));
    const std::vector<std::string> names = archivesIn(out);
    // When the other side is a single archive and the rebuild yields exactly one, that archive is
    // returned so both sides compare as archives.
    return archive && names.size() == 1 ? out + "/" + names.front() : out;
}

void addArchive(Mod& mod, const std::string& name, const std::string& original, const std::string& modified)
{
    // Archives with no changed entry are left out of the mod.
    Mod::ArchiveChange archive = ModMaker::changes(name, ModArchive(original), ModArchive(modified), ModDelta::BEST);
    if (!archive.changes.empty())
        mod.archives.push_back(std::move(archive));
}

void addFolders(Mod& mod, const std::string& original, const std::string& modified)
{
    // Both directions are checked: every modified archive needs an original, and every original
    // must still be there. Changes follow the sorted names of the originals.
    const std::vector<std::string> names = archivesIn(original);
    for (const std::string& name : archivesIn(modified))
        if (!QFileInfo::exists(QString::fromStdString(original + "/" + name)))
            throw std::runtime_error("'" + modified + "/" + name + "' has no original in '" + original +
                                     "': a mod changes the archives there are");
    for (const std::string& name : names) {
        const std::string changed = modified + "/" + name;
        if (!QFileInfo::exists(QString::fromStdString(changed)))
            throw std::runtime_error("'" + changed + "' is missing: a mod cannot remove an archive");
        addArchive(mod, name, original + "/" + name, changed);
    }
}

} // namespace

Mod ModMaker::make(const std::string& originalPath, const std::string& modifiedPath, Mod mod)
{
    // The scratch folder, and with it every rebuilt archive, is removed when this returns, so all
    // reading of the rebuilt paths happens inside make.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw std::runtime_error("could not make a temporary folder");
    // Each side is turned into a single archive only when the other side is not a folder, so that
    // the two sides end up the same form.
    const std::string original = rebuilt(originalPath, scratch, !isFolder(modifiedPath));
    const std::string modified = rebuilt(modifiedPath, scratch, !isFolder(originalPath));
    if (isFolder(original) != isFolder(modified))
        throw std::runtime_error("'" + original + "' and '" + modified + "' are not both folders or both archives");
    if (isFolder(original))
        addFolders(mod, original, modified);
    else
        addArchive(mod, QFileInfo(QString::fromStdString(original)).fileName().toStdString(), original, modified);
    if (mod.archives.empty())
        throw std::runtime_error("'" + original + "' and '" + modified + "' hold the same entries");
    return mod;
}

Mod::ArchiveChange ModMaker::changes(const std::string& name, ModArchive&& base, ModArchive&& result, int level)
{
    // Entries can only be added: a modified archive with fewer entries is refused before anything
    // is read.
    if (result.count() < base.count())
        throw std::runtime_error("'" + name + "' has " + std::to_string(result.count()) +
                                 " entries in the modified version, fewer than its " + std::to_string(base.count()) +
                                 ": a mod cannot remove entries");
    Mod::ArchiveChange archive{name, base.size(), static_cast<unsigned int>(base.count()), "", {}};
    for (size_t i = 0; i < result.count(); ++i) {
        // An entry beyond the base's count is compared with an empty base and is always recorded
        // as a change. Unchanged entries are skipped, and entries are read only as the loop
        // reaches them.
        const bool added = i >= base.count();
        const std::string empty;
        const std::string& before = added ? empty : base.entry(i);
        if (added || before != result.entry(i)) {
            archive.changes.push_back(change(static_cast<unsigned int>(i), before, result.entry(i), level));
            archive.changes.back().added = added;
        }
    }
    return archive;
}

Mod::EntryChange ModMaker::change(unsigned int index, const std::string& base, const std::string& result, int level)
{
    Mod::EntryChange change;
    change.index = index;
    // Both versions are hashed over the full entry bytes whichever storage is chosen, since the
    // journal matches on them.
    change.base = {base.size(), Sha256::hex(base)};
    change.result = {result.size(), Sha256::hex(result)};
    if (!stringChanges(base, result, change))
        change = bytesChange(index, base, result, level);
    change.kind = kindOf(result);
    return change;
}

Mod::EntryChange ModMaker::bytesChange(unsigned int index, const std::string& base, const std::string& result,
                                       int level)
{
    return bytesChange(index, base, {base.size(), Sha256::hex(base)}, result, {result.size(), Sha256::hex(result)},
                       level);
}

Mod::EntryChange ModMaker::bytesChange(unsigned int index, const std::string& base, const Mod::Version& baseVersion,
                                       const std::string& result, const Mod::Version& resultVersion, int level)
{
    Mod::EntryChange change;
    change.index = index;
    change.base = baseVersion;
    change.result = resultVersion;
    std::string delta = ModDelta::make(base, result, level);
    // A delta is kept only when it is strictly smaller than the result: for a 100-byte result, a
    // 100-byte delta gives WHOLE and the result is stored as it is.
    change.storage = delta.size() < result.size() ? Mod::Storage::DELTA : Mod::Storage::WHOLE;
    if (change.storage == Mod::Storage::DELTA)
        change.data = std::move(delta);
    else
        change.data = result;
    return change;
}

} // namespace tazek::Tool
