// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/ModJournal.h"

#include <string>
#include <vector>

namespace tazek::Tool {

// Applies mods to an installation and takes them back, all or nothing: every base is checked
// before anything is written, and the archives, the journal and the undo data change in one
// transaction.
class ModApplier
{
public:
    struct Options
    {
        // A mod may change what an earlier one changed differently.
        bool laterWins = false;
        // Writes the changed archives there, without a journal, and leaves the installation alone.
        std::string out;
    };
    struct Applied
    {
        std::string id;
        unsigned int entries = 0;
        unsigned int strings = 0;
        unsigned int archives = 0;
    };

    // Applies the mods at `paths` to `game` in their order.
    static std::vector<Applied> apply(const std::vector<std::string>& paths, const std::string& game,
                                      const Options& options);
    // Takes the mod `id` back from `game`; returns how many entries changed back.
    static unsigned int revert(const std::string& id, const std::string& game);
    // The journal of `game` after finishing or throwing away an interrupted apply or revert.
    static ModJournal journal(const std::string& game);
};

} // namespace tazek::Tool
