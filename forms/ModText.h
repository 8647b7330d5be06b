// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Content.h"
#include "lbx/Text.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tazek::Tool {

// A text entry seen as its strings, each found by record and offset, so that a change to one
// string applies whatever other strings of the entry hold.
class ModText
{
public:
    // Null when `bytes` is no text entry.
    static std::unique_ptr<ModText> of(const std::string& bytes);

    unsigned int count() const { return text_->count(); }
    unsigned int width() const { return text_->width(); }
    const std::vector<Lbx::Content::Text::Piece>& pieces() const { return text_->pieces(); }
    // The position of the string at `record` and `offset` in pieces(), or pieces().size().
    size_t find(unsigned int record, unsigned int offset) const;
    // The entry's bytes with the strings of `changes` (by position in pieces()) in place; throws
    // for a string that does not fit its room.
    std::string edit(const std::map<size_t, std::string>& changes) const;

private:
    explicit ModText(std::unique_ptr<Lbx::Content> content);

    std::unique_ptr<Lbx::Content> content_;
    const Lbx::Content::Text* text_ = nullptr;
};

} // namespace tazek::Tool
