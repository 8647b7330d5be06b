// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/FontCommands.h"

#include "config/Helpers.h"
#include "forms/Convert.h"
#include "forms/FontFiles.h"
#include "lbx/Content.h"
#include "lbx/Write.h"
#include "tool/cli/Args.h"
#include "tool/cli/PaletteArgs.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace tazek::Tool {

namespace {

using Lbx::Content;
using Font = Content::Font;

// Every rejection in parseColours reports this same text, so any malformed or out-of-range set
// gets the same hint.
const std::string colourSet = "colour set: 8 palette indices separated by commas, or the first of 8";

} // namespace

// Returns nullopt without consuming anything when the next argument is not "-c" or "--colours".
// After the option a value is required. One field expands to a run of Font::COLOURS indices, and
// otherwise exactly that many fields are needed. For example, "5" becomes 5, 6, …, 12, while "5,6"
// is rejected.
Colours parseColours()
{
    if (!argLeft() || (arg[ac] != "-c" && arg[ac] != "--colours"))
        return std::nullopt;
    oc = ac++;
    if (!argLeft())
        error(colourSet);
    std::array<uint8_t, Font::COLOURS> colours{};
    std::vector<std::string> fields;
    std::istringstream list(arg[ac]);
    for (std::string field; std::getline(list, field, ',');)
        fields.push_back(field);
    if (fields.size() != 1 && fields.size() != Font::COLOURS)
        error(colourSet);
    for (const std::string& field : fields)
        if (!Config::Helpers::isSize(field) || Config::Helpers::toSize(field) > 255)
            error(colourSet);
    const uint32_t first = Config::Helpers::toSize(fields[0]);
    // A run from a single index must stay within 0..255. With 8 colours, 248 gives 248..255, but
    // 249 would need 256 and is rejected.
    if (fields.size() == 1 && first + Font::COLOURS > 256)
        error(colourSet);
    for (unsigned int i = 0; i < Font::COLOURS; ++i)
        colours[i] = static_cast<uint8_t>(fields.size() == 1 ? first + i : Config::Helpers::toSize(fields[i]));
    // Consumes the value only after it is fully checked.
    ++ac;
    return colours;
}

// Makes one left-to-right pass. An escape that does not match, such as "\q" or "\x4" followed by a
// non-hex character, is copied byte for byte. For example, the text a\x41\n becomes "aA" followed
// by a line feed.
std::string unescape(const std::string& text)
{
    // Checks bounds before looking at a character, so a "\x" near the end of the text never reads
    // past it.
    auto hexAt = [&](size_t at) { return at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])); };
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // At the last character, next is '\0', so a trailing backslash falls through to the
        // literal branch.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '\\' && (next == 'n' || next == '\\')) {
            bytes += next == 'n' ? '\n' : '\\';
            // Skips the escaped character; the loop's own ++i then moves past it.
            ++i;
        } else if (text[i] == '\\' && next == 'x' && hexAt(i + 2) && hexAt(i + 3)) {
            // Exactly two hex digits are parsed in base 16, giving 0..255, which fits one byte.
            bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            // Together with the loop's ++i, this skips the four characters of "\xHH".
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// Reads its arguments in this order: content, font index, character index, a required palette,
// optional colours, then the output path. Each index is checked against its limit by parseIndex.
std::string extractFont()
{
    std::unique_ptr<Content> content(parseContent());
    const uint32_t font = parseIndex("font index", Content::Font::STYLES);
    const uint32_t character = parseIndex("character index", Content::Font::CHARACTERS);
    std::unique_ptr<uint8_t[]> palette(parsePalette(false));
    const Colours colours = parseColours();
    const std::string path = parseOutpath();
    Content::Font* view = content->font();
    // Palette and colours are set on the view before any size or glyph is asked for. A null
    // colours pointer is passed when "-c" was not given.
    view->setPalette(palette.get());
    view->setColours(colours ? colours->data() : nullptr);
    const uint32_t width = view->width(font, character);
    const uint32_t height = view->height(font);
    // A character without pixels has no picture to write.
    if (width == 0 || height == 0)
        return "";
    // The glyph buffer is owned here and released after writing.
    std::unique_ptr<uint8_t[]> glyph(view->glyph(font, character));
    Convert::imageWrite(path, glyph.get(), width, height);
    return "";
}

// A non-option argument before the output is read as a style index, bounded by Font::STYLES, and
// narrows what writeFontFiles writes. Without it, nullopt is passed.
std::string extractSheets()
{
    std::unique_ptr<Content> content(parseContent());
    const bool single = nonOptionLeft();
    const std::optional<unsigned int> only =
        single ? std::optional<unsigned int>(parseIndex("style or output", Font::STYLES)) : std::nullopt;
    const std::string path = parseOutpath();
    writeFontFiles(content->font()->decode(), path, only);
    return "";
}

// Takes a metrics path, then an optional base content if a non-option argument follows, then the
// output path. readFontFiles gets the base as a raw pointer, which is null when none was given.
std::string createFont()
{
    if (!argLeft())
        error("path to font metrics");
    const std::string metricsPath = arg[ac++];
    std::unique_ptr<Content> base(nonOptionLeft() ? parseContent() : nullptr);
    const std::string out = parseOutpath();
    std::unique_ptr<Content> font(readFontFiles(metricsPath, base.get()));
    font->write(out);
    return "";
}

std::string renderText()
{
    std::unique_ptr<Content> content(parseContent());
    const uint32_t style = parseIndex("style", Font::STYLES);
    if (!argLeft())
        error("text");
    const std::string text = unescape(arg[ac++]);
    // The palette is optional here, unlike in extractFont.
    std::unique_ptr<uint8_t[]> palette(parsePalette(true));
    const Colours colours = parseColours();
    const std::string path = parseOutpath();
    Font* font = content->font();
    font->setPalette(palette.get());
    font->setColours(colours ? colours->data() : nullptr);
    uint32_t width = 0;
    uint32_t height = 0;
    // render fills width and height. The image is written only when render returns a buffer, but
    // the text width is returned either way.
    std::unique_ptr<uint8_t[]> image(font->render(style, text, &width, &height));
    if (image)
        Convert::imageWrite(path, image.get(), width, height);
    return std::to_string(font->textWidth(style, text));
}

} // namespace tazek::Tool
