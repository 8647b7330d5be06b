// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/Mod.h"

#include <string>
#include <vector>

namespace tazek::Tool {

// The mods applied to an installation, in order, as the file .tazek-mods/journal.json beside its
// archives records them: what each changed, from which bytes to which, and where the data that
// takes it back lies (.tazek-mods/<id>.undo, a mod from the result back to the base).
class ModJournal
{
public:
    static constexpr const char* FOLDER = ".tazek-mods";
    static constexpr const char* FILE = "journal.json";

    struct StringRecord
    {
        unsigned int record = 0;
        unsigned int offset = 0;
        std::string base; // hashes of the string's bytes
        std::string result;
    };
    // An entry a mod changed; with strings, only those strings of it.
    struct EntryRecord
    {
        std::string archive;
        unsigned int index = 0;
        std::string kind;
        bool added = false;
        Mod::Version base;
        Mod::Version result;
        std::vector<StringRecord> strings;
    };
    struct Applied
    {
        std::string id;
        std::string name;
        std::string version;
        std::string author;
        std::vector<EntryRecord> entries;
    };
    // Who holds one changed thing (an entry, or one string of it) now.
    struct Standing
    {
        const EntryRecord* entry;
        const StringRecord* string;  // null for a whole entry
        const Applied* overriddenBy; // null when the mod still wins it
    };

    std::vector<Applied> mods;

    static std::string folder(const std::string& game);
    static std::string undoPath(const std::string& game, const std::string& id);
    // The journal of `game`, empty when no mod was applied.
    static ModJournal read(const std::string& game);
    std::string bytes() const;

    // The position of the mod `id`, or mods.size().
    size_t find(const std::string& id) const;
    // The latest mod before position `before` whose change of entry `index` of `archive` gave
    // `found`, or null.
    const Applied* entryMadeBy(const std::string& archive, unsigned int index, const Mod::Version& found,
                               size_t before) const;
    // The same for the string at `record` and `offset` of the entry, whose bytes hash to `found`.
    const Applied* stringMadeBy(const std::string& archive, unsigned int index, unsigned int record,
                                unsigned int offset, const std::string& found, size_t before) const;
    // Whether any mod before `before` changed that entry.
    bool touched(const std::string& archive, unsigned int index, size_t before) const;
    // The mods after position `at` that change something mod `at` changed, or that change an
    // entry after one it added.
    std::vector<const Applied*> laterTouching(size_t at) const;
    // Everything mod `at` changed, with the later mod that overrides it where one does.
    std::vector<Standing> standing(size_t at) const;
    // The mod that last changed entry `index` of `archive`, or null.
    const Applied* owner(const std::string& archive, unsigned int index) const;
    // Whether two changes share an entry and, for strings, a string.
    static bool overlap(const EntryRecord& one, const EntryRecord& other);
};

} // namespace tazek::Tool
