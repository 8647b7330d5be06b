// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Unknown.h"

namespace tazek::Lbx {

Content::Unknown::Unknown(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    // The view is valid for any bytes, even none, which is what lets it serve as the fallback.
    valid_ = true;
}

std::string Content::Unknown::info()
{
    return "";
}

Content* Content::Unknown::createDebug(Content* content)
{
    return refuseDebug(content);
}

} // namespace tazek::Lbx
