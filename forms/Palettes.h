// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Content.h"
#include "lbx/File.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tazek::Tool {

// Chooses the palette a graphic or cursor set starts with. A graphic carries no full palette: the
// game draws it with the base palette of a cursor entry, under the palette part of a graphic entry,
// and only the magic tables say which entries those are.
class Palettes
{
public:
    // Over an archive table of File::LBX_UNKNOWN slots, borrowed; a null slot is an archive that is
    // not loaded.
    explicit Palettes(Lbx::File** files);
    // Over an installation folder: an archive is opened the first time a rule needs it.
    explicit Palettes(std::string directory);
    ~Palettes();

    Palettes(const Palettes&) = delete;
    Palettes& operator=(const Palettes&) = delete;

    // Where archive `file` lies in the installation folder `directory`.
    static std::string archivePath(const std::string& directory, Lbx::File::LBX_FILE file);

    // The starting palette of entry `index` of archive `file`, from new[]: a cursor set's own; for a
    // graphic, the base and palette part that the tables name, or a grey ramp under its own palette
    // part when no source is at hand. Throws for a missing entry or one without colours.
    uint8_t* initialPalette(Lbx::File::LBX_FILE file, unsigned int index);

    // The source of `type` (cursor: base palette, graphic: palette part) that the tables name for
    // entry `index` of archive `file`; false when they name none or it is not at hand.
    bool tableSource(Lbx::File::LBX_FILE file, unsigned int index, Lbx::Content::TYPE type,
                     Lbx::File::LBX_FILE* sourceFile, unsigned int* sourceIndex);
    // Entry `index` of archive `file` when it is at hand and can give a palette of `type`, else null.
    Lbx::Content* source(Lbx::File::LBX_FILE file, unsigned int index, Lbx::Content::TYPE type);

    static bool isSource(const Lbx::Content* entry, Lbx::Content::TYPE type);
    // The base palette of `cursor` with the palette part of `graphic` over it, from new[]. Without
    // either, a grey ramp with the palette part of `own` (the graphic drawn), so it still shows.
    static uint8_t* mix(Lbx::Content::Cursor* cursor, Lbx::Content::Graphic* graphic, Lbx::Content::Graphic* own);

private:
    // The archive in slot `file`, opened now when the rules work over a folder; null when missing.
    Lbx::File* archive(Lbx::File::LBX_FILE file);

    Lbx::File** files_ = nullptr;
    std::string directory_;
    std::vector<std::unique_ptr<Lbx::File>> opened_;
    std::vector<bool> tried_;
};

} // namespace tazek::Tool
