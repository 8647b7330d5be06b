// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tazek::Tool {

// A mod: what differs between two sets of archives, entry by entry, without the bytes they share.
// On disk a zip whose first member, mod.json, says what it holds; the new bytes of all entries,
// whole or as deltas against their base entries, follow end to end in the member "data".
class Mod
{
public:
    // What one mod file may make us hold; a mod claiming more is refused before any of it is read.
    static constexpr uint64_t MAX_MANIFEST = 16 << 20;
    static constexpr uint64_t MAX_ENTRY = 256 << 20;
    static constexpr uint64_t MAX_TOTAL = uint64_t{1} << 30;
    static constexpr size_t MAX_ARCHIVES = 1000;
    static constexpr const char* MANIFEST = "mod.json";

    enum class Storage { WHOLE, DELTA, STRINGS };

    // Bytes known by their size and SHA-256.
    struct Version
    {
        uint64_t size = 0;
        std::string hash;
        bool operator==(const Version& other) const { return size == other.size && hash == other.hash; }
    };
    struct StringChange
    {
        unsigned int record = 0;
        unsigned int offset = 0;
        std::string base; // the hash of the string's bytes before
        std::string bytes;
    };
    struct EntryChange
    {
        unsigned int index = 0;
        std::string kind;
        bool added = false;
        Version base;
        Version result;
        Storage storage = Storage::WHOLE;
        std::string data; // the whole bytes or the delta
        // Strings only: the table's shape, and the strings that change.
        unsigned int count = 0;
        unsigned int width = 0;
        std::vector<StringChange> strings;
    };
    struct ArchiveChange
    {
        std::string name;
        uint64_t size = 0;        // of the whole base archive
        unsigned int entries = 0; // in the base archive
        std::string header;       // the base archive's header area, kept by undo data only
        std::vector<EntryChange> changes;
    };

    std::string id;
    std::string name;
    std::string version;
    std::string description;
    std::string author;
    std::vector<ArchiveChange> archives;

    // Reads and checks the mod file at `path`: names, sizes, counts and members.
    static Mod read(const std::string& path);
    // The zip file's bytes.
    std::string pack() const;

    // A file name of the installation: no separator, not hidden, no "..".
    static bool plainName(const std::string& name);
    // Letters, digits, '.', '-' and '_', up to 64.
    static bool plainId(const std::string& id);
    static std::string storageName(Storage storage);
};

} // namespace tazek::Tool
