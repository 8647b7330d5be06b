// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AbstractContent.h"

namespace tazek::Lbx {

// No bytes at all, or the game's 22-byte placeholder text.
class Content::Empty : public Content::AbstractContent
{
public:
    Empty(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;

    // New entries owned by the caller; `text` picks the placeholder over no bytes.
    static Content* create();
    static Content* create(bool text);
    static Content* create(Write& write, bool text);
    static Content* createDebug(Content* content);
};

} // namespace tazek::Lbx
