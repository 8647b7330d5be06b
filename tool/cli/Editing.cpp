// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/Editing.h"

#include "lbx/Content.h"
#include "lbx/File.h"
#include "lbx/Write.h"
#include "tool/cli/Args.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace tazek::Tool::Editing {

Lbx::Content* entryAt(Lbx::File& file, unsigned int index)
{
    // Example: index 5 in a 5-entry archive fails and names both 5 and the size.
    if (index >= file.size())
        throw std::runtime_error("'" + file.path() + "' has no entry " + std::to_string(index) + ", only " +
                                 std::to_string(file.size()));
    return file.at(index);
}

void replaceEntry(Lbx::File& file, unsigned int index, Lbx::Content* content)
{
    // Owned here until handed over, so it is freed if entryAt throws.
    std::unique_ptr<Lbx::Content> added(content);
    // The old entry is destroyed when this function returns, after the replacement is in place.
    std::unique_ptr<Lbx::Content> old(entryAt(file, index));
    file.replace(index, added.release());
}

std::string finish(Lbx::File& file, const std::string& path, unsigned int changes, const std::string& what)
{
    std::error_code error;
    // Fails quietly when either path does not exist, which then leads to the copy below.
    if (changes == 0 && std::filesystem::equivalent(path, file.path(), error)) {
        note("nothing changed in '" + path + "'");
        return "";
    }
    if (changes == 0) {
        // A copy of what was not changed is the archive as it was, header and all.
        const Lbx::Content whole(file.path());
        Lbx::Content::Write::write(path, whole.data(), whole.size());
        note("nothing changed, '" + file.path() + "' copied to '" + path + "'");
        return "";
    }
    file.write(path);
    note(std::to_string(changes) + " " + what + " changed, written to '" + path + "'");
    return "";
}

} // namespace tazek::Tool::Editing
