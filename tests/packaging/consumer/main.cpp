// SPDX-License-Identifier: GPL-3.0-or-later
// A program outside the tree: writes an archive of one entry, reads it back and parses a number.
#include <tazek/config/Helpers.h>
#include <tazek/lbx/Content.h>
#include <tazek/lbx/File.h>

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    tazek::Lbx::File archive;
    archive.push_back(new char[4]{1, 2, 3, 4}, 4);
    archive.write(argv[1]);
    tazek::Lbx::File reread(argv[1]);
    std::cout << reread.size() << " " << reread[0]->typeStr() << " " << tazek::Config::Helpers::toSize("42") << "\n";
    return 0;
}
