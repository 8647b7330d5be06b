// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fuzz/ScratchFile.h"
#include "lbx/Budget.h"
#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/File.h"
#include "lbx/Font.h"
#include "lbx/Graphic.h"
#include "lbx/Leader.h"
#include "lbx/Palette.h"
#include "lbx/Race.h"
#include "lbx/RecordTable.h"
#include "lbx/Sound.h"
#include "lbx/SoundNames.h"
#include "lbx/Text.h"
#include "lbx/Video.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// What the fuzzers do with an archive or a single entry: every reader and decoder the front ends
// call, each step on its own so that one refusal does not hide the rest. Also replayed by the
// tests over the findings kept in fuzz/regressions. Bad input may throw std::runtime_error;
// anything else (a crash, a sanitizer report, another exception, a broken promise) is a finding.
namespace tazek::Fuzz {

using Lbx::Content;

// The library's pixel budget while inputs are tried: a header may rightly ask for a huge picture,
// and allocating it teaches the fuzzer nothing, but the library must refuse it before it allocates.
constexpr uint64_t maxPixels = 1'000'000;

// Sets the library's pixel budget variable to maxPixels for the guard's lifetime and puts back the
// previous value afterwards. An earlier value that was empty is treated as absent, so it is unset
// on exit. Copying is deleted so that the restore happens only once.
class PictureBound
{
public:
    PictureBound()
    {
        if (const char* value = std::getenv(Lbx::Budget::PIXELS_VARIABLE))
            saved_ = value;
        setenv(Lbx::Budget::PIXELS_VARIABLE, std::to_string(maxPixels).c_str(), 1);
    }
    ~PictureBound()
    {
        if (saved_.empty())
            unsetenv(Lbx::Budget::PIXELS_VARIABLE);
        else
            setenv(Lbx::Budget::PIXELS_VARIABLE, saved_.c_str(), 1);
    }
    PictureBound(const PictureBound&) = delete;
    PictureBound& operator=(const PictureBound&) = delete;

private:
    std::string saved_;
};

// Only std::runtime_error, the refusal of bad input, is swallowed. Every other exception escapes
// and becomes a finding.
template <class Step>
void attempt(Step step)
{
    try {
        step();
    } catch (const std::runtime_error&) {
    }
}

// Aborts instead of throwing, so that no attempt can swallow it and the fuzzer records the input.
[[noreturn]] inline void broken(const char* promise)
{
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

inline bool sameBytes(const Content& a, const Content& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// Frame number frames() lies one past the last frame, so it probes the refusal. pixarray is tried
// only with the fake palette set, and the palette is taken off again before `fake` is freed at the
// end of the function.
inline void walkGraphic(Content::Graphic& graphic)
{
    attempt([&] { std::unique_ptr<uint8_t[]> copy(graphic.paletteCopy()); });
    attempt([&] { graphic.frame(graphic.frames()); });
    attempt([&] {
        for (unsigned int i = 0; i < graphic.frames(); ++i)
            graphic.frame(i);
    });
    std::unique_ptr<uint8_t[]> fake(Content::Palette::fake());
    graphic.setPalette(fake.get());
    attempt([&] { graphic.pixarray(); });
    graphic.setPalette(nullptr);
}

// pixarray is tried first without a palette and then with the fake one. gen asks for image IMAGES
// - 1, the last one.
inline void walkCursor(Content::Cursor& cursor)
{
    attempt([&] { std::unique_ptr<uint8_t[]> copy(cursor.paletteCopy()); });
    attempt([&] { cursor.pixarray(); });
    attempt([&] { cursor.get(Content::Cursor::IMAGES); });
    std::unique_ptr<uint8_t[]> fake(Content::Palette::fake());
    cursor.setPalette(fake.get());
    attempt([&] { cursor.pixarray(); });
    attempt([&] { std::unique_ptr<uint8_t[]> image(cursor.gen(Content::Cursor::IMAGES - 1, fake.get())); });
    cursor.setPalette(nullptr);
}

// k walks every glyph, with k / 256 as the style and k % 256 as the character; k = 513 is style 2,
// character 1. The sum is kept in 64 bits so that large widths cannot wrap.
inline uint64_t glyphPixels(const Content::Font& font)
{
    uint64_t pixels = 0;
    for (unsigned int k = 0; k < Content::Font::GLYPHS; ++k)
        pixels += uint64_t(font.width(k / 256, k % 256)) * font.height(k / 256);
    return pixels;
}

// A glyph without shades counts as all zeros of its width times its style's height, so a glyph
// stored without data matches one decoded as zeros.
inline bool sameGlyphs(const Content::Font::Data& a, const Content::Font::Data& b)
{
    for (unsigned int k = 0; k < Content::Font::GLYPHS; ++k) {
        const std::vector<uint8_t> blank(size_t(a.widths[k]) * a.heights[k / 256]);
        if ((a.shades[k].empty() ? blank : a.shades[k]) != (b.shades[k].empty() ? blank : b.shades[k]))
            return false;
    }
    return a.heights == b.heights && a.widths == b.widths && a.reserved == b.reserved &&
           a.horizontalSpacings == b.horizontalSpacings && a.verticalSpacings == b.verticalSpacings;
}

// A decoded font encodes to an entry that decodes to the same glyphs, and encoding that gives the
// same bytes again.
inline void reencodeFont(const Content::Font& font)
{
    // Only the first decode and encode may refuse. The second decode and the third encode run
    // outside attempt, so any exception from them is a finding.
    Content::Font::Data data;
    std::unique_ptr<Content> again;
    attempt([&] {
        data = font.decode();
        again.reset(Content::Font::create(data));
    });
    if (!again)
        return;
    // From here on nothing may fail.
    const Content::Font::Data second = again->font()->decode();
    if (!sameGlyphs(data, second))
        broken("a re-encoded font decodes to the glyphs it was made of");
    std::unique_ptr<Content> third(Content::Font::create(second));
    if (!sameBytes(*again, *third))
        broken("encoding a decoded font twice gives the same bytes");
}

// Both loops run one past the last style and character to probe the refusals. A glyph is drawn
// only up to maxPixels / 64 = 15625 pixels.
inline void walkFont(Content::Font& font)
{
    const unsigned int fonts = Content::Font::STYLES;
    const unsigned int characters = Content::Font::CHARACTERS;
    for (unsigned int f = 0; f <= fonts; ++f) {
        attempt([&] { font.height(f); });
        for (unsigned int c = 0; c <= characters; ++c) {
            attempt([&] { font.offset(f, c); });
            attempt([&] {
                if (uint64_t(font.width(f, c)) * font.height(f) > maxPixels / 64)
                    return;
                std::unique_ptr<uint8_t[]> glyph(font.glyph(f, c));
                std::unique_ptr<uint8_t[]> shades(font.shades(f, c));
            });
        }
    }
    if (glyphPixels(font) > maxPixels)
        return;
    const std::string text = "Ab\n\x01\xff";
    // The text has one newline, so two lines: the line height plus the spacing, floored at zero,
    // plus a second height. With height 6 and spacing -2 this gives 4 + 6 = 10 rows.
    const uint64_t lines = uint64_t(std::max(0, font.height(5) + font.verticalSpacing(5))) + font.height(5);
    if (uint64_t(font.textWidth(5, text)) * lines <= maxPixels) {
        std::unique_ptr<uint8_t[]> fake(Content::Palette::fake());
        font.setPalette(fake.get());
        attempt([&] {
            uint32_t width = 0;
            uint32_t height = 0;
            std::unique_ptr<uint8_t[]> image(font.render(5, text, &width, &height));
        });
        font.setPalette(nullptr);
    }
    reencodeFont(font);
}

// get is called up to size() inclusive, one past the last string. Every string must survive
// escaping, and editing with the strings unchanged must give back the entry's bytes. A lengthened
// last string may be refused.
inline void walkText(const Content::Text& text, const Content& content)
{
    for (unsigned int i = 0; i <= text.size(); ++i)
        attempt([&] { text.get(i); });
    std::vector<std::string> strings;
    for (const Content::Text::Piece& piece : text.pieces()) {
        if (Content::Text::unescape(Content::Text::escape(piece.bytes)) != piece.bytes)
            broken("an escaped string reads back as its bytes");
        strings.push_back(piece.bytes);
    }
    std::unique_ptr<Content> same(text.edit(strings));
    if (!sameBytes(*same, content))
        broken("a text edited with its own strings keeps every byte");
    if (!strings.empty()) {
        strings.back() += "x";
        attempt([&] { std::unique_ptr<Content> longer(text.edit(strings)); });
    }
}

// Reads every field, and writes back what it read, which must change nothing.
inline void walkRecords(Lbx::RecordTable table, const Content& content)
{
    for (unsigned int r = 0; r < table.count(); ++r) {
        for (const Lbx::RecordField& field : table.fields()) {
            table.display(r, field);
            if (field.kind == Lbx::RecordField::TEXT)
                table.setText(r, field, table.text(r, field));
            else if (field.kind == Lbx::RecordField::FLAGS)
                table.setFlags(r, field, table.flags(r, field));
            else
                table.setNumber(r, field, table.number(r, field));
        }
    }
    std::unique_ptr<Content> same(table.content());
    if (!sameBytes(*same, content))
        broken("a record table written back with its own values keeps every byte");
}

// The samples pointer must lie inside the entry's own bytes. The test applies only when there are
// samples.
inline void walkSound(Content& content)
{
    const Content::Sound& sound = *content.sound();
    if (sound.sampleBytes() > 0 &&
        (sound.samples() < content.data() || sound.samples() + sound.sampleBytes() > content.data() + content.size()))
        broken("a sound's samples lie inside its entry");
    attempt([&] { std::unique_ptr<Content> again(Content::Sound::create(content.data(), content.size())); });
}

// Re-creation compares what it writes with the entry (some fields unchecked, as the game leaves them
// undefined), so it either throws or gives an entry of the same size and type.
inline void recreate(Content& content)
{
    // A thrown refusal is allowed. An entry that is built must match the original's size and type.
    attempt([&] {
        std::unique_ptr<Content> again(content.debugCreate());
        if (again->size() != content.size() || again->type() != content.type())
            broken("a re-created entry has the size and the type of the original");
    });
}

// A copied entry must keep its type, and each type gets its own walk. A leader's table may refuse
// with runtime_error; a race's may not, so a failure there escapes.
inline void walk(Content& content)
{
    attempt([&] { content.info(); });
    Content copy(content);
    if (copy.type() != content.type())
        broken("a copied entry has the type of the original");
    switch (content.type()) {
    case Content::GRAPHIC:
        walkGraphic(*content.graphic());
        break;
    case Content::CURSOR:
        walkCursor(*content.cursor());
        break;
    case Content::FONT:
        walkFont(*content.font());
        break;
    case Content::TEXT:
        walkText(*content.text(), content);
        break;
    case Content::LEADER:
        attempt([&] { walkRecords(content.leader()->table(), content); });
        break;
    case Content::RACE:
        walkRecords(content.race()->table(), content);
        break;
    case Content::SOUND:
        walkSound(content);
        break;
    default:
        break;
    }
    recreate(content);
}

// Sizes above UINT32_MAX are skipped because Content takes an unsigned int size. An empty input
// skips memcpy, since `data` may then be null. The SoundNames step runs on every entry, whatever
// its type.
inline void entry(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
        return;
    PictureBound bound;
    std::unique_ptr<char[]> bytes(new char[size]);
    if (size > 0)
        std::memcpy(bytes.get(), data, size);
    // The buffer is handed to Content through release.
    Content content("fuzz", bytes.release(), static_cast<unsigned int>(size));
    walk(content);
    Lbx::SoundNames("SOUND.LBX", content).info(0, content);
}

// A refused header must come with a message and must also fail check. An accepted header gives one
// more offset than there are entries.
inline void archive(const uint8_t* data, size_t size)
{
    ScratchFile file(data, size);
    PictureBound bound;
    std::string message;
    std::vector<unsigned int> offsets;
    bool tagged = false;
    if (!Lbx::File::header(file.path(), &message, &offsets, &tagged)) {
        if (message.empty() || Lbx::File::check(file.path()))
            broken("a refused archive has a reason and fails the check");
        return;
    }
    const unsigned int count = static_cast<unsigned int>(offsets.size() - 1);
    if (!Lbx::File::check(file.path()) || Lbx::File::size(file.path()) != count)
        broken("an accepted archive passes the check and has its count of entries");
    Lbx::File lbx(file.path());
    if (lbx.size() != count || lbx.tagged() != tagged)
        broken("an opened archive has the entries and the tag of its header");
    // Entry `count` is one past the last, so at must refuse it.
    attempt([&] { Lbx::File::at(file.path(), count); });
    if (count > 0) {
        std::unique_ptr<Content> last(Lbx::File::at(file.path(), count - 1));
        if (!sameBytes(*last, *lbx.at(count - 1)))
            broken("an entry read alone has the bytes that opening the archive gives it");
    }
    for (unsigned int i = 0; i < count; ++i)
        walk(*lbx.at(i));
}

// A video's header and frame tables: refused with a reason, or described within the bounds it was
// accepted for.
inline void video(const uint8_t* data, size_t size)
{
    // Constructing the video may refuse. Once it is accepted, the frame count, the sides and the
    // file size must all be within bounds.
    attempt([&] {
        const Lbx::Video film("fuzz", reinterpret_cast<const char*>(data), size);
        if (film.frames() == 0 || film.width() == 0 || film.height() == 0 || film.width() > Lbx::Video::MAX_SIDE ||
            film.height() > Lbx::Video::MAX_SIDE || film.fileSize() != size)
            broken("an accepted video has frames and a size within bounds");
        if (film.info().empty() || film.details().size() < 5)
            broken("an accepted video is described");
    });
}

} // namespace tazek::Fuzz
