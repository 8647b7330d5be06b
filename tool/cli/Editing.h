// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tazek::Lbx {
class Content;
class File;
} // namespace tazek::Lbx

// What the import commands share: putting edited entries into an archive and writing it back.
namespace tazek::Tool::Editing {

// Entry `index` of `file`; throws, naming the archive, when there is none.
Lbx::Content* entryAt(Lbx::File& file, unsigned int index);
// Puts `content` (now owned by the archive) in place of entry `index`, whose old entry is destroyed.
void replaceEntry(Lbx::File& file, unsigned int index, Lbx::Content* content);
// Writes `file` to `path` through the safe writer when anything changed or the path is another
// one; the text tells the user what happened.
std::string finish(Lbx::File& file, const std::string& path, unsigned int changes, const std::string& what);

} // namespace tazek::Tool::Editing
