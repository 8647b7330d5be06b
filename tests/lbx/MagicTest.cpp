// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Magic.h"

#include <gtest/gtest.h>

#include <vector>

using tazek::Lbx::File;
namespace Magic = tazek::Lbx::Magic;

namespace {

// Each case holds a file and an entry index, plus the value that the lookup under test must
// return.
struct Case
{
    File::LBX_FILE file;
    unsigned int index;
    unsigned int expected;
};

// This is the value the two-argument palExt is expected to return for entries that have no answer
// in its table.
constexpr unsigned int NONE_A = 0;
// This is the value the two-argument palInt is expected to return for entries that have no answer
// in its table.
constexpr unsigned int NONE_B = 512;

// Builds the file name and the index for a failure message, so a failed case says which entry it
// was.
std::string describe(const Case& c)
{
    return File::LBX_FILE_NAME(c.file) + " " + std::to_string(c.index);
}

} // namespace

TEST(Magic, basePaletteTableGivesTheFontsEntryAtEveryRangeBoundary)
{
    // The cases probe the first and last index of each range, plus the index just outside it. For
    // BEAMS, indices 0 to 16 give 3, 17 to 32 give 1, and so on, and 67 onward give 4, up to 1000.
    // FONTS, MAINMENU and LBX_UNKNOWN give NONE_A.
    const std::vector<Case> cases = {
        {File::BEAMS, 0, 3},          {File::BEAMS, 16, 3},         {File::BEAMS, 17, 1},
        {File::BEAMS, 32, 1},         {File::BEAMS, 33, 3},         {File::BEAMS, 48, 3},
        {File::BEAMS, 49, 1},         {File::BEAMS, 64, 1},         {File::BEAMS, 65, 2},
        {File::BEAMS, 66, 2},         {File::BEAMS, 67, 4},         {File::BEAMS, 1000, 4},
        {File::BLDG0, 0, 2},          {File::BLDG4, 300, 2},        {File::BLDG5, 0, NONE_A},
        {File::BUFFER0, 111, NONE_A}, {File::BUFFER0, 112, 1},      {File::BUFFER0, 121, 1},
        {File::BUFFER0, 122, NONE_A}, {File::BUFFER0, 131, NONE_A}, {File::BUFFER0, 132, 1},
        {File::BUFFER0, 136, 1},      {File::BUFFER0, 137, NONE_A}, {File::BUFFER0, 141, NONE_A},
        {File::BUFFER0, 142, 1},      {File::BUFFER0, 143, 1},      {File::BUFFER0, 144, NONE_A},
        {File::CMBTFGTR, 0, 4},       {File::CMBTMISL, 175, 4},     {File::CMBTSHP, 359, 4},
        {File::FLTICONS, 12, 4},      {File::CMBTSFX, 0, NONE_A},   {File::CMBTSFX, 1, 1},
        {File::CMBTSFX, 2, 4},        {File::CMBTSFX, 7, 4},        {File::CMBTSFX, 8, 1},
        {File::CMBTSFX, 9, 2},        {File::CMBTSFX, 13, 2},       {File::CMBTSFX, 14, 4},
        {File::CMBTSFX, 15, 4},       {File::CMBTSFX, 16, 2},       {File::CMBTSFX, 39, 2},
        {File::CMBTSFX, 40, NONE_A},  {File::CMBTSFX, 41, 2},       {File::CMBTSFX, 42, NONE_A},
        {File::CMBTSFX, 43, 4},       {File::CMBTSFX, 46, 4},       {File::CMBTSFX, 47, NONE_A},
        {File::CMBTSFX, 48, 4},       {File::CMBTSFX, 51, 4},       {File::CMBTSFX, 52, 2},
        {File::CMBTSFX, 68, 2},       {File::CMBTSFX, 69, 1},       {File::CMBTSFX, 78, 1},
        {File::COLGCBT, 0, 2},        {File::COLVEGGI, 50, 2},      {File::OCPOL, 4, 2},
        {File::SPHERSFX, 1, 2},       {File::COLSYSDI, 5, 1},       {File::COLSYSDI, 6, 2},
        {File::SYSDISP, 0, 1},        {File::SYSDISP, 61, 2},       {File::DESIGN, 0, 5},
        {File::FLEET, 0, 1},          {File::INSTALL, 5, 1},        {File::SHIPS, 448, 1},
        {File::TURNSUM, 3, 1},        {File::GAME, 19, 1},          {File::GAME, 20, 6},
        {File::GAME, 26, 6},          {File::GAME, 27, 1},          {File::GSTAR, 22, 1},
        {File::GSTAR, 23, 2},         {File::INBOX, 0, NONE_A},     {File::INBOX, 1, 1},
        {File::INBOX, 2, NONE_A},     {File::MAINPUPS, 55, 1},      {File::MAINPUPS, 56, 2},
        {File::MAINPUPS, 57, 1},      {File::MAINPUPS, 61, 2},      {File::MAINPUPS, 73, 2},
        {File::MAINPUPS, 74, 1},      {File::MONSTER, 6, NONE_A},   {File::MONSTER, 7, 1},
        {File::MONSTER, 9, 1},        {File::MONSTER, 10, NONE_A},  {File::MONSTER, 11, NONE_A},
        {File::MONSTER, 12, 1},       {File::MONSTER, 13, NONE_A},  {File::MONSTER, 19, NONE_A},
        {File::MONSTER, 20, 1},       {File::MONSTER, 21, 1},       {File::MONSTER, 22, NONE_A},
        {File::MONSTER, 23, NONE_A},  {File::MONSTER, 24, 1},       {File::MONSTER, 25, 1},
        {File::NEWGAME, 22, NONE_A},  {File::NEWGAME, 23, 10},      {File::PATCH13, 1, 10},
        {File::RACESEL, 0, 10},       {File::RACESEL, 14, 10},      {File::RACESEL, 15, NONE_A},
        {File::RACESEL, 28, NONE_A},  {File::RACESEL, 29, 10},      {File::RACESEL, 33, 10},
        {File::RACESEL, 34, NONE_A},  {File::TECHSEL, 13, NONE_A},  {File::TECHSEL, 14, 1},
        {File::MAINMENU, 0, NONE_A},  {File::FONTS, 1, NONE_A},     {File::LBX_UNKNOWN, 0, NONE_A},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Magic::palExt(c.file, c.index), c.expected) << describe(c);
}

