// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ModText.h"

#include <cstring>

namespace tazek::Tool {

std::unique_ptr<ModText> ModText::of(const std::string& bytes)
{
    std::unique_ptr<char[]> copy(new char[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    // Content gets its own copy of the bytes, handed over with release(), and is kept alive by the
    // returned ModText.
    auto content = std::make_unique<Lbx::Content>("text", copy.release(), static_cast<unsigned int>(bytes.size()));
    if (content->type() != Lbx::Content::TEXT)
        return nullptr;
    return std::unique_ptr<ModText>(new ModText(std::move(content)));
}

// text_ is taken from content_ after content_ is moved in; this works because content_ is declared
// first and so is initialised first.
ModText::ModText(std::unique_ptr<Lbx::Content> content) : content_(std::move(content)), text_(content_->text()) {}

size_t ModText::find(unsigned int record, unsigned int offset) const
{
    const std::vector<Lbx::Content::Text::Piece>& all = pieces();
    // A linear scan that returns the first piece at that record and offset.
    size_t found = 0;
    while (found < all.size() && (all[found].record != record || all[found].offset != offset))
        ++found;
    return found;
}

std::string ModText::edit(const std::map<size_t, std::string>& changes) const
{
    std::vector<std::string> strings;
    for (const Lbx::Content::Text::Piece& piece : pieces())
        strings.push_back(piece.bytes);
    // Positions index pieces(); at() throws std::out_of_range for a position past the end rather
    // than writing beyond the list.
    for (const auto& [at, bytes] : changes)
        strings.at(at) = bytes;
    std::unique_ptr<Lbx::Content> edited(text_->edit(strings));
    return std::string(edited->data(), edited->size());
}

} // namespace tazek::Tool
