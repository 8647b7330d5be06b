// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tazek::Lbx {
class Content;
class File;
} // namespace tazek::Lbx

// The command line as the handlers read it: one global argument list and two cursors.
namespace tazek::Tool {

extern std::vector<std::string> arg;
extern uint32_t ac; // position of the next argument to read
extern uint32_t oc; // position of the option whose arguments are read

// Throws the argument error for `expectation` at the cursor; never returns.
[[noreturn]] void error(std::string expectation);

bool argLeft();
// A further non-option argument follows.
bool nonOptionLeft();

void parseEnd();
std::string parseOutpath();
// The output path after -o or --out when one follows, else `fallback`; ends the arguments.
std::string parseOutpathOr(const std::string& fallback);
// A path that must follow, named by `expectation` when it does not.
std::string parseInpath(const std::string& expectation);
// The name of a code page when one follows, else "latin1".
std::string parseEncoding();
uint32_t parseSize(std::string expectation);
// A number below `limit`; the library trusts its callers with indices, so a larger one is refused
// here, in the same words as a number that is no number.
uint32_t parseIndex(const std::string& expectation, uint32_t limit);
// New objects owned by the caller.
Lbx::File* parseLbx();
Lbx::Content* parseLbxContent();
Lbx::Content* parseContent();

// Prints a line for the user on stderr: summaries go there, so that stdout carries only what a
// command was asked to print.
void note(const std::string& text);

} // namespace tazek::Tool
