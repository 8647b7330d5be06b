// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Palettes.h"

#include "lbx/Cursor.h"
#include "lbx/Graphic.h"
#include "lbx/Magic.h"
#include "lbx/Palette.h"

#include <QDir>

#include <cstring>
#include <stdexcept>

namespace tazek::Tool {

using Lbx::Content;
using Lbx::File;

// With a borrowed table, opened_ and tried_ stay empty and archive() reads only files_.
Palettes::Palettes(File** files) : files_(files) {}

// Holds one slot per archive, none opened or tried yet.
Palettes::Palettes(std::string directory)
    : directory_(std::move(directory)), opened_(File::LBX_UNKNOWN), tried_(File::LBX_UNKNOWN, false)
{
}

Palettes::~Palettes() = default;

std::string Palettes::archivePath(const std::string& directory, File::LBX_FILE file)
{
    return directory + QDir::separator().toLatin1() + File::LBX_FILE_NAME(file) + ".LBX";
}

File* Palettes::archive(File::LBX_FILE file)
{
    if (file >= File::LBX_UNKNOWN)
        return nullptr;
    if (files_)
        return files_[file];
    // Each archive is tried at most once. A failed open leaves a null slot, and later calls return
    // null without retrying.
    if (!tried_[file]) {
        tried_[file] = true;
        // A missing or broken archive is a source not at hand, as in a table with an empty slot.
        try {
            opened_[file] = std::make_unique<File>(archivePath(directory_, file));
        } catch (const std::exception&) {
        }
    }
    return opened_[file].get();
}

Lbx::Glass Palettes::glass()
{
    File* fonts = archive(File::FONTS);
    // Entry 0 of FONTS, or null when the archive is missing or empty.
    return Lbx::Glass::ofFont(fonts && fonts->size() > 0 ? fonts->at(0) : nullptr);
}

bool Palettes::isSource(const Content* entry, Content::TYPE type)
{
    // A cursor entry always gives a base palette; a graphic gives a part only when it carries one.
    // The && keeps graphic() from being called on a cursor entry.
    return entry->type() == type && (type == Content::CURSOR || entry->graphic()->hasPalette());
}

Content* Palettes::source(File::LBX_FILE file, unsigned int index, Content::TYPE type)
{
    File* lbx = archive(file);
    if (!lbx || index >= lbx->size())
        return nullptr;
    Content* entry = lbx->at(index);
    return isSource(entry, type) ? entry : nullptr;
}

bool Palettes::tableSource(File::LBX_FILE file, unsigned int index, Content::TYPE type, File::LBX_FILE* sourceFile,
                           unsigned int* sourceIndex)
{
    using Table = bool (*)(File::LBX_FILE, unsigned int, File::LBX_FILE*, unsigned int*);
    // palInt answers for base palettes (cursors) and palExt for palette parts (graphics).
    const Table table = type == Content::CURSOR ? Table(Lbx::Magic::palInt) : Table(Lbx::Magic::palExt);
    File::LBX_FILE named;
    unsigned int entry;
    // The outputs are written only when the tables name an entry that is also at hand and of
    // `type`.
    if (!table(file, index, &named, &entry) || !source(named, entry, type))
        return false;
    *sourceFile = named;
    *sourceIndex = entry;
    return true;
}

uint8_t* Palettes::mix(Content::Cursor* cursor, Content::Graphic* graphic, Content::Graphic* own)
{
    if (cursor) {
        // The unique_ptr frees the copy if writing the part over it throws.
        std::unique_ptr<uint8_t[]> palette(cursor->paletteCopy());
        if (graphic)
            graphic->palette(palette.get());
        return palette.release();
    }
    if (graphic)
        return graphic->paletteCopy();
    std::unique_ptr<uint8_t[]> palette(new uint8_t[Content::Palette::BYTES]);
    for (unsigned int k = 0; k < Content::Palette::COLOURS; ++k) {
        // Colour k becomes grey k, 4 bytes per colour. For example, colour 200 is 200, 200, 200
        // and alpha 255.
        std::memset(&palette[k * 4], static_cast<int>(k), 3);
        palette[k * 4 + 3] = 255;
    }
    if (own && own->hasPalette())
        own->palette(palette.get());
    return palette.release();
}

Content* Palettes::coloured(File::LBX_FILE file, unsigned int index)
{
    // The name is taken before archive() is called, so LBX_FILE_NAME is never given an
    // out-of-range value.
    const std::string name = file < File::LBX_UNKNOWN ? File::LBX_FILE_NAME(file) : "unknown archive";
    File* lbx = archive(file);
    if (!lbx)
        throw std::runtime_error("archive " + name + " is not at hand");
    if (index >= lbx->size())
        throw std::runtime_error(name + " has no entry " + std::to_string(index));
    Content* entry = lbx->at(index);
    if (entry->type() != Content::CURSOR && entry->type() != Content::GRAPHIC)
        throw std::runtime_error(name + " " + std::to_string(index) + " is a " + entry->typeStr() +
                                 " entry, which has no palette");
    return entry;
}

std::optional<Palettes::Source> Palettes::tableSource(File::LBX_FILE file, unsigned int index, Content::TYPE type)
{
    Source found{};
    if (!tableSource(file, index, type, &found.file, &found.index))
        return std::nullopt;
    return found;
}

uint8_t* Palettes::initialPalette(File::LBX_FILE file, unsigned int index)
{
    Content* entry = coloured(file, index);
    if (entry->type() == Content::CURSOR)
        return entry->cursor()->paletteCopy();
    const std::optional<Source> base = tableSource(file, index, Content::CURSOR);
    const std::optional<Source> part = tableSource(file, index, Content::GRAPHIC);
    // Neither source() call can be null here, since tableSource already checked that the entry is
    // at hand. A source the tables do not name passes null, and mix() falls back to its copy or
    // the grey ramp.
    return mix(base ? source(base->file, base->index, Content::CURSOR)->cursor() : nullptr,
               part ? source(part->file, part->index, Content::GRAPHIC)->graphic() : nullptr, entry->graphic());
}

std::optional<Palettes::Source> Palettes::mainPalette(File::LBX_FILE file)
{
    // Entry 1 of FONTS, or of IFONTS for INSTALL, counts only when it is a cursor entry at hand.
    const Source main{file == File::INSTALL ? File::IFONTS : File::FONTS, 1};
    if (!source(main.file, main.index, Content::CURSOR))
        return std::nullopt;
    return main;
}

Palettes::Choice Palettes::choose(File::LBX_FILE file, unsigned int index)
{
    Choice choice;
    if (coloured(file, index)->type() == Content::CURSOR) {
        choice.base = Source{file, index};
        choice.origin = Choice::OWN;
        return choice;
    }
    // Once the tables name a base, the choice is TABLES, whether or not they also name a part.
    choice.base = tableSource(file, index, Content::CURSOR);
    choice.part = tableSource(file, index, Content::GRAPHIC);
    if (choice.base) {
        choice.origin = Choice::TABLES;
        return choice;
    }
    choice.origin = choice.part ? Choice::MAIN_UNDER_PART : Choice::GUESSED;
    // Outside the tables, the graphic's own palette part is used when it carries one.
    if (!choice.part && source(file, index, Content::GRAPHIC))
        choice.part = Source{file, index};
    choice.base = mainPalette(file);
    // A part alone leaves the other colours black: the ramp shows the picture.
    if (!choice.base) {
        choice.part.reset();
        choice.origin = Choice::RAMP;
    }
    return choice;
}

std::string Palettes::Choice::describe() const
{
    switch (origin) {
    case OWN:
        return "its own palette";
    case TABLES:
        return "as the palette tables say";
    case MAIN_UNDER_PART:
        return "the tables name no base palette at hand: the main palette under their part";
    case GUESSED:
        return part ? "not in the palette tables: its own palette part over the main palette"
                    : "not in the palette tables: the main palette";
    case RAMP:
        // RAMP falls through to the final return, which also covers any value outside the enum.
        break;
    }
    return "no base palette at hand: a grey ramp";
}

} // namespace tazek::Tool
