// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/FontFiles.h"

#include "forms/FontMetrics.h"
#include "forms/FontSheet.h"
#include "lbx/Write.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tazek::Tool {

namespace {

using Lbx::Content;
using Font = Content::Font;

// The sheet of `style` beside the metrics file `path`: its name without ".json", "-" and the style.
std::string sheetName(const std::string& path, unsigned int style)
{
    // "fonts/007.json" with style 2 gives "007-2.png". A name without ".json" keeps its extension:
    // "x.txt" gives "x.txt-2.png".
    std::filesystem::path stem = std::filesystem::path(path).filename();
    if (stem.extension() == ".json")
        stem.replace_extension();
    return stem.string() + "-" + std::to_string(style) + ".png";
}

std::string besides(const std::string& path, const std::string& name)
{
    return (std::filesystem::path(path).parent_path() / name).string();
}

// The whole file as bytes, with no conversion of line ends.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("could not open file '" + path + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::vector<std::string> writeFontFiles(const Font::Data& data, const std::string& path,
                                        std::optional<unsigned int> only)
{
    FontMetrics::Sheets sheets;
    std::vector<std::string> written;
    // Styles skipped by `only` keep an empty sheet name, which the metrics write as null, so
    // reading them back falls to the base font.
    for (unsigned int style = 0; style < Font::STYLES; ++style) {
        if (only && style != *only)
            continue;
        sheets[style] = sheetName(path, style);
        FontSheet::write(besides(path, sheets[style]), data, style);
        written.push_back(sheets[style]);
    }
    const std::string metrics = FontMetrics::text(data, sheets);
    // The library's error is replaced with one that names the metrics file.
    try {
        Content::Write::write(path, metrics.data(), static_cast<unsigned int>(metrics.size()));
    } catch (const std::runtime_error&) {
        throw std::runtime_error("could not write to '" + path + "'");
    }
    return written;
}

Content* readFontFiles(const std::string& path, const Content* base)
{
    // With a base, parsing starts from its decoded data, so fields and characters the metrics
    // leave out keep the base's values.
    Font::Data data = base ? base->font()->decode() : Font::Data();
    FontMetrics::Sheets sheets;
    FontMetrics::parse(readText(path), path, data, sheets);
    for (unsigned int style = 0; style < Font::STYLES; ++style) {
        if (!sheets[style].empty())
            FontSheet::read(besides(path, sheets[style]), data, style);
        else if (!base)
            throw std::runtime_error("style " + std::to_string(style) + " has no sheet in '" + path +
                                     "'; give a font to take its glyphs from");
    }
    return Font::create(data);
}

} // namespace tazek::Tool
