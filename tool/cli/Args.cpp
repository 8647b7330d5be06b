// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/Args.h"

#include "config/Helpers.h"
#include "lbx/Content.h"
#include "lbx/File.h"
#include "lbx/InputFile.h"
#include "lbx/Video.h"

#include <cstring>
#include <iostream>
#include <stdexcept>

namespace tazek::Tool {

namespace {

// An archive's signature, 0xFEAD as 32 bits from byte 2: a file that has it and fails the
// archive check is a damaged archive, whose own reason is worth more than reading it loose.
bool hasArchiveSignature(const std::string& path)
{
    const char signature[] = {'\xAD', '\xFE', 0, 0};
    char start[6];
    Lbx::InputFile file(path);
    // A file shorter than six bytes cannot hold the signature, which is compared at bytes 2 to 5.
    if (!file.isOpen() || file.size() < sizeof start)
        return false;
    file.read(0, start, sizeof start);
    return std::memcmp(start + 2, signature, sizeof signature) == 0;
}

// A video named like an archive is refused as what it is, not as a damaged archive.
void refuseVideo(const std::string& path, const std::string& expected)
{
    if (Lbx::Video::isVideo(path))
        throw std::runtime_error("'" + path + "' is a video, not " + expected);
}

bool indexFollows()
{
    // The argument after the path is a number, so the path is read as an archive with an entry
    // index.
    return ac + 1 < arg.size() && Config::Helpers::isSize(arg[ac + 1]);
}

} // namespace

std::vector<std::string> arg;
uint32_t ac = 0;
uint32_t oc = 0;

void error(std::string expectation)
{
    if (argLeft())
        throw std::runtime_error("invalid argument '" + arg[ac] + "', expected " + expectation);
    // `oc` names the option whose arguments ran out.
    throw std::runtime_error("too few arguments for '" + arg[oc] + "', expected " + expectation);
}

bool argLeft()
{
    return ac < arg.size();
}

bool nonOptionLeft()
{
    // An empty argument counts as a non-option.
    return argLeft() && (arg[ac].empty() || arg[ac][0] != '-');
}

void parseEnd()
{
    // Names the last argument that was read, arg[ac - 1], as the one that should have ended the
    // list.
    if (argLeft())
        throw std::runtime_error("too many arguments for '" + arg[oc] + "', expected '" + arg[ac - 1] +
                                 "' to be the last argument");
}

std::string parseOutpath()
{
    // The output path must come last, since parseEnd refuses anything after it.
    if (!argLeft() || (arg[ac] != "-o" && arg[ac] != "--out"))
        error("-o or --out");
    ++ac;
    if (!argLeft())
        error("output path");
    std::string path = arg[ac++];
    parseEnd();
    return path;
}

std::string parseOutpathOr(const std::string& fallback)
{
    // With nothing left the fallback is used; anything left must be -o or --out and a path.
    if (!argLeft())
        return fallback;
    return parseOutpath();
}

std::string parseInpath(const std::string& expectation)
{
    if (!nonOptionLeft())
        error(expectation);
    return arg[ac++];
}

std::string parseEncoding()
{
    return nonOptionLeft() ? arg[ac++] : "latin1";
}

uint32_t parseSize(std::string expectation)
{
    if (!argLeft() || !Config::Helpers::isSize(arg[ac]))
        error(expectation);
    return Config::Helpers::toSize(arg[ac++]);
}

uint32_t parseIndex(const std::string& expectation, uint32_t limit)
{
    // With limit 8, "8" gets the same error as a word that is no number; a non-number falls
    // through to parseSize's error.
    if (argLeft() && Config::Helpers::isSize(arg[ac]) && Config::Helpers::toSize(arg[ac]) >= limit)
        error(expectation);
    return parseSize(expectation);
}

Lbx::File* parseLbx()
{
    if (!argLeft())
        error("path to lbx file");
    refuseVideo(arg[ac], "a lbx file");
    auto* file = new Lbx::File(arg[ac]);
    ++ac;
    return file;
}

Lbx::Content* parseLbxContent()
{
    if (!argLeft())
        error("path to lbx file");
    std::string path = arg[ac++];
    refuseVideo(path, "a lbx file");
    uint32_t index = parseSize("index for lbx file " + path);
    // The index is not checked against the archive here.
    return Lbx::File::at(path, index);
}

Lbx::Content* parseContent()
{
    if (!argLeft())
        error("path to binary content or lbx file");
    // A file that fails the archive check but carries the signature and an index is still read as
    // an archive, so the archive's own error reports the damage.
    if (Lbx::File::check(arg[ac]) || (indexFollows() && hasArchiveSignature(arg[ac])))
        return parseLbxContent();
    refuseVideo(arg[ac], "a lbx file or content file");
    auto* content = new Lbx::Content(arg[ac]);
    ++ac;
    return content;
}

void note(const std::string& text)
{
    std::cerr << text << '\n' << std::flush;
}

} // namespace tazek::Tool
