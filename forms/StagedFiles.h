// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace tazek::Tool {

// Files written under temporary names into a folder and then put in place together: either each
// replaces the file of its name, or the folder is left as it was, files and all. What was not put
// in place is removed when the object goes.
class StagedFiles
{
public:
    // Makes the folder when it is missing; a failed commit removes it again.
    explicit StagedFiles(std::string folder);
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // The temporary path to write the file `name` to; any thread may ask.
    std::string stage(const std::string& name);
    // Flushes the staged files to disk and renames each over its name; a failure puts back every
    // file already replaced and throws, naming the file and the cause.
    void commit();

private:
    struct Staged
    {
        std::string name;
        std::string path;
    };

    void checkTargets() const;
    void removeStaged();

    std::string folder_;
    bool made_ = false;
    std::mutex mutex_;
    std::vector<Staged> staged_;
};

} // namespace tazek::Tool
