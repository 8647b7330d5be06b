// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/ArchiveCommands.h"
#include "config/Helpers.h"
#include "tool/Version.h"
#include "tool/cli/Args.h"

#include "lbx/Content.h"
#include "lbx/File.h"
#include "lbx/SoundNames.h"
#include "lbx/Video.h"

#include <algorithm>
#include <iomanip>
#include <memory>
#include <sstream>

namespace tazek::Tool {

namespace {

// The listing's separator is never narrower than this.
constexpr size_t MIN_SEPARATOR = 30;

// The index is right-aligned in three columns, and each line ends in CRLF like the header.
std::string entryLine(unsigned int index, const Lbx::Content& content, const Lbx::SoundNames& names)
{
    std::ostringstream line;
    line << "  " << std::setw(3) << index << "   " << names.info(index, content) << "\r\n";
    return line.str();
}

std::string contents(Lbx::File& file)
{
    const Lbx::SoundNames names(file);
    std::string lines;
    // The separator grows to the longest line, CRLF included, and is never narrower than the
    // minimum.
    size_t width = MIN_SEPARATOR;
    for (unsigned int i = 0; i < file.size(); ++i) {
        std::string line = entryLine(i, *file[i], names);
        width = std::max(width, line.size());
        lines += line;
    }
    // A "~" after the path marks an archive the File reports as tagged.
    return "File '" + file.path() + "'" + (file.tagged() ? "~" : "") + " contains " + std::to_string(file.size()) +
           " files:\r\n\r\n   nr    type        size      info\r\n " + std::string(width, '-') + "\r\n" + lines;
}

// The description of a video in the listing's place: what it holds instead of its entries.
std::string videoListing(const std::string& path, const Lbx::Video& video)
{
    std::ostringstream text;
    text << "File '" << path << "' is a video (SMK" << video.version() << ", " << video.fileSize()
         << " bytes):\r\n\r\n";
    for (const auto& [label, value] : video.details())
        text << "  " << std::left << std::setw(12) << label << value << "\r\n";
    return text.str();
}

// The description line of an entry, for a video: type, size and what it holds.
std::string videoInfo(const Lbx::Video& video)
{
    std::ostringstream line;
    line << std::setw(7) << "video"
         << " " << std::setw(10) << video.fileSize() << "    " << video.info();
    return line.str();
}

// The argument at the cursor names a video.
bool videoLeft()
{
    return argLeft() && Lbx::Video::isVideo(arg[ac]);
}

// The argument at the cursor stands alone: no entry index follows it.
bool alone()
{
    // True when no argument follows, or when the next one starts with '-'.
    return ac + 1 >= arg.size() || arg[ac + 1].compare(0, 1, "-") == 0;
}

} // namespace

std::string list()
{
    if (videoLeft()) {
        const std::string path = arg[ac++];
        // A video holds no entries, so "size" on one is refused instead of being read as an
        // archive.
        if (argLeft() && arg[ac] == "size")
            throw std::runtime_error("'" + path + "' is a video: it holds no files to count");
        return videoListing(path, Lbx::Video(path));
    }
    std::unique_ptr<Lbx::File> file(parseLbx());
    if (argLeft() && arg[ac] == "size") {
        ++ac;
        // Prints the size that Lbx::File::size reports for the path, instead of the listing.
        return std::to_string(Lbx::File::size(file->path()));
    }
    return contents(*file);
}

std::string info()
{
    if (videoLeft()) {
        const Lbx::Video video(arg[ac++]);
        parseEnd();
        return videoInfo(video);
    }
    // Remembers where the content's arguments began, so the path and index can be read again
    // below.
    const size_t start = ac;
    std::unique_ptr<Lbx::Content> content(parseContent());
    parseEnd();
    // An entry of SOUND.LBX is described with its name, which its entry 0 holds.
    if (ac < start + 2 || !Lbx::SoundNames::namedArchive(arg[start]))
        return content->info();
    const unsigned int index = Config::Helpers::toSize(arg[start + 1]);
    // Entry 0 is the name table itself; any other index loads entry 0 separately.
    std::unique_ptr<Lbx::Content> table(index == 0 ? nullptr : Lbx::File::at(arg[start], 0));
    return Lbx::SoundNames(arg[start], table ? *table : *content).info(index, *content);
}

std::string type()
{
    if (videoLeft()) {
        ++ac;
        return "video";
    }
    // An archive path with no index after it is the archive itself, not one of its entries.
    if (argLeft() && alone() && Lbx::File::check(arg[ac])) {
        ++ac;
        return "lbx";
    }
    std::unique_ptr<Lbx::Content> content(parseContent());
    return content->typeStr();
}

std::string version()
{
    return VERSION;
}

std::string magicGraphic()
{
    return "";
}

std::string extractBinary()
{
    std::unique_ptr<Lbx::Content> content(parseLbxContent());
    content->write(parseOutpath());
    return "";
}

std::string createLbx()
{
    Lbx::File file;
    // Each non-option argument adds one entry, read as a content file or as an archive path with
    // its index.
    while (nonOptionLeft())
        file.push_back(parseContent());
    file.write(parseOutpath());
    return "";
}

std::string createDebug()
{
    std::unique_ptr<Lbx::Content> content(parseContent());
    std::unique_ptr<Lbx::Content> created(content->debugCreate());
    created->write(parseOutpath());
    return "";
}

} // namespace tazek::Tool
