/*
 * Parses a command's arguments from the shared list arg, left to right: ac indexes the next unread
 * argument and each parser moves it past what it takes, while oc indexes the command option that
 * messages name. A parser that finds its argument missing or malformed calls error, which throws.
 * parseOutpath reads the final -o or --out path and then requires that nothing follows it.
 */
#include "tool/Args.h"

#include "config/Helpers.h"
#include "lbx/Content.h"
#include "lbx/File.h"

#include <stdexcept>

namespace tazek::Tool {

std::vector<std::string> arg;
uint32_t ac = 0;
uint32_t oc = 0;

void error(std::string expectation)
{
    // ac still in range means an argument was there but did not fit; otherwise the list ran out.
    if (argLeft())
        throw std::runtime_error("invalid argument '" + arg[ac] + "', expected " + expectation);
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
    if (argLeft())
        throw std::runtime_error("too many arguments for '" + arg[oc] + "', expected '" + arg[ac - 1] +
                                 "' to be the last argument");
}

std::string parseOutpath()
{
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
    // Any following non-option word is taken as the encoding name.
    return nonOptionLeft() ? arg[ac++] : "latin1";
}

uint32_t parseSize(std::string expectation)
{
    if (!argLeft() || !Config::Helpers::isSize(arg[ac]))
        error(expectation);
    return Config::Helpers::toSize(arg[ac++]);
}

Lbx::File* parseLbx()
{
    if (!argLeft())
        error("path to lbx file");
    auto* file = new Lbx::File(arg[ac]);
    ++ac;
    return file;
}

Lbx::Content* parseLbxContent()
{
    if (!argLeft())
        error("path to lbx file");
    std::string path = arg[ac++];
    uint32_t index = parseSize("index for lbx file " + path);
    return Lbx::File::at(path, index);
}

Lbx::Content* parseContent()
{
    if (!argLeft())
        error("path to binary content or lbx file");
    // Files that Lbx::File::check accepts are read as a path plus an index; anything else is
    // loaded whole as content.
    if (Lbx::File::check(arg[ac]))
        return parseLbxContent();
    auto* content = new Lbx::Content(arg[ac]);
    ++ac;
    return content;
}

} // namespace tazek::Tool
