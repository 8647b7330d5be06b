// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Content.h"
#include "lbx/File.h"
#include "lbx/Glass.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tazek::Tool {

// Chooses the palette a graphic or cursor set starts with. A graphic carries no full palette: the
// game draws it with the base palette of a cursor entry, under the palette part of a graphic entry,
// and only the magic tables say which entries those are.
class Palettes
{
public:
    // An entry that gives colours: a cursor set its base palette, a graphic its palette part.
    struct Source
    {
        Lbx::File::LBX_FILE file;
        unsigned int index;
    };
    // The sources an entry is first shown in, and how they were found.
    struct Choice
    {
        enum Origin {
            // A cursor set's own palette.
            OWN,
            // The base and palette part that the tables name.
            TABLES,
            // The tables' palette part over the main palette, as they name no base at hand.
            MAIN_UNDER_PART,
            // Not in the tables: the graphic's own palette part, if any, over the main palette.
            GUESSED,
            // No base palette at hand: a grey ramp under the graphic's own palette part.
            RAMP,
        };
        std::optional<Source> base;
        std::optional<Source> part;
        Origin origin = RAMP;
        // How the sources were found, in words for the user.
        std::string describe() const;
    };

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

    // The first palette that makes sense for entry `index` of archive `file`: a cursor set's own; for
    // a graphic what the tables name, a base missing there being the main palette, and for a graphic
    // they do not cover its own palette part over the main palette. Throws as initialPalette does.
    Choice choose(Lbx::File::LBX_FILE file, unsigned int index);
    // The base palette that most of the game is drawn on, FONTS 1 (IFONTS 1 for the installer's
    // graphics in `file`), when it is at hand.
    std::optional<Source> mainPalette(Lbx::File::LBX_FILE file);

    // The source of `type` (cursor: base palette, graphic: palette part) that the tables name for
    // entry `index` of archive `file`; false when they name none or it is not at hand.
    bool tableSource(Lbx::File::LBX_FILE file, unsigned int index, Lbx::Content::TYPE type,
                     Lbx::File::LBX_FILE* sourceFile, unsigned int* sourceIndex);
    // Entry `index` of archive `file` when it is at hand and can give a palette of `type`, else null.
    Lbx::Content* source(Lbx::File::LBX_FILE file, unsigned int index, Lbx::Content::TYPE type);

    // The glass colours of the installation's FONTS.LBX, or the known ones when it is not at hand.
    Lbx::Glass glass();

    static bool isSource(const Lbx::Content* entry, Lbx::Content::TYPE type);
    // The base palette of `cursor` with the palette part of `graphic` over it, from new[]. Without
    // either, a grey ramp with the palette part of `own` (the graphic drawn), so it still shows.
    static uint8_t* mix(Lbx::Content::Cursor* cursor, Lbx::Content::Graphic* graphic, Lbx::Content::Graphic* own);

private:
    // The archive in slot `file`, opened now when the rules work over a folder; null when missing.
    Lbx::File* archive(Lbx::File::LBX_FILE file);
    // Entry `index` of archive `file`; throws naming why it has no colours.
    Lbx::Content* coloured(Lbx::File::LBX_FILE file, unsigned int index);
    std::optional<Source> tableSource(Lbx::File::LBX_FILE file, unsigned int index, Lbx::Content::TYPE type);

    Lbx::File** files_ = nullptr;
    std::string directory_;
    std::vector<std::unique_ptr<Lbx::File>> opened_;
    std::vector<bool> tried_;
};

} // namespace tazek::Tool
