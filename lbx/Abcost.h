// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AbstractContent.h"

namespace tazek::Lbx {

// Known by its size and its four closing zero bytes; the insides are not interpreted.
class Content::Abcost : public Content::AbstractContent
{
public:
    Abcost(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;

    // Refused: throws.
    static Content* createDebug(Content* content);
};

} // namespace tazek::Lbx
