// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AbstractContent.h"

namespace tazek::Lbx {

// The catch-all view: accepts any bytes that no other view took.
class Content::Unknown : public Content::AbstractContent
{
public:
    Unknown(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;

    // Refused: throws.
    static Content* createDebug(Content* content);
};

} // namespace tazek::Lbx
