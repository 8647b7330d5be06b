// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/StagedFiles.h"

#include "lbx/OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace tazek::Tool {

namespace {

// Lowercases the first letter of the system message so it reads inside the parentheses of a longer
// message, e.g. "No such file or directory" becomes "no such file or directory".
std::string cause(int error)
{
    std::string text = std::strerror(error);
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// A file put in place, and the name its predecessor keeps until the commit is over.
struct Placed
{
    std::string target;
    // Empty when no file of that name existed before, so undoing means removing the target.
    std::string backup;
};

// Undoes in reverse order of placing. A target with no backup was new and is unlinked; otherwise
// the hard-linked backup is renamed back over it, restoring the old file.
void putBack(const std::vector<Placed>& placed)
{
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (it->backup.empty())
            unlink(it->target.c_str());
        else
            rename(it->backup.c_str(), it->target.c_str());
    }
}

} // namespace

// An existing folder leaves made_ false, so the destructor never removes a folder it did not make.
StagedFiles::StagedFiles(std::string folder) : folder_(std::move(folder))
{
    std::error_code error;
    if (std::filesystem::is_directory(folder_, error))
        return;
    made_ = std::filesystem::create_directories(folder_, error);
    if (error)
        throw std::runtime_error("could not make folder '" + folder_ + "' (" + error.message() + ")");
}

// After a successful commit the list is empty, so nothing placed is removed. rmdir only removes an
// empty folder, so a folder still holding other files stays.
StagedFiles::~StagedFiles()
{
    removeStaged();
    if (made_)
        rmdir(folder_.c_str());
}

// Paths are unique per process and per call. The third call for "X.LBX" in process 4242 gives
// folder/.X.LBX.tazek-4242-2. Only the path is reserved here; the caller writes the file.
std::string StagedFiles::stage(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string path =
        folder_ + "/." + name + ".tazek-" + std::to_string(getpid()) + "-" + std::to_string(staged_.size());
    staged_.push_back({name, path});
    return path;
}

void StagedFiles::removeStaged()
{
    for (const Staged& file : staged_)
        unlink(file.path.c_str());
    staged_.clear();
}

// Refuses before anything is renamed what a rename could not replace.
void StagedFiles::checkTargets() const
{
    for (const Staged& file : staged_) {
        const std::string target = folder_ + "/" + file.name;
        struct stat info;
        // lstat keeps a symbolic link to a folder from counting as a folder, because rename
        // replaces the link itself.
        if (lstat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            throw std::runtime_error("could not write '" + target + "' (it is a folder)");
        // A staged name whose file was never written fails here, before any target is touched.
        if (access(file.path.c_str(), F_OK) != 0)
            throw std::runtime_error("could not write '" + target + "' (its new bytes are missing)");
    }
}

// Every old file keeps a hard-linked backup until all renames succeed, so any failure can restore
// the folder. Afterwards the backups go, and made_ is cleared so the destructor keeps the folder.
void StagedFiles::commit()
{
    checkTargets();
    Lbx::OutputFile::sync(folder_);
    std::vector<Placed> placed;
    for (const Staged& file : staged_) {
        Placed next{folder_ + "/" + file.name, ""};
        if (access(next.target.c_str(), F_OK) == 0) {
            next.backup = file.path + "-old";
            // A link costs no copy, and the later rename over the target leaves the backup's bytes
            // untouched.
            if (link(next.target.c_str(), next.backup.c_str()) != 0) {
                const int error = errno;
                putBack(placed);
                throw std::runtime_error("could not write '" + next.target + "' (" + cause(error) + ")");
            }
        }
        if (rename(file.path.c_str(), next.target.c_str()) != 0) {
            const int error = errno;
            // This file's target was not replaced, so only its fresh backup link is removed. The
            // files before it are restored by putBack.
            if (!next.backup.empty())
                unlink(next.backup.c_str());
            putBack(placed);
            throw std::runtime_error("could not write '" + next.target + "' (" + cause(error) + ")");
        }
        // Recorded only after its rename succeeded, so putBack touches only files this call
        // replaced.
        placed.push_back(next);
    }
    for (const Placed& file : placed)
        if (!file.backup.empty())
            unlink(file.backup.c_str());
    staged_.clear();
    made_ = false;
}

} // namespace tazek::Tool
