// SPDX-License-Identifier: GPL-3.0-or-later
// tazek-generate <dir> [--scale S] [--seed N]: writes a synthetic installation of the game into
// <dir>, about 250 MB at scale 1.
#include "bench/generator/Installation.h"
#include "config/Helpers.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

const char usage[] = "usage: tazek-generate <dir> [--scale S] [--seed N]";

// Parses the whole text as a number: std::stod throws on text with no number, which leaves `used`
// at 0, so the check below rejects it; the check also rejects trailing characters ("2x" stops at 1
// of 2), NaN (which fails `scale > 0`), zero, negatives and anything above 16.
double toScale(const std::string& text)
{
    size_t used = 0;
    double scale = 0;
    try {
        scale = std::stod(text, &used);
    } catch (const std::exception&) {
    }
    if (used != text.size() || !(scale > 0) || scale > 16)
        throw std::runtime_error("invalid scale '" + text + "', expected a number above 0 and at most 16");
    return scale;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        // A first argument that starts with '-' is an option, not a folder, so it gets the usage.
        if (argc < 2 || argv[1][0] == '-')
            throw std::runtime_error(usage);
        double scale = 1;
        uint64_t seed = 1;
        // Options come as name and value pairs, so k steps by two; a name without a value, or any
        // name but the two, gets the usage.
        for (int k = 2; k < argc; k += 2) {
            const std::string option = argv[k];
            if (k + 1 >= argc || (option != "--scale" && option != "--seed"))
                throw std::runtime_error(usage);
            if (option == "--scale")
                scale = toScale(argv[k + 1]);
            else
                seed = tazek::Config::Helpers::toSize(argv[k + 1]);
        }
        // The folder and any missing parents are made before the installation writes into it.
        std::filesystem::create_directories(argv[1]);
        const uint64_t bytes = tazek::Bench::Installation(scale, seed).write(argv[1]);
        std::cout << "wrote 418 archives, " << bytes << " bytes, to " << argv[1] << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
