// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/Jobs.h"

#include <cstdint>
#include <string>
#include <vector>

// Every entry of an archive, or of every archive of an installation, out to the files people edit:
// one folder per archive with the files and a manifest that a rebuild reads.
namespace tazek::Tool::Export {

struct Options
{
    // One RGBA PNG per frame of every graphic besides its sheet, for viewing.
    bool frames = false;
    // Those frames as the game draws them: glass as colour with alpha, frames composed by its rule.
    bool asGame = false;
};

// The archive at `source`, or every archive in the folder `source`, largest first.
std::vector<std::string> archivesAt(const std::string& source);
// How many entries the archives hold together.
uint64_t entriesIn(const std::vector<std::string>& archives);
// Exports each archive into a folder of its own under `out`, as `jobs` runs them; an archive that
// fails or is cancelled leaves no folder, and `jobs` records why.
void run(const std::vector<std::string>& archives, const std::string& out, const Options& options, Jobs& jobs);

} // namespace tazek::Tool::Export
