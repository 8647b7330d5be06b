// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Magic.h"

#include <limits>
#include <optional>
#include <vector>

namespace tazek::Lbx::Magic {

namespace {

// The archive names, unqualified, so that the tables below read like a list of archives.
#define TAZEK_MAGIC_ARCHIVE(name) [[maybe_unused]] constexpr File::LBX_FILE name = File::name;
// Gives every archive named in the list macro a local constant equal to File's enumerator. This is
// why BEAMS can be written instead of File::BEAMS in the tables below.
TAZEK_LBX_FILES(TAZEK_MAGIC_ARCHIVE)
#undef TAZEK_MAGIC_ARCHIVE

constexpr unsigned int LAST = std::numeric_limits<unsigned int>::max();
// The two-argument palExt returns this when no row matches, or when the matching row says none().
// No base-table row gives 0 as a result.
constexpr unsigned int NO_BASE_PALETTE = 0;
// The two-argument palInt returns this when nothing holds the palette part. Some rows give 0 as a
// real entry, so 0 cannot be used to mean "none" here.
constexpr unsigned int NO_PALETTE_PART = 512;

// One archive, or a run of archives that are neighbours in the catalogue.
struct Archives
{
    // This constructor is implicit, so a bare archive such as {BEAMS} turns into a one-archive
    // run.
    Archives(File::LBX_FILE one) : first(one), last(one) {}
    Archives(File::LBX_FILE first, File::LBX_FILE last) : first(first), last(last) {}
    // Compares enumerator values, so a span holds every archive declared between its two ends in
    // File's enumeration.
    bool contain(File::LBX_FILE file) const { return file >= first && file <= last; }

    File::LBX_FILE first;
    File::LBX_FILE last;
};

Archives span(File::LBX_FILE first, File::LBX_FILE last)
{
    return Archives(first, last);
}

// The entries from first to last, both included, that are multiples of step.
struct Entries
{
    unsigned int first;
    unsigned int last;
    unsigned int step = 1;

