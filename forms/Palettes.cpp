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

Palettes::Palettes(File** files) : files_(files) {}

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

bool Palettes::isSource(const Content* entry, Content::TYPE type)
{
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
    const Table table = type == Content::CURSOR ? Table(Lbx::Magic::palInt) : Table(Lbx::Magic::palExt);
    File::LBX_FILE named;
    unsigned int entry;
    if (!table(file, index, &named, &entry) || !source(named, entry, type))
        return false;
    *sourceFile = named;
    *sourceIndex = entry;
    return true;
}

uint8_t* Palettes::mix(Content::Cursor* cursor, Content::Graphic* graphic, Content::Graphic* own)
{
    if (cursor) {
        std::unique_ptr<uint8_t[]> palette(cursor->paletteCopy());
        if (graphic)
            graphic->palette(palette.get());
        return palette.release();
    }
    if (graphic)
        return graphic->paletteCopy();
    std::unique_ptr<uint8_t[]> palette(new uint8_t[Content::Palette::BYTES]);
    for (unsigned int k = 0; k < Content::Palette::COLOURS; ++k) {
        std::memset(&palette[k * 4], static_cast<int>(k), 3);
        palette[k * 4 + 3] = 255;
    }
    if (own && own->hasPalette())
        own->palette(palette.get());
    return palette.release();
}

uint8_t* Palettes::initialPalette(File::LBX_FILE file, unsigned int index)
{
    const std::string name = file < File::LBX_UNKNOWN ? File::LBX_FILE_NAME(file) : "unknown archive";
    File* lbx = archive(file);
    if (!lbx)
        throw std::runtime_error("archive " + name + " is not at hand");
    if (index >= lbx->size())
        throw std::runtime_error(name + " has no entry " + std::to_string(index));
    Content* entry = lbx->at(index);
    if (entry->type() == Content::CURSOR)
        return entry->cursor()->paletteCopy();
    if (entry->type() != Content::GRAPHIC)
        throw std::runtime_error(name + " " + std::to_string(index) + " is a " + entry->typeStr() +
                                 " entry, which has no palette");
    File::LBX_FILE sourceFile;
    unsigned int sourceIndex;
    Content::Cursor* cursor = tableSource(file, index, Content::CURSOR, &sourceFile, &sourceIndex)
                                  ? source(sourceFile, sourceIndex, Content::CURSOR)->cursor()
                                  : nullptr;
    Content::Graphic* graphic = tableSource(file, index, Content::GRAPHIC, &sourceFile, &sourceIndex)
                                    ? source(sourceFile, sourceIndex, Content::GRAPHIC)->graphic()
                                    : nullptr;
    return mix(cursor, graphic, entry->graphic());
}

} // namespace tazek::Tool
