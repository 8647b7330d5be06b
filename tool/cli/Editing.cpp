// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/Editing.h"

#include "lbx/Content.h"
#include "lbx/File.h"

#include <memory>
#include <stdexcept>

namespace tazek::Tool::Editing {

Lbx::Content* entryAt(Lbx::File& file, unsigned int index)
{
    if (index >= file.size())
        throw std::runtime_error("'" + file.path() + "' has no entry " + std::to_string(index) + ", only " +
                                 std::to_string(file.size()));
    return file.at(index);
}

void replaceEntry(Lbx::File& file, unsigned int index, Lbx::Content* content)
{
    std::unique_ptr<Lbx::Content> added(content);
    std::unique_ptr<Lbx::Content> old(entryAt(file, index));
    file.replace(index, added.release());
}

std::string finish(Lbx::File& file, const std::string& path, unsigned int changes, const std::string& what)
{
    if (changes == 0 && path == file.path())
        return "nothing changed in '" + path + "'";
    file.write(path);
    return std::to_string(changes) + " " + what + " changed, written to '" + path + "'";
}

} // namespace tazek::Tool::Editing
