// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Abcost.h"

namespace tazek::Lbx {

Content::Abcost::Abcost(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    // Only entries of 56 or 57 bytes whose last four bytes read as zero are valid; a 57-byte entry
    // is checked at offset 53.
    valid_ = (size == 56 || size == 57) && read4(size - 4) == 0;
}

std::string Content::Abcost::info()
{
    return "Abcost";
}

Content* Content::Abcost::createDebug(Content* content)
{
    return refuseDebug(content);
}

} // namespace tazek::Lbx
