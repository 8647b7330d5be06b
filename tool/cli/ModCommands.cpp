// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/ModCommands.h"

#include "forms/Mod.h"
#include "forms/ModApplier.h"
#include "forms/ModMaker.h"
#include "lbx/OutputFile.h"
#include "tool/cli/Args.h"

#include <QFileInfo>

#include <map>
#include <stdexcept>

namespace tazek::Tool {

namespace {

// Maps each option to a pointer to a Mod string member, so parseFields fills any of the five
// fields with one assignment.
const std::map<std::string, std::string Mod::*> FIELDS = {{"--id", &Mod::id},
                                                          {"--name", &Mod::name},
                                                          {"--version", &Mod::version},
                                                          {"--description", &Mod::description},
                                                          {"--author", &Mod::author}};

// Handles "entry" to "entries" as the only irregular word. For example, 1 gives "1 entry", 0 gives
// "0 entries", and 3 with "byte" gives "3 bytes".
std::string plural(uint64_t count, const std::string& what)
{
    if (count == 1)
        return "1 " + what;
    return std::to_string(count) + " " + (what == "entry" ? "entries" : what + "s");
}

// The id that the file name gives when none is given.
std::string idFrom(const std::string& path)
{
    // completeBaseName drops only the last suffix, so "out/foo.mod" gives "foo". A base name that
    // fails plainId gives "mod".
    const std::string base = QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
    return Mod::plainId(base) ? base : "mod";
}

Mod parseFields()
{
    Mod mod;
    // Stops at the first argument that is not a field option. A repeated field overwrites the
    // earlier value.
    while (argLeft() && FIELDS.count(arg[ac])) {
        const std::string option = arg[ac++];
        if (!argLeft())
            error("a value after " + option);
        mod.*FIELDS.at(option) = arg[ac++];
    }
    // An empty id passes here because makeMod fills it from the output path afterwards.
    if (!mod.id.empty() && !Mod::plainId(mod.id))
        throw std::runtime_error("the id '" + mod.id + "' is not up to 64 letters, digits, '.', '-' and '_'");
    return mod;
}

// Produces one tab-separated line per change: index, kind, then either a string count for string
// storage or the storage name and byte size, with ", added" for entries the mod adds.
std::string changeLine(const Mod::EntryChange& change)
{
    std::string line = "\t" + std::to_string(change.index) + "\t" + change.kind + "\t";
    if (change.storage == Mod::Storage::STRINGS)
        return line + plural(change.strings.size(), "string");
    return line + Mod::storageName(change.storage) + ", " + std::to_string(change.result.size) + " bytes" +
           (change.added ? ", added" : "");
}

// Produces archive, index and kind, the record and offset when the standing is a single string,
// then either the overriding mod's id or "wins".
std::string standingLine(const ModJournal::Standing& standing)
{
    const ModJournal::EntryRecord& entry = *standing.entry;
    std::string line = "\t" + entry.archive + "\t" + std::to_string(entry.index) + "\t" + entry.kind;
    if (standing.string)
        line += "\tstring at record " + std::to_string(standing.string->record) + ", offset " +
                std::to_string(standing.string->offset);
    return line + (standing.overriddenBy ? "\toverridden by '" + standing.overriddenBy->id + "'" : "\twins");
}

} // namespace

// Reads two inputs, the fields and the output path, in that order. A missing id comes from the
// output file name and a missing name copies the id, both before ModMaker::make sees them.
std::string makeMod()
{
    const std::string original = parseInpath("original installation folder or lbx file");
    const std::string modified = parseInpath("modified installation folder or lbx file");
    Mod fields = parseFields();
    const std::string out = parseOutpath();
    if (fields.id.empty())
        fields.id = idFrom(out);
    if (fields.name.empty())
        fields.name = fields.id;
    const Mod mod = ModMaker::make(original, modified, std::move(fields));
    const std::string bytes = mod.pack();
    try {
        Lbx::OutputFile::write(out, bytes.data(), bytes.size());
    } catch (const Lbx::OutputFile::Error& e) {
        // Rewraps the write error with the path so the message names the file.
        throw std::runtime_error("could not write to '" + out + "' (" + e.what() + ")");
    }
    // Entries are counted as the sum of changes over every archive.
    unsigned int entries = 0;
    for (const Mod::ArchiveChange& archive : mod.archives)
        entries += static_cast<unsigned int>(archive.changes.size());
    return "mod '" + mod.id + "' written to '" + out + "': " + plural(entries, "entry") + " in " +
           plural(mod.archives.size(), "archive") + ", " + plural(bytes.size(), "byte");
}

// Prints the header fields, then one summary line per archive followed by its change lines, then
// the file size compared with the total of the archive sizes.
std::string modInfo()
{
    const std::string path = parseInpath("mod file");
    parseEnd();
    const Mod mod = Mod::read(path);
    std::string text = "id:\t" + mod.id + "\nname:\t" + mod.name + "\nversion:\t" + mod.version + "\nauthor:\t" +
                       mod.author + "\ndescription:\t" + mod.description + "\n";
    uint64_t whole = 0;
    for (const Mod::ArchiveChange& archive : mod.archives) {
        whole += archive.size;
        size_t added = 0;
        for (const Mod::EntryChange& change : archive.changes)
            added += change.added;
        // Changes minus added gives the changed existing entries. For example, 5 changes with 2
        // added prints "3 of … changed, 2 added".
        text += archive.name + ": " + std::to_string(archive.changes.size() - added) + " of " +
                plural(archive.entries, "entry") + " changed" + (added ? ", " + std::to_string(added) + " added" : "") +
                ", " + plural(archive.size, "byte") + "\n";
        for (const Mod::EntryChange& change : archive.changes)
            text += changeLine(change) + "\n";
    }
    // The on-disk size is read separately from the mod, so it can be compared with the summed
    // archive sizes.
    const uint64_t size = static_cast<uint64_t>(QFileInfo(QString::fromStdString(path)).size());
    return text + "size:\t" + plural(size, "byte") + " for " + plural(mod.archives.size(), "archive") + " of " +
           plural(whole, "byte");
}

// Every leading non-option argument is collected. The last is the installation folder and the rest
// are mods in the given order, so at least two are required. "-w" is only recognised after those
// paths.
std::string applyMod()
{
    std::vector<std::string> paths;
    while (nonOptionLeft())
        paths.push_back(arg[ac++]);
    if (paths.size() < 2)
        error(paths.empty() ? "mod file" : "installation folder");
    const std::string game = paths.back();
    paths.pop_back();
    ModApplier::Options options;
    if (argLeft() && (arg[ac] == "-w" || arg[ac] == "--later-wins")) {
        options.laterWins = true;
        ++ac;
    }
    options.out = parseOutpathOr("");
    std::string text;
    for (const ModApplier::Applied& applied : ModApplier::apply(paths, game, options))
        text += "applied mod '" + applied.id + "': " + plural(applied.entries, "entry") + " and " +
                plural(applied.strings, "string") + " in " + plural(applied.archives, "archive") + "\n";
    // An empty output path makes the message name the game folder.
    return text + "written to '" + (options.out.empty() ? game : options.out) + "'";
}

// Mods are numbered from 1 in journal order, and each is followed by the standing lines that
// journal.standing(k) gives for it.
std::string listMods()
{
    const std::string game = parseInpath("installation folder");
    parseEnd();
    const ModJournal journal = ModApplier::journal(game);
    if (journal.mods.empty())
        return "no mods applied to '" + game + "'";
    std::string text;
    for (size_t k = 0; k < journal.mods.size(); ++k) {
        const ModJournal::Applied& mod = journal.mods[k];
        text += std::to_string(k + 1) + ". '" + mod.id + "' " + mod.name + " " + mod.version +
                (mod.author.empty() ? "" : " by " + mod.author) + "\n";
        for (const ModJournal::Standing& standing : journal.standing(k))
            text += standingLine(standing) + "\n";
    }
    // The list is non-empty here, so text ends with a newline; dropping it leaves no trailing
    // line.
    text.pop_back();
    return text;
}

// Reads the mod id first and the installation folder second, then reports how many entries were
// restored.
std::string revertMod()
{
    const std::string id = parseInpath("mod id");
    const std::string game = parseInpath("installation folder");
    parseEnd();
    const unsigned int entries = ModApplier::revert(id, game);
    return "reverted mod '" + id + "': " + plural(entries, "entry") + " of '" + game + "' as before";
}

} // namespace tazek::Tool
