// SPDX-License-Identifier: GPL-3.0-or-later
// tazek-open-all [--read] <installation>: opens every archive of the catalogue as the window's
// loader does and keeps them all; with --read, only reads each archive's bytes into a buffer of
// its own, the baseline. Run in a fresh process each time, so that memory is as new as in the
// window. Prints the CPU seconds of the work, the peak resident memory and the archives' bytes.
#include "lbx/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using tazek::Lbx::File;

namespace {

double cpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::unique_ptr<char[]> readWhole(const std::string& path, off_t size)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("could not open " + path);
    std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(size)]);
    for (off_t done = 0; done < size;) {
        const ssize_t got = pread(fd, bytes.get() + done, static_cast<size_t>(size - done), done);
        if (got <= 0)
            throw std::runtime_error("could not read " + path);
        done += got;
    }
    close(fd);
    return bytes;
}

// The high-water mark of this address space. Not getrusage's maximum, which a process started from a
// larger one inherits across exec.
unsigned long long peakBytes()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            unsigned long long kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

} // namespace

int main(int argc, char** argv)
{
    const bool baseline = argc == 3 && std::string(argv[1]) == "--read";
    if (argc != 2 && !baseline) {
        std::cerr << "usage: tazek-open-all [--read] <installation folder>\n";
        return 1;
    }
    const std::string folder = argv[argc - 1];
    std::vector<std::string> paths;
    std::vector<off_t> sizes;
    unsigned long long bytes = 0;
    for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f) {
        paths.push_back(folder + "/" + File::LBX_FILE_NAME(File::LBX_FILE(f)) + ".LBX");
        struct stat info;
        sizes.push_back(stat(paths.back().c_str(), &info) == 0 ? info.st_size : 0);
        bytes += static_cast<unsigned long long>(sizes.back());
    }
    std::vector<std::unique_ptr<File>> files(File::LBX_UNKNOWN);
    std::vector<std::unique_ptr<char[]>> buffers(File::LBX_UNKNOWN);
    const double start = cpuSeconds();
    for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f) {
        try {
            if (baseline)
                buffers[f] = readWhole(paths[f], sizes[f]);
            else
                files[f].reset(new File(paths[f]));
        } catch (const std::exception&) {
        }
    }
    const double seconds = cpuSeconds() - start;
    std::cout << "cpu " << seconds << " peak " << peakBytes() << " bytes " << bytes << "\n";
    return 0;
}
