#include "lbx/Write.h"

#include "lbx/AbstractContent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace tazek::Lbx {

namespace {

// A temporary file beside the target, removed unless it was renamed over the target.
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::string& target)
    {
        std::filesystem::path folder = std::filesystem::path(target).parent_path();
        path_ = (folder.empty() ? std::string(".") : folder.string()) + "/.tazek-XXXXXX";
        fd_ = mkstemp(path_.data());
        created_ = fd_ >= 0;
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (created_ && !renamed_)
            unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool write(const char* data, size_t size)
    {
        while (size > 0) {
            ssize_t done = ::write(fd_, data, size);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return false;
            data += done;
            size -= static_cast<size_t>(done);
        }
        return true;
    }
    // Gives the file the permission bits the target has, or those of a new file.
    bool setMode(const std::string& target) { return fchmod(fd_, modeFor(target)) == 0; }
    bool commit(const std::string& target)
    {
        if (fsync(fd_) != 0)
            return false;
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 || rename(path_.c_str(), target.c_str()) != 0)
            return false;
        renamed_ = true;
        return true;
    }
    bool isOpen() const { return fd_ >= 0; }

private:
    static mode_t modeFor(const std::string& target)
    {
        struct stat info;
        if (stat(target.c_str(), &info) == 0)
            return info.st_mode & 07777;
        mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
    }

    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool renamed_ = false;
};

// A link is followed, so that replacing the file keeps the link.
std::string resolveLink(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path;
    std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? path : target.string();
}

} // namespace

Content::Write::Write() = default;
Content::Write::Write(const Write& other) = default;
Content::Write::~Write() = default;

template <unsigned int Width>
void Content::Write::addNumber(const std::string& name, unsigned int value, bool debug)
{
    // A field reaching past the reference has nothing to compare with; the final size check reports it.
    unsigned int at = size();
    if (debug && reference_ && at <= referenceSize_ && Width <= referenceSize_ - at) {
        unsigned int should = Width == 1   ? AbstractContent::read1(reference_, at)
                              : Width == 2 ? AbstractContent::read2(reference_, at)
                                           : AbstractContent::read4(reference_, at);
        // Only a difference is reported; skipping the call spares a copy of the label for each field.
        if (value != should)
            debugAdd(name, value, should);
    }
    for (unsigned int i = 0; i < Width; ++i)
        bytes_.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

void Content::Write::add1(std::string name, unsigned char value, bool debug)
{
    addNumber<1>(name, value, debug);
}

void Content::Write::add2(std::string name, unsigned short value, bool debug)
{
    addNumber<2>(name, value, debug);
}

void Content::Write::add4(std::string name, unsigned int value, bool debug)
{
    addNumber<4>(name, value, debug);
}

void Content::Write::add1(std::string name, unsigned char value)
{
    addNumber<1>(name, value, true);
}

void Content::Write::add2(std::string name, unsigned short value)
{
    addNumber<2>(name, value, true);
}

void Content::Write::add4(std::string name, unsigned int value)
{
    addNumber<4>(name, value, true);
}

void Content::Write::add(const char* data, unsigned int size)
{
    bytes_.insert(bytes_.end(), data, data + size);
}

void Content::Write::add(Write& other)
{
    std::unique_ptr<char[]> bytes(other.gen());
    add(bytes.get(), other.size());
}

unsigned int Content::Write::size() const
{
    return static_cast<unsigned int>(bytes_.size());
}

void Content::Write::clear()
{
    bytes_.clear();
}

void Content::Write::setDebug(std::string name, const char* data, unsigned int size)
{
    debugName_ = std::move(name);
    reference_ = data;
    referenceSize_ = size;
}

void Content::Write::debugAdd(std::string name, unsigned int is, unsigned int should)
{
    if (is == should)
        return;
    mismatch_ = true;
    std::ostringstream line;
    line << "debug " << debugName_ << " - is " << std::setw(5) << is << ", should be " << std::setw(5) << should
         << "  '" << name << "'\n";
    std::cerr << line.str();
}

char* Content::Write::gen()
{
    if (reference_) {
        debugAdd("size", size(), referenceSize_);
        if (mismatch_)
            throw std::runtime_error("debug " + debugName_);
    }
    char* bytes = new char[bytes_.size()];
    std::copy(bytes_.begin(), bytes_.end(), bytes);
    return bytes;
}

void Content::Write::write(std::string path)
{
    std::unique_ptr<char[]> bytes(gen());
    write(path, bytes.get(), size());
}

void Content::Write::write(std::string path, const char* data, unsigned int size)
{
    std::string target = resolveLink(path);
    TemporaryFile file(target);
    if (!file.isOpen() || !file.setMode(target) || !file.write(data, size) || !file.commit(target))
        throw std::runtime_error("could not write to " + path);
}

} // namespace tazek::Lbx
