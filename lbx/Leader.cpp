// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Leader.h"

// Layout: a 4-byte header (16-bit count 67, 16-bit width 59), then 67 records of
//   0 15 name, zero-ended          15 20 title, zero-ended       35 1 type: 0 captain, 1 administrator
//  36  2 experience                38  4 common skills (mask)    42 4 special skills (mask, by type)
//  46  3 tech skills, one byte each                              49 1 picture
//  50  2 skill value               52  1 level                   53 2 location (signed)
//  55  1 travel time               56  1 level-up shown          57 1 status (signed)
//  58  1 player (signed)
namespace tazek::Lbx {

namespace {

// Builds a field of `width` bytes at `offset` that takes whole numbers from `minimum` to
// `maximum`, both included. Its kind stays at RecordField's default, which textField and
// flagsField set to something else.
RecordField numberField(const char* name, unsigned int offset, unsigned int width, int64_t minimum, int64_t maximum)
{
    RecordField field;
    field.name = name;
    field.offset = offset;
    field.width = width;
    field.minimum = minimum;
    field.maximum = maximum;
    return field;
}

// A zero-ended text of at most `width` bytes. The name takes bytes 0 to 14 and the title takes
// bytes 15 to 34, so the two sit next to each other with no gap.
RecordField textField(const char* name, unsigned int offset, unsigned int width)
{
    RecordField field;
    field.name = name;
    field.offset = offset;
    field.width = width;
    field.kind = RecordField::TEXT;
    return field;
}

// Always a 4-byte mask. `names` holds either one list of bit names, or, when `selector` names
// another field, one list for each value of that field, in value order. An empty selector means
// the single list applies to every record.
RecordField flagsField(const char* name, unsigned int offset, std::vector<std::vector<std::string>> names,
                       const char* selector)
{
    RecordField field;
    field.name = name;
    field.offset = offset;
    field.width = 4;
    field.kind = RecordField::FLAGS;
    field.bitNames = std::move(names);
    field.selector = selector;
    return field;
}

// The skills as public notes name them; further bits are shown by number.
const std::vector<std::string> commonSkills = {"assassin",   "commando",   "diplomat",   "famous",   "megawealth",
                                               "operations", "researcher", "spy master", "telepath", "trader"};
// Eight names for the special-skill bits of a record whose type is 0.
const std::vector<std::string> captainSkills = {"engineer",  "fighter pilot", "galactic lore", "helmsman",
                                                "navigator", "ordnance",      "security",      "weaponry"};
// Nine names for the special-skill bits of a record whose type is 1.
const std::vector<std::string> administratorSkills = {"environmentalist", "farming leader",   "financial leader",
                                                      "instructor",       "labor leader",     "medicine",
                                                      "science leader",   "spiritual leader", "tactics"};

} // namespace

Content::Leader::Leader(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    // The size is the only test: 4 header bytes plus 67 records of 59 bytes makes 3957. Any other
    // length, shorter or longer, marks the content invalid.
    valid_ = size == 4 + COUNT * WIDTH;
}

std::string Content::Leader::info()
{
    return "Leader";
}

const std::vector<RecordField>& Content::Leader::fields()
{
    // The list is built on the first call and then shared by every Leader. Its order follows the
    // byte layout, so the offsets rise from 0 to 58 and together cover each byte of a record
    // exactly once.
    static const std::vector<RecordField> all = {
        textField("name", 0, 15),
        textField("title", 15, 20),
        numberField("type", 35, 1, 0, 1),
        numberField("experience", 36, 2, 0, 0xFFFF),
        flagsField("commonSkills", 38, {commonSkills}, ""),
        flagsField("specialSkills", 42, {captainSkills, administratorSkills}, "type"),
        numberField("techSkill1", 46, 1, 0, 0xFF),
        numberField("techSkill2", 47, 1, 0, 0xFF),
        numberField("techSkill3", 48, 1, 0, 0xFF),
        numberField("picture", 49, 1, 0, 0xFF),
        numberField("skillValue", 50, 2, 0, 0xFFFF),
        numberField("level", 52, 1, 0, 0xFF),
        numberField("location", 53, 2, -0x8000, 0x7FFF),
        numberField("travelTime", 55, 1, 0, 0xFF),
        numberField("levelUpShown", 56, 1, 0, 1),
        numberField("status", 57, 1, -0x80, 0x7F),
        numberField("player", 58, 1, -0x80, 0x7F),
    };
    return all;
}

RecordTable Content::Leader::table() const
{
    // Every table gets the same static field list; only the name and the bytes differ from one
    // Leader to another.
    return RecordTable(name_, data_, size_, COUNT, WIDTH, fields());
}

Content* Content::Leader::createDebug(Content* content)
{
    // Always refuses, so a Leader never gets a debug view.
    return refuseDebug(content);
}

} // namespace tazek::Lbx
