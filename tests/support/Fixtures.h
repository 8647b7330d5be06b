// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Small helpers to build fixtures in code: byte strings, archives, files and runs of the tool.
namespace tazek::Test {

using Bytes = std::vector<char>;

void put1(Bytes& bytes, uint8_t value);
void put2(Bytes& bytes, uint16_t value);
void put4(Bytes& bytes, uint32_t value);
void putText(Bytes& bytes, const std::string& text);
Bytes text(const std::string& text);

// The message of the std::runtime_error that `action` throws, or "no error".
std::string messageOf(const std::function<void()>& action);

// The bytes of an LBX archive holding `entries`, tagged as our writer tags when asked.
Bytes archive(const std::vector<Bytes>& entries, bool tagged = false);
// A RIFF WAVE file of `samples` silent samples (per channel) in the format given.
Bytes wave(unsigned int samples, unsigned int rate = 22050, unsigned int channels = 1, unsigned int bits = 8);
// A table under the 4-byte header (count, width) whose record r holds the byte r + 1 throughout.
Bytes recordTable(uint16_t count, uint16_t width);

// A fresh folder, removed with everything in it when the object goes away.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);
bool exists(const std::string& path);
// The names in `folder`, sorted.
std::vector<std::string> listFolder(const std::string& folder);

struct Run
{
    int status = -1;
    std::string out;
    std::string err;
    // The child's largest resident size; a child starts from the size of the test process itself.
    uint64_t peakBytes = 0;
};
// Runs `program` with `args` and no standard input; captures both output streams.
Run run(const std::string& program, const std::vector<std::string>& args,
        const std::vector<std::string>& extraEnv = {});

} // namespace tazek::Test
