// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ModTransaction.h"

#include "forms/FileBytes.h"
#include "forms/Jobs.h"
#include "forms/ModJournal.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

// The plan, one line per step: "put <pending name> <name>" or "remove <name>".
namespace tazek::Tool {

namespace {

const char* const PENDING = "pending";
const char* const PLAN = "COMMIT";

std::string pending(const std::string& folder)
{
    return ModJournal::folder(folder) + "/" + PENDING;
}

void removeIfEmpty(const std::string& path)
{
    ::rmdir(path.c_str());
}

// The plan appears whole or not at all.
void writePlan(const std::string& path, const std::string& plan)
{
    FileBytes::write(path + ".new", [&plan](int fd, const std::string& name) {
        FileBytes::writeAll(fd, plan.data(), plan.size(), name);
    });
    if (::rename((path + ".new").c_str(), path.c_str()) != 0)
        throw std::runtime_error(FileBytes::systemError("write to", path));
}

// The replaced file's permissions stay: a rename would give the pending file's.
void keepMode(const std::string& staged, const std::string& target)
{
    struct stat status;
    if (::stat(target.c_str(), &status) == 0)
        ::chmod(staged.c_str(), status.st_mode & 07777);
}

// One step of the plan; a name runs to the end of its line, blanks and all.
void step(const std::string& folder, const std::string& line)
{
    const std::string put = "put ";
    const std::string remove = "remove ";
    if (line.compare(0, put.size(), put) == 0) {
        const size_t blank = line.find(' ', put.size());
        const std::string from = pending(folder) + "/" + line.substr(put.size(), blank - put.size());
        const std::string to = folder + "/" + line.substr(blank + 1);
        // A file the ended run renamed already is not there any more.
        if (blank != std::string::npos && ::access(from.c_str(), F_OK) == 0 && ::rename(from.c_str(), to.c_str()) != 0)
            throw std::runtime_error(FileBytes::systemError("put in place", to));
    } else if (line.compare(0, remove.size(), remove) == 0) {
        const std::string path = folder + "/" + line.substr(remove.size());
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            throw std::runtime_error(FileBytes::systemError("remove", path));
    }
}

// The pending files of `folder`, with no plan among them, and .tazek-mods when that leaves it
// empty; a run may also have ended between emptying the folder and removing it.
void discard(const std::string& folder)
{
    QDir(QString::fromStdString(pending(folder))).removeRecursively();
    removeIfEmpty(ModJournal::folder(folder));
}

void rollForward(const std::string& folder)
{
    std::ifstream plan(pending(folder) + "/" + PLAN);
    for (std::string line; std::getline(plan, line);)
        step(folder, line);
    ::unlink((pending(folder) + "/" + PLAN).c_str());
}

} // namespace

ModTransaction::ModTransaction(const std::string& folder) : folder_(folder)
{
    lock_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ < 0)
        throw std::runtime_error(FileBytes::systemError("open the folder", folder));
    if (flock(lock_, LOCK_EX) != 0) {
        close(lock_);
        throw std::runtime_error(FileBytes::systemError("lock", folder));
    }
    try {
        recover(folder);
    } catch (...) {
        close(lock_);
        throw;
    }
}

ModTransaction::~ModTransaction()
{
    close(lock_);
}

void ModTransaction::put(const std::string& name, std::string bytes)
{
    puts_.emplace_back(name, [bytes = std::move(bytes)](int fd, const std::string& path) {
        FileBytes::writeAll(fd, bytes.data(), bytes.size(), path);
    });
}

void ModTransaction::put(const std::string& name, Writer writer)
{
    puts_.emplace_back(name, std::move(writer));
}

void ModTransaction::remove(const std::string& name)
{
    removes_.push_back(name);
}

void ModTransaction::commit()
{
    const std::string dir = pending(folder_);
    if (!QDir().mkpath(QString::fromStdString(dir)))
        throw std::runtime_error("could not make the folder '" + dir + "'");
    // A pending file needs no safe writer of its own: without the plan, a half-written one is
    // thrown away. Nor a sync: a killed process loses nothing the kernel holds, and syncing every
    // archive would cost more than the whole apply.
    std::string plan;
    for (size_t k = 0; k < puts_.size(); ++k)
        plan += "put " + std::to_string(k) + " " + puts_[k].first + "\n";
    for (const std::string& name : removes_)
        plan += "remove " + name + "\n";
    // Until the plan is there, what was written goes at once when a write fails, as it never was.
    try {
        Jobs::each(puts_.size(), [&](size_t k) {
            const std::string staged = dir + "/" + std::to_string(k);
            FileBytes::write(staged, puts_[k].second);
            keepMode(staged, folder_ + "/" + puts_[k].first);
        });
        writePlan(dir + "/" + PLAN, plan);
    } catch (...) {
        discard(folder_);
        throw;
    }
    rollForward(folder_);
    removeIfEmpty(dir);
    removeIfEmpty(ModJournal::folder(folder_));
}

void ModTransaction::recover(const std::string& folder)
{
    const std::string dir = pending(folder);
    if (QFile::exists(QString::fromStdString(dir + "/" + PLAN)))
        rollForward(folder);
    discard(folder);
}

} // namespace tazek::Tool