TEST(Magic, palettePartTableGivesTheGraphicEntryAtEveryRangeBoundary)
{
    // Ranges often map to their last index. In CMBTSHP, 0 to 44 give 44 and 45 to 89 give 89. In
    // SHIPS, 400 to 413 give 413, while 420 and beyond give 419. Entries without an answer give
    // NONE_B, as do FONTS, STREAMHD and LBX_UNKNOWN.
    const std::vector<Case> cases = {
        {File::APP_PICS, 0, 1},       {File::APP_PICS, 1, 1},       {File::APP_PICS, 7, 7},
        {File::BEAMS, 0, 0},          {File::BEAMS, 1, NONE_B},     {File::BEAMS, 66, NONE_B},
        {File::BEAMS, 67, 67},        {File::BEAMS, 68, 67},        {File::BEAMS, 69, 69},
        {File::BEAMS, 70, 67},        {File::BEAMS, 86, 67},        {File::BEAMS, 87, 87},
        {File::BEAMS, 88, NONE_B},    {File::BEAMS, 98, NONE_B},    {File::BEAMS, 99, 99},
        {File::BEAMS, 100, NONE_B},   {File::BEAMS, 108, NONE_B},   {File::BEAMS, 109, 67},
        {File::BEAMS, 152, 67},       {File::BUFFER0, 0, 0},        {File::BUFFER0, 91, 0},
        {File::BUFFER0, 92, 92},      {File::BUFFER0, 111, 111},    {File::BUFFER0, 112, NONE_B},
        {File::BUFFER0, 121, NONE_B}, {File::BUFFER0, 122, 122},    {File::BUFFER0, 131, 131},
        {File::BUFFER0, 132, NONE_B}, {File::BUFFER0, 136, NONE_B}, {File::BUFFER0, 137, 137},
        {File::BUFFER0, 141, 141},    {File::BUFFER0, 142, NONE_B}, {File::BUFFER0, 143, NONE_B},
        {File::BUFFER0, 144, 0},      {File::BUFFER0, 287, 0},      {File::CMBTPLNT, 0, 5},
        {File::CMBTPLNT, 5, 5},       {File::CMBTPLNT, 6, 11},      {File::CMBTPLNT, 11, 11},
        {File::CMBTPLNT, 54, 59},     {File::CMBTPLNT, 59, 59},     {File::CMBTPLNT, 60, 62},
        {File::CMBTPLNT, 62, 62},     {File::CMBTPLNT, 63, 65},     {File::CMBTPLNT, 65, 65},
        {File::CMBTPLNT, 66, 71},     {File::CMBTSFX, 0, 0},        {File::CMBTSFX, 1, 1},
        {File::CMBTSFX, 2, NONE_B},   {File::CMBTSFX, 6, 6},        {File::CMBTSFX, 15, 15},
        {File::CMBTSFX, 40, 40},      {File::CMBTSFX, 41, NONE_B},  {File::CMBTSFX, 42, 42},
        {File::CMBTSFX, 47, 47},      {File::CMBTSFX, 52, 52},      {File::CMBTSFX, 68, 68},
        {File::CMBTSFX, 69, NONE_B},  {File::CMBTSHP, 0, 44},       {File::CMBTSHP, 44, 44},
        {File::CMBTSHP, 45, 89},      {File::CMBTSHP, 89, 89},      {File::CMBTSHP, 90, 134},
        {File::COLONY2, 49, NONE_B},  {File::COLONY2, 50, 50},      {File::COLONY2, 51, 51},
        {File::COLONY2, 52, NONE_B},  {File::COLSUM, 0, 0},         {File::COLSUM, 1, 21},
        {File::COMBAT, 0, 11},        {File::COMBAT, 89, 11},       {File::DIPLOMAT, 0, 0},
        {File::DIPLOMAT, 12, 12},     {File::DIPLOMAT, 13, 0},      {File::DIPLOMAT, 14, 0},
        {File::DIPLOMAT, 15, 1},      {File::DIPLOMAT, 40, 13},     {File::EVENTS, 0, 0},
        {File::EVENTS, 1, 0},         {File::EVENTS, 2, 2},         {File::FLEET, 44, NONE_B},
        {File::FLEET, 45, 111},       {File::INBOX, 1, 1},          {File::LOGO, 0, 0},
        {File::PLANETS, 29, 29},      {File::SPHERSFX, 1, 1},       {File::INFO, 0, 1},
        {File::MAINMENU, 43, 1},      {File::MONSTER, 0, 13},       {File::MONSTER, 6, 13},
        {File::MONSTER, 7, 14},       {File::MONSTER, 8, NONE_B},   {File::MONSTER, 9, 14},
        {File::MONSTER, 10, 15},      {File::MONSTER, 11, 18},      {File::MONSTER, 12, NONE_B},
        {File::MONSTER, 13, 13},      {File::MONSTER, 19, 19},      {File::MONSTER, 20, NONE_B},
        {File::MONSTER, 21, NONE_B},  {File::MONSTER, 22, 15},      {File::MONSTER, 23, 18},
        {File::MONSTER, 24, NONE_B},  {File::MONSTER, 25, 13},      {File::MONSTER, 26, NONE_B},
        {File::MULTIGM, 41, 0},       {File::MULTIGM, 42, 42},      {File::MULTIGM, 45, 42},
        {File::MULTIGM, 46, 0},       {File::MULTIGM, 149, 0},      {File::MULTIGM, 150, 42},
        {File::MULTIGM, 253, 42},     {File::MULTIGM, 254, 0},      {File::NEWGAME, 1, 1},
        {File::NEWGAME, 2, 2},        {File::NEWGAME, 3, 3},        {File::NEWGAME, 4, 1},
        {File::RACEOPT, 0, 0},        {File::RACEOPT, 4, 4},        {File::RACEOPT, 5, 4},
        {File::RACEOPT, 8, 0},        {File::RACEOPT, 12, 0},       {File::RACEOPT, 13, 4},
        {File::RACESEL, 14, NONE_B},  {File::RACESEL, 15, 15},      {File::RACESEL, 28, 28},
        {File::RACESEL, 29, NONE_B},  {File::RACESEL, 31, NONE_B},  {File::RACESEL, 32, 32},
        {File::RACESEL, 33, NONE_B},  {File::RACESEL, 34, 32},      {File::SCORE, 14, 0},
        {File::SCORE, 15, 15},        {File::SHIPS, 0, 49},         {File::SHIPS, 49, 49},
        {File::SHIPS, 50, 99},        {File::SHIPS, 399, 399},      {File::SHIPS, 400, 413},
        {File::SHIPS, 410, 413},      {File::SHIPS, 412, 413},      {File::SHIPS, 413, 413},
        {File::SHIPS, 419, 419},      {File::SHIPS, 420, 419},      {File::SHIPS, 500, 419},
        {File::TECHSEL, 13, 0},       {File::TECHSEL, 14, 14},      {File::TEXTBOX, 3, 0},
        {File::TEXTBOX, 4, 4},        {File::TEXTBOX, 5, 0},        {File::DIPSTARS, 3, 0},
        {File::ANTAROOM, 1, 0},       {File::WARNING, 0, 0},        {File::SR_R0_SC, 0, 0},
        {File::SR_RC_TR, 0, 0},       {File::TANM_001, 0, 0},       {File::TANM_213, 0, 0},
        {File::FONTS, 0, NONE_B},     {File::STREAMHD, 0, NONE_B},  {File::LBX_UNKNOWN, 0, NONE_B},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Magic::palInt(c.file, c.index), c.expected) << describe(c);
}

