// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace tazek::Fuzz {

// Feeds every kept input of fuzz target `target` under `fuzzFolder`, its seeds (corpus/) and
// its findings (regressions/), in name order, to `run`, naming each on standard error first so
// that a crash points at its input. Returns the number of files fed.
inline unsigned int replay(const std::string& fuzzFolder, const std::string& target,
                           const std::function<void(const uint8_t*, size_t)>& run)
{
    unsigned int count = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        const std::filesystem::path folder = std::filesystem::path(fuzzFolder) / kind / target;
        if (!std::filesystem::is_directory(folder))
            continue;
        std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(folder), {});
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files) {
            std::cerr << "replaying " << file.string() << std::endl;
            ++count;
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
    }
    return count;
}

} // namespace tazek::Fuzz
