// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Race.h"

// Layout: a 4-byte header (16-bit count 13, 16-bit width 31), then 13 records, one per race in
// alphabetical order, of one byte each: government, nine pick levels 0 to 3, then 21 picks that
// a race has (1) or has not (0).
namespace tazek::Lbx {

namespace {

// Thirteen names, one per record in file order; raceName reads this array only below COUNT, so it
// must keep COUNT entries.
const char* const races[] = {"Alkari", "Bulrathi", "Darlok", "Elerian", "Gnolam",   "Human",    "Klackon",
                             "Meklar", "Mrrshan",  "Psilon", "Sakkra",  "Silicoid", "Trilarian"};

const char* const levels[] = {"population",  "farming",    "industry",     "science", "money",
                              "shipDefence", "shipAttack", "groundCombat", "spying"};

const char* const picks[] = {
    "lowGravity",         "highGravity",      "aquatic",          "subterranean", "largeHomeWorld", "richHomeWorld",
    "artifactsHomeWorld", "cybernetic",       "lithovore",        "repulsive",    "charismatic",    "uncreative",
    "creative",           "tolerant",         "fantasticTraders", "telepathic",   "lucky",          "omniscient",
    "stealthyShips",      "transDimensional", "warlord"};

// A one-byte NUMBER field; its minimum stays 0, so number() never reads it as signed.
RecordField byte(const char* name, unsigned int offset, int64_t maximum)
{
    RecordField field;
    field.name = name;
    field.offset = offset;
    field.width = 1;
    field.maximum = maximum;
    return field;
}

std::vector<RecordField> allFields()
{
    // Each field takes the next byte, its offset being the count so far: government 0, population
    // 1 to spying 9, lowGravity 10 to warlord 30, so 1 + 9 + 21 = 31 bytes, matching WIDTH.
    std::vector<RecordField> fields = {byte("government", 0, 7)};
    for (const char* name : levels)
        fields.push_back(byte(name, static_cast<unsigned int>(fields.size()), 3));
    for (const char* name : picks)
        fields.push_back(byte(name, static_cast<unsigned int>(fields.size()), 1));
    return fields;
}

} // namespace

Content::Race::Race(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    // Only 4 + 13 × 31 = 407 bytes with that header are valid; RecordTable's constructor makes the
    // same check and throws otherwise.
    valid_ = size == 4 + COUNT * WIDTH && read2(0) == COUNT && read2(2) == WIDTH;
}

std::string Content::Race::info()
{
    return "Race";
}

const std::vector<RecordField>& Content::Race::fields()
{
    // Built once on first use; RecordTable keeps a reference to this vector, so it must outlive
    // every table.
    static const std::vector<RecordField> all = allFields();
    return all;
}

std::string Content::Race::raceName(unsigned int index)
{
    // An index past the records gives a placeholder such as "race 13".
    return index < COUNT ? races[index] : "race " + std::to_string(index);
}

RecordTable Content::Race::table() const
{
    return RecordTable(name_, data_, size_, COUNT, WIDTH, fields());
}

Content* Content::Race::createDebug(Content* content)
{
    return refuseDebug(content);
}

} // namespace tazek::Lbx
