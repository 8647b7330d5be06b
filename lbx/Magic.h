// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "File.h"

// Which palettes draw the game's graphics. Nothing in a graphic entry says so: these are fixed
// facts about the game's archives, keyed by archive and entry index. A result names an entry
// without checking that it exists.
namespace tazek::Lbx::Magic {

// The cursor entry (of FONTS, or IFONTS for INSTALL) whose palette is the base palette.
bool palInt(File::LBX_FILE file, unsigned int index, File::LBX_FILE* paletteFile, unsigned int* paletteIndex);
// The graphic entry whose palette part is laid over the base palette.
bool palExt(File::LBX_FILE file, unsigned int index, File::LBX_FILE* graphicFile, unsigned int* graphicIndex);

// The bare tables. The names are crossed with the four-argument forms on purpose: each of
// those is built on the other name's table.
// The FONTS (or IFONTS) entry of the base palette, 0 for none.
unsigned int palExt(File::LBX_FILE file, unsigned int index);
// The entry that holds the palette part, 512 for none.
unsigned int palInt(File::LBX_FILE file, unsigned int index);
// The entry count recorded for the archive, 0 for none.
unsigned int size(File::LBX_FILE file);

} // namespace tazek::Lbx::Magic
