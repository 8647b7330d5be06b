// SPDX-License-Identifier: GPL-3.0-or-later
// A program outside the tree: exports an archive and rebuilds it through the forms library.
#include <tazek/forms/Export.h>
#include <tazek/forms/Rebuild.h>
#include <tazek/lbx/File.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

static std::string bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int main(int argc, char** argv)
{
    // Exit code 2 marks a wrong argument count, apart from 1 for a rebuild that differs.
    if (argc != 2)
        return 2;
    const std::string work = argv[1];
    tazek::Lbx::File archive;
    // The archive has a single 4-byte entry.
    archive.push_back(new char[4]{1, 2, 3, 4}, 4);
    archive.write(work + "/ONE.LBX");
    tazek::Tool::Jobs exported(1);
    tazek::Tool::Export::run({work + "/ONE.LBX"}, work + "/exported", {}, exported);
    const tazek::Tool::Rebuild::Exported found = tazek::Tool::Rebuild::read(work + "/exported");
    // The rebuild's Jobs is built from the entry count the exported folder gives.
    tazek::Tool::Jobs rebuilt(found.entries);
    tazek::Tool::Rebuild::run(found, work + "/rebuilt", rebuilt);
    // The round trip passes only if no rebuild job failed and the rebuilt archive matches the
    // original byte for byte.
    const bool same = !rebuilt.failed() && bytes(work + "/ONE.LBX") == bytes(work + "/rebuilt/ONE.LBX");
    std::cout << (same ? "rebuilt the same" : "rebuilt differently") << "\n";
    return same ? 0 : 1;
}