TEST(Magic, entryCountTableGivesTheRecordedCountAndZeroOutsideTheCatalogue)
{
    // size gives the entry count recorded for a file. It gives 0 for files with no count, such as
    // SIMTEX or SPA_HELP, for LBX_UNKNOWN, and for the value cast from 500.
    const std::vector<Case> cases = {
        {File::FONTS, 0, 14},    {File::SHIPS, 0, 449},  {File::SIMTEX, 0, 0},      {File::AMEBAFIN, 0, 1},
        {File::SR_R0_SC, 0, 1},  {File::SR_RC_TR, 0, 1}, {File::TANM_001, 0, 1},    {File::TANM_213, 0, 1},
        {File::WININFIN, 0, 1},  {File::IFONTS, 0, 5},   {File::COLSYSDI, 0, 66},   {File::CMBTSHP, 0, 360},
        {File::JIMTEXT, 0, 498}, {File::SPA_HELP, 0, 0}, {File::LBX_UNKNOWN, 0, 0}, {File::LBX_FILE(500), 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Magic::size(c.file), c.expected) << describe(c);
}

TEST(Magic, basePaletteNamesIfontsForInstallAndFontsElsewhere)
{
    // The same two outputs are reused, so the second call must overwrite both the file and the
    // index.
    File::LBX_FILE file = File::LBX_UNKNOWN;
    unsigned int index = 0;
    // INSTALL entry 5 is answered with IFONTS index 1, while SHIPS entry 5 is answered with FONTS
    // index 1.
    EXPECT_TRUE(Magic::palInt(File::INSTALL, 5, &file, &index));
    EXPECT_EQ(file, File::IFONTS);
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(Magic::palInt(File::SHIPS, 5, &file, &index));
    EXPECT_EQ(file, File::FONTS);
    EXPECT_EQ(index, 1u);
}

TEST(Magic, palettePartNamesInfoForAppPicsEntryZeroAndDiplomatForDipstars)
{
    const struct
    {
        File::LBX_FILE file;
        unsigned int index;
        File::LBX_FILE expectedFile;
        unsigned int expectedIndex;
    } cases[] = {
        {File::APP_PICS, 0, File::INFO, 1},     {File::APP_PICS, 7, File::APP_PICS, 7},
        {File::DIPSTARS, 3, File::DIPLOMAT, 0}, {File::DIPLOMAT, 40, File::DIPLOMAT, 13},
        {File::SHIPS, 0, File::SHIPS, 49},      {File::SHIPS, 410, File::SHIPS, 413},
        {File::SHIPS, 500, File::SHIPS, 419},   {File::MONSTER, 9, File::MONSTER, 14},
        {File::RACEOPT, 4, File::RACEOPT, 4},   {File::RACEOPT, 5, File::RACEOPT, 4},
        {File::RACEOPT, 8, File::RACEOPT, 0},
    };
    for (const auto& c : cases) {
        // The outputs are reset for each case, so a stale value from the case before cannot pass.
        File::LBX_FILE file = File::LBX_UNKNOWN;
        unsigned int index = 0;
        EXPECT_TRUE(Magic::palExt(c.file, c.index, &file, &index));
        EXPECT_EQ(file, c.expectedFile) << File::LBX_FILE_NAME(c.file) << " " << c.index;
        EXPECT_EQ(index, c.expectedIndex) << File::LBX_FILE_NAME(c.file) << " " << c.index;
    }
}

TEST(Magic, lookupsWithoutAnAnswerReturnFalseAndLeaveTheOutputsUntouched)
{
    // The outputs start with values that no failing lookup should write. Both must still hold them
    // after all four calls return false.
    File::LBX_FILE file = File::COLONY;
    unsigned int index = 77;
    EXPECT_FALSE(Magic::palInt(File::BUFFER0, 0, &file, &index));
    EXPECT_FALSE(Magic::palExt(File::MONSTER, 8, &file, &index));
    EXPECT_FALSE(Magic::palInt(File::LBX_UNKNOWN, 0, &file, &index));
    EXPECT_FALSE(Magic::palExt(File::LBX_UNKNOWN, 0, &file, &index));
    EXPECT_EQ(file, File::COLONY);
    EXPECT_EQ(index, 77u);
}

TEST(Magic, nullOutputsAreSkippedAndTheOtherOneIsStillWritten)
{
    // Only the index is asked for here. Each call must still write it and return true.
    unsigned int index = 0;
    EXPECT_TRUE(Magic::palExt(File::DIPLOMAT, 40, nullptr, &index));
    EXPECT_EQ(index, 13u);
    EXPECT_TRUE(Magic::palInt(File::INSTALL, 0, nullptr, &index));
    EXPECT_EQ(index, 1u);

    // Only the file is asked for here.
    File::LBX_FILE file = File::LBX_UNKNOWN;
    EXPECT_TRUE(Magic::palExt(File::DIPSTARS, 0, &file, nullptr));
    EXPECT_EQ(file, File::DIPLOMAT);
    EXPECT_TRUE(Magic::palInt(File::INSTALL, 0, &file, nullptr));
    EXPECT_EQ(file, File::IFONTS);
    // With both outputs null, the lookup only reports whether an answer exists.
    EXPECT_TRUE(Magic::palInt(File::SHIPS, 0, nullptr, nullptr));
}
