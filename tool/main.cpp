// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/Dispatcher.h"
#include "tool/cli/Args.h"

#include <exception>
#include <iostream>
#include <stdexcept>

int main(int argc, char** argv)
{
    using namespace tazek::Tool;
    try {
        // Stores the whole command line, program name included, before dispatch reads it.
        arg.assign(argv, argv + argc);
        const std::string text = dispatch();
        if (!text.empty())
            std::cout << text << '\n' << std::flush;
        // A failed write is turned into an error, so it ends with status 1 through the catch.
        if (!std::cout)
            throw std::runtime_error("could not write to standard output");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 1;
    }
}
