// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tazek::Tool {

// Changes several files of a folder all at once or not at all, even when the process is killed.
//
// Every new file is first written whole into .tazek-mods/pending; then the plan (which pending file
// goes where, which file goes away) is written there as COMMIT, in one rename: the moment the
// change is decided. The pending files are then renamed into place and the plan removed. A
// later transaction on the folder (or recover()) finds what an ended one left: without a plan
// the pending files are thrown away and the folder is as before; with one, the renames are
// finished. The folder is locked while a transaction runs, so two programs do not interleave.
class ModTransaction
{
public:
    // Locks `folder` and recovers what an ended transaction left there.
    explicit ModTransaction(const std::string& folder);
    ~ModTransaction();
    ModTransaction(const ModTransaction&) = delete;
    ModTransaction& operator=(const ModTransaction&) = delete;

    // Writes a file's bytes to the open file `fd`, naming `path` in errors.
    using Writer = std::function<void(int fd, const std::string& path)>;
    // The file `name` (relative to the folder, no "..") is to hold `bytes`, or what `writer` writes.
    void put(const std::string& name, std::string bytes);
    void put(const std::string& name, Writer writer);
    // The file `name` is to go away.
    void remove(const std::string& name);
    // Writes everything and puts it in place; the folder's .tazek-mods goes when it is left empty.
    // A transaction that ends without it leaves the folder as it was.
    void commit();

    // Finishes or throws away what an ended transaction left in `folder`.
    static void recover(const std::string& folder);

private:
    std::string folder_;
    int lock_ = -1;
    std::vector<std::pair<std::string, Writer>> puts_;
    std::vector<std::string> removes_;
};

} // namespace tazek::Tool
