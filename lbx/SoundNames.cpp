// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/SoundNames.h"

#include "lbx/File.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tazek::Lbx {

bool SoundNames::namedArchive(const std::string& path)
{
    // The directory is stripped on either separator, then everything from the first dot, and the
    // rest upper-cased: "data/sound.lbx" gives "SOUND".
    const size_t slash = path.find_last_of("/\\");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.find('.'));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name == "SOUND";
}

bool SoundNames::isTable(const std::string& path, unsigned int index, const Content& entry)
{
    // Only entry 0 of such an archive counts, and only when it is not itself a sound.
    return index == 0 && entry.type() != Content::SOUND && namedArchive(path);
}

std::vector<std::string> SoundNames::records(const char* data, unsigned int size)
{
    std::vector<std::string> result;
    // Fixed-size records; a shorter tail is dropped, and each name ends at its first zero or after
    // RECORD_SIZE bytes.
    for (unsigned int at = 0; at + RECORD_SIZE <= size; at += RECORD_SIZE)
        result.emplace_back(data + at, strnlen(data + at, RECORD_SIZE));
    return result;
}

SoundNames::SoundNames(File& file)
{
    // An empty file leaves the default state, with no table.
    if (file.size() > 0)
        *this = SoundNames(file.path(), *file.at(0));
}

SoundNames::SoundNames(const std::string& path, const Content& table)
{
    table_ = isTable(path, 0, table);
    if (table_)
        records_ = records(table.data(), table.size());
}

std::string SoundNames::of(unsigned int index) const
{
    // Entry 0 is the table, so entry 1 takes the first name; entry 0 and entries past the names
    // give "".
    return index > 0 && index - 1 < records_.size() ? records_[index - 1] : "";
}

std::string SoundNames::fileName(unsigned int index) const
{
    std::string safe;
    for (const char c : of(index))
        safe += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    return safe.find_first_not_of('_') == std::string::npos ? "" : safe;
}

std::string SoundNames::contentInfo(unsigned int index, const Content& entry) const
{
    if (table_ && index == 0)
        return "name table, " + std::to_string(records_.size()) + " names";
    const std::string name = of(index);
    // Names are added only to sound entries.
    if (name.empty() || entry.type() != Content::SOUND)
        return entry.contentInfo();
    return name + ", " + entry.contentInfo();
}

std::string SoundNames::info(unsigned int index, const Content& entry) const
{
    return entry.info(contentInfo(index, entry));
}

} // namespace tazek::Lbx
