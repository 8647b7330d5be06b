#include "lbx/Race.h"

namespace tazek::Lbx {

Content::Race::Race(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    valid_ = size == 407 && read2(0) == 13 && read2(2) == 31;
}

std::string Content::Race::info()
{
    return "Race";
}

Content* Content::Race::createDebug(Content* content)
{
    return refuseDebug(content);
}

} // namespace tazek::Lbx
