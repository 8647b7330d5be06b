// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace tazek::Lbx {

namespace {

using Error = OutputFile::Error;

[[noreturn]] void fail(const std::string& reason)
{
    throw Error(reason);
}

[[noreturn]] void failWith(int error)
{
    std::string reason = std::strerror(error);
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    fail(reason);
}

std::atomic<int> batches{0};

// The handler below reads only these two.
char pendingName[PATH_MAX];
volatile sig_atomic_t pending = 0;
const int interrupts[] = {SIGHUP, SIGINT, SIGTERM};

extern "C" void removePending(int signal)
{
    if (pending)
        unlink(pendingName);
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

// A temporary file's name while it exists: removed when the write fails and, by a handler
// installed meanwhile, when an interrupt ends the program. Signals that the program ignores or
// handles itself are left as they are.
class PendingName
{
public:
    explicit PendingName(std::string path) : path_(std::move(path))
    {
        if (path_.size() >= sizeof pendingName)
            fail("the path is too long");
        std::memcpy(pendingName, path_.c_str(), path_.size() + 1);
        pending = 1;
        struct sigaction handler = {};
        handler.sa_handler = removePending;
        for (size_t i = 0; i < std::size(interrupts); ++i) {
            sigaction(interrupts[i], nullptr, &saved_[i]);
            installed_[i] = saved_[i].sa_handler == SIG_DFL && sigaction(interrupts[i], &handler, nullptr) == 0;
        }
    }
    ~PendingName()
    {
        if (!kept_)
            unlink(path_.c_str());
        pending = 0;
        for (size_t i = 0; i < std::size(interrupts); ++i) {
            if (installed_[i])
                sigaction(interrupts[i], &saved_[i], nullptr);
        }
    }
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;

    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
    struct sigaction saved_[std::size(interrupts)] = {};
    bool installed_[std::size(interrupts)] = {};
};

// Interrupts wait while it lives and arrive when it goes.
class Deferred
{
public:
    Deferred()
    {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (int signal : interrupts)
            sigaddset(&blocked, signal);
        sigprocmask(SIG_BLOCK, &blocked, &saved_);
    }
    ~Deferred() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    Deferred(const Deferred&) = delete;
    Deferred& operator=(const Deferred&) = delete;

private:
    sigset_t saved_;
};

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // A file system may report a failed write only here.
    void close()
    {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            failWith(errno);
    }

private:
    int fd_;
};

void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, std::min<size_t>(size, 1 << 30));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            failWith(errno);
        if (done == 0)
            failWith(EIO);
        data += done;
        size -= static_cast<size_t>(done);
    }
}

// A device or a pipe takes the bytes as they come; a regular file with more links is rewritten
// in place, with its space reserved first so that a full disk stops the write before it starts.
void writeInPlace(const std::string& target, const char* data, size_t size, bool regular)
{
    Descriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0)
        errno == ENXIO ? fail("no program reads from the pipe") : failWith(errno);
    fcntl(file.get(), F_SETFL, fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    if (regular) {
        const int reserved = posix_fallocate(file.get(), 0, static_cast<off_t>(size));
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL)
            failWith(reserved);
    }
    Deferred deferred;
    writeAll(file.get(), data, size);
    if (regular && (ftruncate(file.get(), static_cast<off_t>(size)) != 0 || fsync(file.get()) != 0))
        failWith(errno);
    file.close();
}

std::string folderOf(const std::string& target)
{
    const std::string folder = std::filesystem::path(target).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string freshName(const std::string& folder)
{
    static unsigned int counter = 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return folder + "/.tazek-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" +
           std::to_string(now % 1000000007);
}

// Gives the complete file without a name the name `name`; without /proc, only a privileged
// program can.
bool link(int fd, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    return errno == ENOENT && linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes a new file beside `target` and renames it over `target`; `old` describes the file it
// replaces, or is null for a new one.
void replace(const std::string& target, const struct stat* old, const char* data, size_t size)
{
    const std::string folder = folderOf(target);
    std::unique_ptr<PendingName> name;
    Descriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    const bool anonymous = file.get() >= 0;
    if (!anonymous) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            failWith(errno);
        std::string pattern = folder + "/.tazek-XXXXXX";
        Deferred deferred;
        file.reset(mkstemp(pattern.data()));
        if (file.get() < 0)
            failWith(errno);
        name = std::make_unique<PendingName>(pattern);
    }
    // The owner first: a change of owner clears the set-user-ID bit that the mode may restore.
    if (old && fchown(file.get(), old->st_uid, old->st_gid) != 0)
        (void)!fchown(file.get(), static_cast<uid_t>(-1), old->st_gid);
    if (fchmod(file.get(), old ? old->st_mode & 07777 : newFileMode()) != 0)
        failWith(errno);
    writeAll(file.get(), data, size);
    if ((old || batches == 0) && fsync(file.get()) != 0)
        failWith(errno);
    if (anonymous) {
        // A new target is made in one step; an old one needs a name to rename.
        if (!old && link(file.get(), target)) {
            file.close();
            return;
        }
        for (;;) {
            name.reset();
            name = std::make_unique<PendingName>(freshName(folder));
            if (link(file.get(), name->path()))
                break;
            const int error = errno;
            name->keep(); // not ours
            if (error != EEXIST)
                failWith(error);
        }
    }
    file.close();
    if (rename(name->path().c_str(), target.c_str()) != 0)
        failWith(errno);
    name->keep();
}

} // namespace

OutputFile::Batch::Batch()
{
    ++batches;
}

OutputFile::Batch::~Batch()
{
    --batches;
}

void OutputFile::sync(const std::string& folder)
{
    Descriptor file(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (file.get() < 0 || syncfs(file.get()) != 0)
        failWith(errno);
}

void OutputFile::write(const std::string& path, const char* data, size_t size)
{
    std::string target = path;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
        if (!real)
            errno == ENOENT ? fail("it is a dangling symbolic link") : failWith(errno);
        target = real.get();
    }
    if (stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT)
            failWith(errno);
        replace(target, nullptr, data, size);
        return;
    }
    if (S_ISDIR(info.st_mode))
        fail("it is a folder");
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
        writeInPlace(target, data, size, false);
        return;
    }
    if (!S_ISREG(info.st_mode))
        fail("it is not a regular file, a character device or a pipe");
    if ((info.st_mode & 0222) == 0)
        fail("it is read-only");
    if (access(target.c_str(), W_OK) != 0)
        failWith(errno);
    if (info.st_nlink > 1)
        writeInPlace(target, data, size, true);
    else
        replace(target, &info, data, size);
}

} // namespace tazek::Lbx
