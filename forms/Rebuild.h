// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/Jobs.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// Archives again from the folders of an export, edited or not.
namespace tazek::Tool::Rebuild {

// The exported archives found at a path: their folders and the names of their archives.
struct Exported
{
    std::vector<QString> folders;
    std::vector<std::string> archives;
    uint64_t entries = 0;
};

// The folder of one exported archive, or every such folder inside the folder `from`.
Exported read(const std::string& from);
// Builds every archive and writes them into `out`; when an archive fails or `jobs` is cancelled,
// `jobs` records why and nothing is written.
void run(const Exported& exported, const std::string& out, Jobs& jobs);

} // namespace tazek::Tool::Rebuild
