// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ModApplier.h"

#include "forms/Jobs.h"

#include "forms/ModArchive.h"
#include "forms/ModDelta.h"
#include "forms/ModMaker.h"
#include "forms/ModText.h"
#include "forms/ModTransaction.h"
#include "forms/Sha256.h"

#include <QDir>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

namespace tazek::Tool {

namespace {

using Applied = ModJournal::Applied;

// The archives, journal and undo data of one apply or revert, changed in memory until the end.
struct Session
{
    // The installation folder; archive paths and undo file paths are joined under it.
    std::string game;
    ModJournal journal;
    // Archives opened so far, by name, each changed only in memory; every archive opened here is
    // written out at the end, changed or not.
    std::map<std::string, ModArchive> archives;
    std::map<std::string, Mod> undos; // by mod id
    std::vector<std::string> added;   // ids of the mods this session applies
    std::mutex undosLock;             // archives are changed on several cores at once
};

// Opens the archive at first use and keeps it for the session. It inserts into the map without a
// lock, so callers open each archive they need before parallel jobs start, and the jobs then only
// look it up.
ModArchive& archiveOf(Session& session, const std::string& name)
{
    auto found = session.archives.find(name);
    if (found == session.archives.end())
        found = session.archives.emplace(name, ModArchive(session.game + "/" + name)).first;
    return found->second;
}

// Reads a mod's undo file on first use. Mods applied earlier in the same session already have
// their undo data in the map, so it is not read from disk for them. The lock lets jobs on several
// archives call this at once, and a std::map reference stays valid while other ids are inserted.
const Mod& undoOf(Session& session, const std::string& id)
{
    const std::lock_guard<std::mutex> lock(session.undosLock);
    auto found = session.undos.find(id);
    if (found == session.undos.end())
        found = session.undos.emplace(id, Mod::read(ModJournal::undoPath(session.game, id))).first;
    return found->second;
}

// Returns the first change of `mod` for entry `index` of `archive`, or null when the mod has none.
const Mod::EntryChange* changeOf(const Mod& mod, const std::string& archive, unsigned int index)
{
    for (const Mod::ArchiveChange& changes : mod.archives)
        if (changes.name == archive)
            for (const Mod::EntryChange& change : changes.changes)
                if (change.index == index)
                    return &change;
    return nullptr;
}

Mod::Version versionOf(const std::string& bytes)
{
    return {bytes.size(), Sha256::hex(bytes)};
}

std::string describe(const Mod::Version& version)
{
    // Only the first 16 hex digits of the hash are shown, to keep messages short.
    return std::to_string(version.size) + " bytes, sha256 " + version.hash.substr(0, 16);
}

std::string entryName(const std::string& archive, unsigned int index)
{
    return "'" + archive + "' entry " + std::to_string(index);
}

std::string stringName(const std::string& archive, unsigned int index, unsigned int record, unsigned int offset)
{
    return entryName(archive, index) + " string at record " + std::to_string(record) + ", offset " +
           std::to_string(offset);
}

// The bytes `change` makes from `base`.
std::string made(const Mod::EntryChange& change, const std::string& base)
{
    // Any storage but DELTA returns the stored bytes unchanged, so the base is not used.
    return change.storage == Mod::Storage::DELTA ? ModDelta::apply(base, change.data, change.result.size) : change.data;
}

// What a wrong base holds: the original, what an applied mod made of it, or bytes nobody knows.
std::string foundText(const Session& session, const std::string& archive, unsigned int index, const Applied* by)
{
    if (by)
        return "what mod '" + by->id + "' made of it";
    // With no mod named, the entry counts as original unless the journal says an applied mod
    // touched it; then its bytes match nothing known.
    return session.journal.touched(archive, index, session.journal.mods.size()) ? "unknown bytes" : "the original";
}

[[noreturn]] void wrongBase(const std::string& id, const std::string& where, const std::string& expected,
                            const std::string& found)
{
    throw std::runtime_error("mod '" + id + "' does not fit " + where + ": it was made for " + expected + ", found " +
                             found);
}

[[noreturn]] void conflict(const std::string& id, const std::string& where, const Applied& earlier)
{
    throw std::runtime_error("mods '" + earlier.id + "' and '" + id + "' both change " + where +
                             ", differently; --later-wins lets '" + id + "' win");
}

// The bytes entry `index` held before the mods that made `current`, back to those of `wanted`;
// each step takes one mod back with its undo data.
std::optional<std::string> bytesBefore(Session& session, const std::string& archive, unsigned int index,
                                       std::string current, const Mod::Version& wanted)
{
    // Walks the applied mods from the latest back and stops as soon as the bytes match `wanted`.
    // Example: original X, mod A made Y, mod B made Z. A mod made for Y finds Z, takes B back with
    // B's undo data to get Y, and stops without touching A.
    for (size_t k = session.journal.mods.size(); k-- > 0 && !(versionOf(current) == wanted);) {
        // A mod that the journal does not tie to these bytes is passed over, and the bytes are
        // left as they are for the next older mod.
        if (!session.journal.entryMadeBy(archive, index, versionOf(current), k + 1))
            continue;
        const Mod::EntryChange* back = changeOf(undoOf(session, session.journal.mods[k].id), archive, index);
        // The undo change must be whole bytes or a delta that starts from exactly these bytes;
        // anything else ends the search.
        if (!back || back->storage == Mod::Storage::STRINGS || !(back->base == versionOf(current)))
            return std::nullopt;
        current = made(*back, current);
    }
    // Reached when every mod was tried or passed over and the bytes still differ.
    if (!(versionOf(current) == wanted))
        return std::nullopt;
    return current;
}

// The base that `change` needs when an applied mod changed the entry first.
std::string overriddenBase(Session& session, const Mod& mod, const std::string& archive, const Mod::EntryChange& change,
                           const std::string& current, bool laterWins)
{
    const std::string where = entryName(archive, change.index);
    const Mod::Version found = versionOf(current);
    // Only bytes that some applied mod is recorded as making can be overridden; bytes no mod made
    // are a wrong base.
    const Applied* by = session.journal.entryMadeBy(archive, change.index, found, session.journal.mods.size());
    if (!by)
        wrongBase(mod.id, where, describe(change.base),
                  foundText(session, archive, change.index, nullptr) + " (" + describe(found) + ")");
    if (!laterWins)
        conflict(mod.id, where, *by);
    // The new change is then made from the recovered base, so its result replaces the earlier
    // mod's. The undo data keeps the current bytes, so a revert brings the earlier mod's result
    // back.
    const std::optional<std::string> base = bytesBefore(session, archive, change.index, current, change.base);
    if (!base)
        wrongBase(mod.id, where, describe(change.base),
                  "what mod '" + by->id + "' made of it, and no mod before it had those bytes");
    return *base;
}

// Holds what one job changes for one archive: the archive, its name, this mod's journal record and
// its undo changes for that archive. Each job has its own Target, so no lock is needed.
struct Target
{
    ModArchive& archive;
    const std::string& name;
    ModJournal::Applied& record;
    Mod::ArchiveChange& back;
};

void applyStrings(Session& session, const Mod& mod, const Mod::EntryChange& change, bool laterWins, Target target)
{
    const std::string& current = target.archive.entry(change.index);
    const std::string where = entryName(target.name, change.index);
    const std::unique_ptr<ModText> text = ModText::of(current);
    // A string change only fits an entry that parses as a text table with the same record count
    // and width.
    if (!text || text->count() != change.count || text->width() != change.width)
        wrongBase(mod.id, where,
                  "a text table of " + std::to_string(change.count) + " records of " + std::to_string(change.width) +
                      " bytes",
                  "another kind of entry");
    ModJournal::EntryRecord record{target.name, change.index, change.kind, false, versionOf(current), {}, {}};
    Mod::EntryChange back{change.index, "", false, {}, {}, Mod::Storage::STRINGS, "", change.count, change.width, {}};
    // Keyed by piece index, so a later change to the same piece overwrites an earlier one.
    std::map<size_t, std::string> edits;
    const size_t here = session.journal.mods.size();
    for (const Mod::StringChange& string : change.strings) {
        const std::string at = stringName(target.name, change.index, string.record, string.offset);
        const size_t k = text->find(string.record, string.offset);
        // find returns the number of pieces when no string starts at that record and offset.
        if (k == text->pieces().size())
            wrongBase(mod.id, at, "a string there", "none");
        const std::string& old = text->pieces()[k].bytes;
        const std::string found = Sha256::hex(old);
        const std::string wanted = Sha256::hex(string.bytes);
        // A string that already holds the mod's bytes passes. Any other string must be one an
        // applied mod wrote, and even then only --later-wins lets it through.
        if (found != string.base && found != wanted) {
            const Applied* by =
                session.journal.stringMadeBy(target.name, change.index, string.record, string.offset, found, here);
            if (!by)
                wrongBase(mod.id, at, "other bytes", foundText(session, target.name, change.index, nullptr));
            if (!laterWins)
                conflict(mod.id, at, *by);
        }
        edits[k] = string.bytes;
        // The journal keeps the hash found and the hash written, and the undo change keeps the
        // hash written and the old bytes. Both lists are filled in the same order, and revertEntry
        // pairs them by position.
        record.strings.push_back({string.record, string.offset, found, wanted});
        back.strings.push_back({string.record, string.offset, wanted, old});
    }
    std::string next;
    try {
        next = text->edit(edits);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("mod '" + mod.id + "' does not fit " + where + ": " + error.what());
    }
    // The whole-entry result is checked only when the entry matched the mod's base. When earlier
    // mods changed other strings, the entry's hash cannot match.
    if (record.base == change.base && !(versionOf(next) == change.result))
        throw std::runtime_error("mod '" + mod.id + "' is damaged: " + where + " does not come out as it says");
    record.result = versionOf(next);
    // The undo change runs the other way, from the bytes written back to the bytes found.
    back.base = record.result;
    back.result = record.base;
    target.record.entries.push_back(std::move(record));
    target.back.changes.push_back(std::move(back));
    target.archive.set(change.index, std::move(next));
}

void applyBytes(Session& session, const Mod& mod, const Mod::EntryChange& change, bool laterWins, Target target)
{
    // An added entry is appended only when its index equals the current count; an entry that
    // already exists is changed like any other.
    const bool appended = change.added && change.index == target.archive.count();
    if (appended)
        target.archive.append("");
    const std::string& current = target.archive.entry(change.index);
    // The new empty slot is taken to match the mod's base, so the change is made from nothing.
    const Mod::Version found = appended ? change.base : versionOf(current);
    // Bytes that already equal the result are kept, and bytes equal to the base are changed.
    // Anything else goes through overriddenBase, which either throws or recovers the base.
    std::string next = found == change.result ? current
                       : found == change.base
                           ? made(change, current)
                           : made(change, overriddenBase(session, mod, target.name, change, current, laterWins));
    if (!(versionOf(next) == change.result))
        throw std::runtime_error("mod '" + mod.id + "' is damaged: " + entryName(target.name, change.index) +
                                 " does not come out as it says");
    // Appended entries get no undo change; a revert removes them by cutting the archive back to
    // its earlier entry count.
    if (!appended)
        target.back.changes.push_back(
            ModMaker::bytesChange(change.index, next, change.result, current, found, ModDelta::FAST));
    target.record.entries.push_back({target.name, change.index, change.kind, appended, found, change.result, {}});
    target.archive.set(change.index, std::move(next));
}

void applyChange(Session& session, const Mod& mod, const Mod::EntryChange& change, bool laterWins, Target target)
{
    const size_t count = target.archive.count();
    // Example: with 5 entries, index 5 passes only for an added entry, and index 6 fails. Added
    // entries must therefore come in rising index order, each append raising the count.
    if (change.index > count || (change.index == count && !change.added))
        wrongBase(mod.id, entryName(target.name, change.index), "an archive of more entries",
                  std::to_string(count) + " entries");
    if (change.storage == Mod::Storage::STRINGS)
        applyStrings(session, mod, change, laterWins, target);
    else
        applyBytes(session, mod, change, laterWins, target);
}

ModApplier::Applied applyMod(Session& session, const Mod& mod, bool laterWins)
{
    // find returns the number of applied mods when the id is absent.
    if (session.journal.find(mod.id) < session.journal.mods.size())
        throw std::runtime_error("mod '" + mod.id + "' is applied to '" + session.game + "' already");
    ModJournal::Applied record{mod.id, mod.name, mod.version, mod.author, {}};
    Mod undo;
    undo.id = mod.id;
    ModApplier::Applied applied{mod.id, 0, 0, static_cast<unsigned int>(mod.archives.size())};
    for (const Mod::ArchiveChange& changes : mod.archives) {
        // Archives are opened one after another here, because opening inserts into the session's
        // map; the jobs below only look them up.
        ModArchive& archive = archiveOf(session, changes.name);
        // Keeps each archive's size, entry count and header as they are before this mod. dropAdded
        // later uses them to remove the entries this mod appends.
        undo.archives.push_back(
            {changes.name, archive.size(), static_cast<unsigned int>(archive.count()), archive.header(), {}});
    }
    // A mod names each archive once, so each can be checked and changed on its own core.
    std::vector<ModJournal::Applied> records(mod.archives.size());
    // Each job writes only records[k] and undo.archives[k], so the results merge in the mod's
    // archive order, whatever order the jobs finish in.
    Jobs::each(mod.archives.size(), [&](size_t k) {
        const Mod::ArchiveChange& changes = mod.archives[k];
        for (const Mod::EntryChange& change : changes.changes)
            applyChange(session, mod, change, laterWins,
                        {session.archives.at(changes.name), changes.name, records[k], undo.archives[k]});
    });
    for (size_t k = 0; k < records.size(); ++k) {
        for (ModJournal::EntryRecord& entry : records[k].entries)
            record.entries.push_back(std::move(entry));
        for (const Mod::EntryChange& change : mod.archives[k].changes) {
            // `entries` counts byte changes, and `strings` counts each changed string rather than
            // each string entry.
            applied.entries += change.storage != Mod::Storage::STRINGS;
            applied.strings += static_cast<unsigned int>(change.strings.size());
        }
    }
    // The journal and undo data grow only after every change of the mod fits. A later mod in the
    // same apply then sees this one as applied.
    session.journal.mods.push_back(std::move(record));
    session.undos[mod.id] = std::move(undo);
    session.added.push_back(mod.id);
    return applied;
}

std::string journalName()
{
    return std::string(ModJournal::FOLDER) + "/" + ModJournal::FILE;
}

std::string undoName(const std::string& id)
{
    // Each undo file sits in the journal folder, named by the mod id.
    return std::string(ModJournal::FOLDER) + "/" + id + ".undo";
}

void putArchives(ModTransaction& transaction, const Session& session)
{
    for (const auto& [name, archive] : session.archives) {
        // The writer keeps a pointer into the session's map, so the session must outlive its use;
        // both callers commit while their session is alive.
        const ModArchive* written = &archive;
        transaction.put(name, [written](int fd, const std::string& path) { written->write(fd, path); });
    }
}

void putJournal(ModTransaction& transaction, const Session& session)
{
    // With no mods left, the journal file is removed instead of being written empty.
    if (session.journal.mods.empty())
        transaction.remove(journalName());
    else
        transaction.put(journalName(), session.journal.bytes());
}

// Takes entry `record` back to its bytes before the mod, checking both ends by hash.
void revertEntry(Session& session, const std::string& id, const ModJournal::EntryRecord& record)
{
    ModArchive& archive = archiveOf(session, record.archive);
    const std::string where = entryName(record.archive, record.index);
    const Mod::EntryChange* back = changeOf(undoOf(session, id), record.archive, record.index);
    if (!back || record.index >= archive.count())
        throw std::runtime_error("the undo data of mod '" + id + "' has nothing for " + where);
    const std::string& current = archive.entry(record.index);
    // An empty string list marks a whole-bytes or delta change.
    if (record.strings.empty()) {
        // The entry must still be exactly what the mod made, and its undo change must give exactly
        // the bytes recorded before.
        if (!(versionOf(current) == record.result))
            throw std::runtime_error(where + " is not what mod '" + id + "' made of it: found " +
                                     describe(versionOf(current)));
        std::string before = made(*back, current);
        if (!(versionOf(before) == record.base))
            throw std::runtime_error("the undo data of mod '" + id + "' is damaged at " + where);
        archive.set(record.index, std::move(before));
        return;
    }
    const std::unique_ptr<ModText> text = ModText::of(current);
    std::map<size_t, std::string> edits;
    // Journal strings and undo strings are paired by position. The loop stops at the shorter list,
    // or at once when the entry is not a text table.
    for (size_t k = 0; k < record.strings.size() && k < back->strings.size() && text; ++k) {
        const ModJournal::StringRecord& string = record.strings[k];
        const size_t at = text->find(string.record, string.offset);
        // Each string must still hold what the mod wrote, and its undo bytes must hash to what was
        // there before.
        if (at == text->pieces().size() || Sha256::hex(text->pieces()[at].bytes) != string.result ||
            Sha256::hex(back->strings[k].bytes) != string.base)
            throw std::runtime_error(stringName(record.archive, record.index, string.record, string.offset) +
                                     " is not what mod '" + id + "' made of it");
        edits[at] = back->strings[k].bytes;
    }
    // Fewer edits than strings means the two lists differed in length, the entry did not parse, or
    // two records named the same string.
    if (!text || edits.size() != record.strings.size())
        throw std::runtime_error(where + " is not what mod '" + id + "' made of it");
    archive.set(record.index, text->edit(edits));
}

// Takes away the entries the mod added and gives their header bytes back.
void dropAdded(Session& session, const Mod& undo)
{
    for (const Mod::ArchiveChange& before : undo.archives) {
        ModArchive& archive = archiveOf(session, before.name);
        // Archives that did not grow are left alone, header included.
        if (archive.count() > before.entries) {
            archive.truncate(before.entries);
            // The count and offsets are rebuilt on write, so only the header bytes past the offset
            // table are taken from before.
            archive.restoreHeader(before.header);
        }
    }
}

std::string names(const std::vector<const Applied*>& mods)
{
    std::string text;
    for (const Applied* mod : mods)
        text += (text.empty() ? "'" : ", '") + mod->id + "'";
    return text;
}

} // namespace

std::vector<ModApplier::Applied> ModApplier::apply(const std::vector<std::string>& paths, const std::string& game,
                                                   const Options& options)
{
    // With an out folder, that folder is made first. The archives and journal are still read from
    // the installation, so bases are checked against the mods applied there.
    if (!options.out.empty() && !QDir().mkpath(QString::fromStdString(options.out)))
        throw std::runtime_error("could not make the folder '" + options.out + "'");
    ModTransaction::recover(game);
    ModTransaction transaction(options.out.empty() ? game : options.out);
    Session session{game, ModJournal::read(game), {}, {}, {}, {}};
    std::vector<Applied> applied;
    // Mods apply in the given order, each seeing the archives and journal as the earlier ones left
    // them in memory. Nothing is put into the transaction until every mod has applied.
    for (const std::string& path : paths)
        applied.push_back(applyMod(session, Mod::read(path), options.laterWins));
    putArchives(transaction, session);
    // With an out folder, no undo data or journal is written.
    if (options.out.empty()) {
        // Only the undo data of mods added in this call is written.
        for (const std::string& id : session.added)
            transaction.put(undoName(id), session.undos[id].pack());
        putJournal(transaction, session);
    }
    transaction.commit();
    return applied;
}

unsigned int ModApplier::revert(const std::string& id, const std::string& game)
{
    ModTransaction transaction(game);
    Session session{game, ModJournal::read(game), {}, {}, {}, {}};
    const size_t at = session.journal.find(id);
    if (at == session.journal.mods.size())
        throw std::runtime_error("no mod '" + id + "' is applied to '" + game + "'");
    // A mod can be reverted only when no later mod changed what it changed; those later mods must
    // be reverted first.
    const std::vector<const ModJournal::Applied*> later = session.journal.laterTouching(at);
    if (!later.empty())
        throw std::runtime_error("revert " + names(later) + " first: " +
                                 (later.size() == 1 ? "it changes" : "they change") + " what mod '" + id + "' changed");
    // Each archive's entries go back on a core of their own.
    const std::vector<ModJournal::EntryRecord>& records = session.journal.mods[at].entries;
    std::map<std::string, std::vector<const ModJournal::EntryRecord*>> byArchive;
    for (const ModJournal::EntryRecord& record : records) {
        // Every archive the mod touched is opened here, before the jobs, including archives with
        // only added entries. revertEntry and dropAdded then only look them up.
        archiveOf(session, record.archive);
        // Added entries are not reverted one by one; dropAdded cuts them away.
        if (!record.added)
            byArchive[record.archive].push_back(&record);
    }
    // The undo file is read and checked once, before any job starts.
    undoOf(session, id);
    std::vector<const std::vector<const ModJournal::EntryRecord*>*> groups;
    for (const auto& [name, group] : byArchive)
        groups.push_back(&group);
    Jobs::each(groups.size(), [&](size_t k) {
        for (const ModJournal::EntryRecord* record : *groups[k])
            revertEntry(session, id, *record);
    });
    // Counted before the journal record is erased, since `records` refers into it; the count
    // includes added entries.
    const auto entries = static_cast<unsigned int>(records.size());
    // Runs after the entry reverts, which check each index against the archive's current count.
    dropAdded(session, undoOf(session, id));
    session.journal.mods.erase(session.journal.mods.begin() + static_cast<std::ptrdiff_t>(at));
    putArchives(transaction, session);
    putJournal(transaction, session);
    transaction.remove(undoName(id));
    transaction.commit();
    return entries;
}

ModJournal ModApplier::journal(const std::string& game)
{
    // The transaction is never committed; it is constructed on `game` before the journal is read.
    ModTransaction transaction(game);
    return ModJournal::read(game);
}

} // namespace tazek::Tool
