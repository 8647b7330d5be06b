// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Fixtures.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace tazek::Test {

void put1(Bytes& bytes, uint8_t value)
{
    bytes.push_back(static_cast<char>(value));
}

void put2(Bytes& bytes, uint16_t value)
{
    // Little-endian: 0x1234 becomes the bytes 0x34, 0x12; put4 likewise writes its low half first.
    put1(bytes, value & 0xFF);
    put1(bytes, value >> 8);
}

void put4(Bytes& bytes, uint32_t value)
{
    put2(bytes, value & 0xFFFF);
    put2(bytes, value >> 16);
}

void putText(Bytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

Bytes text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string messageOf(const std::function<void()>& action)
{
    // Only std::runtime_error is caught; any other exception leaves this function.
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

Bytes archive(const std::vector<Bytes>& entries, bool tagged)
{
    Bytes bytes;
    // The header holds the count, the word 0xFEAD and a zero word, then one offset per entry start
    // plus the end of the last, all counted from byte 2048; entries of 10 and 5 bytes give 2048,
    // 2058, 2063.
    put2(bytes, static_cast<uint16_t>(entries.size()));
    put4(bytes, 0xFEAD);
    put2(bytes, 0);
    uint32_t offset = 2048;
    put4(bytes, offset);
    for (const Bytes& entry : entries) {
        offset += static_cast<uint32_t>(entry.size());
        put4(bytes, offset);
    }
    // The tag follows the offset table, inside the padding that fills the header up to byte 2048.
    if (tagged)
        putText(bytes, "TAZK");
    bytes.resize(std::max<size_t>(bytes.size(), 2048), 0);
    for (const Bytes& entry : entries)
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    return bytes;
}

Bytes wave(unsigned int samples, unsigned int rate, unsigned int channels, unsigned int bits)
{
    // Bytes per sample frame: two 16-bit channels give 4.
    const unsigned int align = channels * bits / 8;
    Bytes bytes;
    putText(bytes, "RIFF");
    // The RIFF size counts everything after its own eight bytes: 36 header bytes plus the data.
    put4(bytes, 36 + samples * align);
    putText(bytes, "WAVEfmt ");
    put4(bytes, 16);
    put2(bytes, 1); // PCM
    put2(bytes, static_cast<uint16_t>(channels));
    put4(bytes, rate);
    put4(bytes, rate * align);
    put2(bytes, static_cast<uint16_t>(align));
    put2(bytes, static_cast<uint16_t>(bits));
    putText(bytes, "data");
    put4(bytes, samples * align);
    // Silence is 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
    bytes.insert(bytes.end(), samples * align, static_cast<char>(bits == 8 ? 0x80 : 0));
    return bytes;
}

Bytes recordTable(uint16_t count, uint16_t width)
{
    Bytes bytes;
    put2(bytes, count);
    put2(bytes, width);
    // The byte keeps only the low 8 bits of r + 1, so record 255 holds 0.
    for (unsigned int r = 0; r < count; ++r)
        bytes.insert(bytes.end(), width, static_cast<char>(r + 1));
    return bytes;
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tazek-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why it gets the string's own buffer.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("could not create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Errors are swallowed so that the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open and a failed write both leave the stream bad, so one check covers both.
    if (!out)
        throw std::runtime_error("could not write fixture " + path);
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("could not read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    struct stat info;
    // Any kind of entry counts, folders included; stat follows symbolic links.
    return stat(path.c_str(), &info) == 0;
}

std::vector<std::string> listFolder(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no order, so sorting makes the list comparable between runs.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

void drain(int out, int err, Run& result)
{
    // Both pipes are read together so that the child never stalls on a full pipe while the other
    // one is awaited; a failed poll ends the loop.
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR lead to a read too, so the end of a stream shows up as a read of
            // 0 or less, which closes that side.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

Run run(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads nothing: standard input is /dev/null, its output goes to the write ends, and
    // it drops the read ends.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);

    // posix_spawn needs mutable, null-terminated arrays, so the strings are copied and then
    // pointed into.
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    // The extra variables are appended after the inherited ones.
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or drain would never see end of file after the child
    // exits.
    close(out[1]);
    close(err[1]);
    Run result;
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        throw std::runtime_error("could not start " + program + ": " + std::strerror(spawned));
    }
    drain(out[0], err[0], result);
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and reports its resources; ru_maxrss is in kilobytes on Linux, hence
    // the factor 1024.
    wait4(pid, &status, 0, &usage);
    result.peakBytes = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
    // A child killed by a signal reports 128 plus the signal number, so SIGKILL gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace tazek::Test