    // Both ends are included. For example, multiplesOf(4) holds 0, 4, 8 and so on; brace pairs
    // such as {33, 48} keep the default step of 1.
    bool contain(unsigned int index) const { return index >= first && index <= last && index % step == 0; }
};

Entries at(unsigned int index)
{
    return {index, index};
}

Entries from(unsigned int first)
{
    return {first, LAST};
}

Entries every()
{
    return {0, LAST};
}

Entries multiplesOf(unsigned int step)
{
    return {0, LAST, step};
}

// NONE stops the search without a value. A row without a match is different: it lets later rows
// try.
enum class Kind { NONE, VALUE, ITSELF, NEXT_WITH_REMAINDER, HALF_AFTER };

struct Result
{
    Kind kind;
    // The meaning of `a` and `b` depends on the kind: the value for VALUE, the remainder and
    // divisor for NEXT_WITH_REMAINDER, and the start for HALF_AFTER.
    unsigned int a = 0;
    unsigned int b = 0;
};

Result none()
{
    return {Kind::NONE};
}

Result is(unsigned int value)
{
    return {Kind::VALUE, value};
}

Result itself()
{
    return {Kind::ITSELF};
}

// The first number at or above the entry that leaves `remainder` when divided by `divisor`.
Result nextWithRemainder(unsigned int remainder, unsigned int divisor)
{
    return {Kind::NEXT_WITH_REMAINDER, remainder, divisor};
}

// (entry - start) / 2, the remainder dropped.
Result halfAfter(unsigned int start)
{
    return {Kind::HALF_AFTER, start};
}

// Turns a row's result into an entry number for the given index. NONE gives no value, so the
// public function falls back to its "none" constant.
std::optional<unsigned int> apply(const Result& result, unsigned int index)
{
    switch (result.kind) {
    case Kind::VALUE:
        return result.a;
    case Kind::ITSELF:
        return index;
    case Kind::NEXT_WITH_REMAINDER:
        // Rounds the index up to the next number that leaves remainder `a` when divided by `b`.
        // For example, CMBTPLNT uses (5, 6): index 7 gives 7 % 6 = 1, then (5 + 6 - 1) % 6 = 4,
        // and 7 + 4 = 11. An index that already has the remainder, such as 5, stays where it is.
        return index + (result.a + result.b - index % result.b) % result.b;
    case Kind::HALF_AFTER:
        // DIPLOMAT uses a start of 13, so index 20 gives (20 - 13) / 2 = 3, and indices 13 and 14
        // both give 0.
        return (index - result.a) / 2;
    case Kind::NONE:
        break;
    }
    return std::nullopt;
}

// The first row that holds the archive and the entry decides; no row means none.
struct Row
{
    std::vector<Archives> archives;
    std::vector<Entries> entries;
    // Used when both an archive and an entry match, even if the result is none(), which then hides
    // every later row for that archive and entry.
    Result result;
};

template <class Range, class Value>
bool anyContains(const std::vector<Range>& ranges, Value value)
{
    for (const Range& range : ranges)
        if (range.contain(value))
            return true;
    return false;
}

// Scans the rows in order and stops at the first match. Row order therefore decides overlaps:
// BEAMS entry 0 is itself in table B because its row comes before the row with is(67).
std::optional<unsigned int> lookup(const std::vector<Row>& table, File::LBX_FILE file, unsigned int index)
{
    for (const Row& row : table)
        if (anyContains(row.archives, file) && anyContains(row.entries, index))
            return apply(row.result, index);
    return std::nullopt;
}

// Table A: the entry of FONTS (of IFONTS for INSTALL) whose palette is the base palette.
const std::vector<Row>& basePalettes()
{
    static const std::vector<Row> rows = {
        {{BEAMS}, {{0, 16}, {33, 48}}, is(3)},
        {{BEAMS}, {{17, 32}, {49, 64}}, is(1)},
        {{BEAMS}, {{65, 66}}, is(2)},
        {{BEAMS}, {from(67)}, is(4)},
        {{BLDG0, BLDG1, BLDG2, BLDG3, BLDG4}, {every()}, is(2)},
        {{BUFFER0}, {{112, 121}, {132, 136}, at(142), at(143)}, is(1)},
        {{CMBTFGTR, CMBTMISL, CMBTSHP, FLTICONS}, {every()}, is(4)},
        {{CMBTSFX}, {at(0), at(40), at(42), at(47)}, none()},
        {{CMBTSFX}, {at(1), at(8), from(69)}, is(1)},
        {{CMBTSFX}, {{2, 7}, at(14), at(15), {43, 46}, {48, 51}}, is(4)},
        {{CMBTSFX}, {every()}, is(2)},
        {{COLGCBT, COLONY, COLONY2, COLPUPS, COLPUSP, COLREFIT, COLROADS, COLVEGGI, OCPOL, RACEICON, REFITPUP,
          SPHERSFX},
         {every()},
         is(2)},
        {{COLSYSDI, SYSDISP}, {{0, 5}}, is(1)},
        {{COLSYSDI, SYSDISP}, {from(6)}, is(2)},
        {{DESIGN}, {every()}, is(5)},
        {{FLEET, INSTALL, LOADSAVE, OFFICER, SHIPS, STARBG, TURNSUM}, {every()}, is(1)},
        {{GAME}, {{20, 26}}, is(6)},
        {{GAME}, {every()}, is(1)},
        {{GSTAR}, {{0, 22}}, is(1)},
        {{GSTAR}, {from(23)}, is(2)},
        {{INBOX}, {at(1)}, is(1)},
        {{MAINPUPS}, {at(56), at(61), at(73)}, is(2)},
        {{MAINPUPS}, {every()}, is(1)},
        {{MONSTER}, {{7, 9}, at(12), at(20), at(21), from(24)}, is(1)},
        {{NEWGAME}, {from(23)}, is(10)},
        {{PATCH13}, {every()}, is(10)},
        {{RACESEL}, {{0, 14}, {29, 33}}, is(10)},
        {{TECHSEL}, {from(14)}, is(1)},
    };
    return rows;
}

// Table B: the entry whose palette part completes the base palette.
const std::vector<Row>& paletteParts()
{
    static const std::vector<Row> rows = {
        {{APP_PICS}, {at(0)}, is(1)},
        {{APP_PICS}, {every()}, itself()},
        {{BEAMS}, {at(0), at(69), at(87), at(99)}, itself()},
        {{BEAMS}, {at(67), at(68), {70, 86}, from(109)}, is(67)},
        {{BUFFER0}, {{92, 111}, {122, 131}, {137, 141}}, itself()},
        {{BUFFER0}, {{112, 121}, {132, 136}, at(142), at(143)}, none()},
        {{BUFFER0}, {every()}, is(0)},
        {{CMBTPLNT}, {{0, 59}, from(63)}, nextWithRemainder(5, 6)},
        {{CMBTPLNT}, {{60, 62}}, is(62)},
        {{CMBTSFX}, {at(0), at(1), at(6), at(15), at(40), at(42), at(47), at(52), at(68)}, itself()},
        {{CMBTSHP}, {every()}, nextWithRemainder(44, 45)},
        {{COLONY2}, {at(50), at(51)}, itself()},
        {{COLSUM}, {at(0)}, is(0)},
        {{COLSUM}, {every()}, is(21)},
        {{COMBAT}, {every()}, is(11)},
        {{DIPLOMAT}, {{0, 12}}, itself()},
        {{DIPLOMAT}, {from(13)}, halfAfter(13)},
        {{EVENTS}, {at(1)}, is(0)},
        {{EVENTS}, {every()}, itself()},
        {{FLEET}, {from(45)}, is(111)},
        {{INBOX, LOGO, PLANETS, SPHERSFX}, {every()}, itself()},
        {{INFO, MAINMENU}, {every()}, is(1)},
        {{MONSTER}, {{0, 6}, at(25)}, is(13)},
        {{MONSTER}, {at(7), at(9)}, is(14)},
        {{MONSTER}, {at(10), at(22)}, is(15)},
        {{MONSTER}, {at(11), at(23)}, is(18)},
        {{MONSTER}, {{13, 19}}, itself()},
        {{MULTIGM}, {{42, 45}, {150, 253}}, is(42)},
        {{MULTIGM}, {every()}, is(0)},
        {{NEWGAME}, {at(2), at(3)}, itself()},
        {{NEWGAME}, {every()}, is(1)},
        {{RACEOPT}, {at(4)}, is(4)},
        {{RACEOPT}, {multiplesOf(4)}, is(0)},
        {{RACEOPT}, {every()}, is(4)},
        {{RACESEL}, {{0, 14}, {29, 31}, at(33)}, none()},
        {{RACESEL}, {{15, 28}, at(32)}, itself()},
        {{RACESEL}, {from(34)}, is(32)},
        {{SCORE}, {{0, 14}}, is(0)},
        {{SCORE}, {from(15)}, is(15)},
        {{SHIPS}, {{0, 399}}, nextWithRemainder(49, 50)},
        {{SHIPS}, {{400, 412}}, is(413)},
        {{SHIPS}, {{413, 419}}, itself()},
        {{SHIPS}, {from(420)}, is(419)},
        {{TECHSEL}, {{0, 13}}, is(0)},
        {{TECHSEL}, {from(14)}, is(14)},
        {{TEXTBOX}, {at(4)}, is(4)},
        {{TEXTBOX}, {every()}, is(0)},
        // The palette part of DIPSTARS is in DIPLOMAT.
        {{DIPSTARS, ANTAROOM, COLBLDG, CONFIRM, COUNCIL, NEXTPLYR, PLNTSUM, RACERPRT, RACES, SCIENCE, WARNING,
          span(SR_R0_SC, SR_RC_TR), span(TANM_001, TANM_213)},
         {every()},
         is(0)},
    };
    return rows;
}

// Table C: the entry count recorded for each archive.
struct Count
{
    unsigned int count;
    std::vector<Archives> archives;
};

const std::vector<Count>& counts()
{
    // Each archive appears under a single count. The spans cover whole runs of the catalogue. An
    // archive listed under 0 and one not listed at all both come out of size() as 0.
    static const std::vector<Count> rows = {
        {0, {DIPLOMSI, ESTRFREN, ESTRGERM, ESTRITAL, ESTRPOLI, ESTRSPAN, EVENTMSI, FONTSF,   FONTSG,
             FONTSI,   FONTSS,   FRECRDTS, FRESKLLS, FRETECD,  FRE_HELP, GERCRDTS, GERSKLLS, GERTECD,
             GER_HELP, HERODATF, HERODATG, HERODATI, HERODATS, HFSTRNGS, HGSTRNGS, HISTRNGS, HSSTRNGS,
             ITACRDTS, ITASKLLS, ITATECD,  ITA_HELP, MAINFREN, MAINGERM, MAINITAL, MAINSPAN, RSTRING1,
             RSTRING2, RSTRING3, RSTRING4, RSTRINGS, SIMTEX,   SPACRDTS, SPASKLLS, SPATECD,  SPA_HELP}},
        {1,
         {AMEBAFIN,
          ANATKFIN,
          ANWINFIN,
          BLDG5,
          CREDITS,
          DIMTVFIN,
          ENGMSG,
          ESTRINGS,
          FIREPTS,
          GENWINFN,
          HERODATA,
          HESTRNGS,
          INTRO,
          LOSERFIN,
          MSGENG,
          NDATA,
          ORIONFIN,
          PLNTDFIN,
          RACENAME,
          RSTRING0,
          SHIPNAME,
          span(SR_R0_SC, SR_RC_TR),
          span(TANM_001, TANM_213),
          WARNING,
          WININFIN}},
        {2, {ANTAROOM, FILEDATA, INBOX, LOGO, NEXTPLYR, PATCH13, SKILDESC, SPHERSFX, STARNAME}},
        {3, {CONFIRM, SCIENCE}},
        {4, {CUSTMSTR, PLAYSPEC, TECHDESC, TURNSUM}},
        {5, {COLREFIT, IFONTS, OCPOL, REFITPUP, TEXTBOX}},
        {6, {TECHNAME}},
        {7, {COLBLDG, RACEOPT}},
        {10, {RACERPRT}},
        {11, {STREAM}},
        {12, {DIPSTARS}},
        {13, {FLTICONS}},
        {14, {FONTS, MAINTEXT, RACESTUF}},
        {16, {LOADSAVE}},
        {17, {HELP, SCORE}},
        {19, {COLONY}},
        {21, {INSTALL, STREAMHD}},
        {22, {COLGCBT, COLSUM}},
        {23, {COLPUPS, COLPUSP}},
        {26, {INFO, MONSTER}},
        {28, {TECHSEL}},
        {30, {NEWGAME, PLANETS}},
        {32, {GAME}},
        {33, {GSTAR}},
        {38, {EVENTS}},
        {39, {DIPLOMAT}},
        {44, {MAINMENU}},
        {48, {ANTARMSG}},
        {53, {COLONY2}},
        {54, {STARBG}},
        {62, {SYSDISP}},
        {63, {CMBTPLNT}},
        {64, {RACES}},
        {66, {COLSYSDI}},
        {69, {SOUND}},
        {72, {DESIGN}},
        {79, {CMBTSFX}},
        {80, {CMBTFGTR}},
        {84, {COUNCMSG, MAINPUPS, PLNTSUM}},
        {90, {COMBAT}},
        {104, {COLVEGGI}},
        {112, {FLEET}},
        {138, {RACESEL}},
        {152, {EVENTMSE, EVENTMSF, EVENTMSG, EVENTMSS}},
        {153, {BEAMS}},
        {156, {COLROADS}},
        {168, {BILLTEX2}},
        {171, {RACEICON}},
        {174, {KENTEXT1}},
        {176, {CMBTMISL}},
        {180, {DIPLOMSE, DIPLOMSF, DIPLOMSG, DIPLOMSS}},
        {197, {COUNCIL}},
        {212, {APP_PICS}},
        {261, {MULTIGM}},
        {288, {BUFFER0}},
        {324, {BLDG4}},
        {344, {OFFICER}},
        {360, {BLDG0, BLDG1, BLDG2, BLDG3, CMBTSHP}},
        {449, {SHIPS}},
        {468, {BILLTEXT}},
        {480, {JIMTEXT2, KENTEXT}},
        {498, {JIMTEXT}},
    };
    return rows;
}

} // namespace

// Looks up the entry in the base-palette table, which is named palExt, as explained in the header.
// The palette always lives in FONTS, except for INSTALL, whose palette lives in IFONTS. Either
// output pointer may be null when only the return value or one of the outputs is wanted.
bool palInt(File::LBX_FILE file, unsigned int index, File::LBX_FILE* paletteFile, unsigned int* paletteIndex)
{
    unsigned int entry = palExt(file, index);
    if (entry == NO_BASE_PALETTE)
        return false;
    if (paletteFile)
        *paletteFile = file == INSTALL ? IFONTS : FONTS;
    if (paletteIndex)
        *paletteIndex = entry;
    return true;
}

// Looks up the entry in the palette-part table, which is named palInt. It returns false only when
// that table gives 512. The outputs are the archive and the entry that hold the part.
bool palExt(File::LBX_FILE file, unsigned int index, File::LBX_FILE* graphicFile, unsigned int* graphicIndex)
{
    unsigned int entry = palInt(file, index);
    if (entry == NO_PALETTE_PART)
        return false;
    if (graphicFile) {
        // APP_PICS entry 0 maps to entry 1 and DIPSTARS maps to entry 0. Both results are entries
        // of another archive, so the archive is changed here while the table keeps only the index.
        if (file == APP_PICS && index == 0)
            *graphicFile = INFO;
        else if (file == DIPSTARS)
            *graphicFile = DIPLOMAT;
        else
            *graphicFile = file;
    }
    if (graphicIndex)
        *graphicIndex = entry;
    return true;
}

unsigned int palExt(File::LBX_FILE file, unsigned int index)
{
    return lookup(basePalettes(), file, index).value_or(NO_BASE_PALETTE);
}

unsigned int palInt(File::LBX_FILE file, unsigned int index)
{
    return lookup(paletteParts(), file, index).value_or(NO_PALETTE_PART);
}

unsigned int size(File::LBX_FILE file)
{
    // A linear scan over the table, stopping at the first row that lists the archive.
    for (const Count& row : counts())
        if (anyContains(row.archives, file))
            return row.count;
    return 0;
}

} // namespace tazek::Lbx::Magic
