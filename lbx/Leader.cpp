#include "lbx/Leader.h"

namespace tazek::Lbx {

Content::Leader::Leader(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    valid_ = size == 3957;
}

std::string Content::Leader::info()
{
    return "Leader";
}

Content* Content::Leader::createDebug(Content* content)
{
    return refuseDebug(content);
}

} // namespace tazek::Lbx
