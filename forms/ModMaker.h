// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/Mod.h"

#include <string>

namespace tazek::Tool {

class ModArchive;

// Makes mods from two versions of the same archives.
class ModMaker
{
public:
    // `mod` with the changes from `original` to `modified`: two installation folders, two archives
    // or export folders of -ex standing for either; the archive's name in the mod is the original's
    // file name.
    static Mod make(const std::string& original, const std::string& modified, Mod mod);
    // The changes that turn `base` into `result`, the archive `name`; deltas at `level`.
    static Mod::ArchiveChange changes(const std::string& name, ModArchive&& base, ModArchive&& result, int level);
    // How entry `index` becomes `result` from `base`: by its strings when both are the same text
    // table, else whole or as a delta, whichever is smaller.
    static Mod::EntryChange change(unsigned int index, const std::string& base, const std::string& result, int level);
    // The same, always by bytes: whole or as a delta, whichever is smaller; no kind.
    static Mod::EntryChange bytesChange(unsigned int index, const std::string& base, const std::string& result,
                                        int level);
    // The same for a caller that knows both versions already: hashing is most of what it costs.
    static Mod::EntryChange bytesChange(unsigned int index, const std::string& base, const Mod::Version& baseVersion,
                                        const std::string& result, const Mod::Version& resultVersion, int level);
};

} // namespace tazek::Tool
