#include "lbx/Sound.h"

#include <cstring>

namespace tazek::Lbx {

// "RIFF", length of the rest, "WAVE", then the format chunk first.
Content::Sound::Sound(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    valid_ = size > 16 && std::memcmp(data, "RIFF", 4) == 0 && read4(4) == size - 8 &&
             std::memcmp(data + 8, "WAVE", 4) == 0 && std::memcmp(data + 12, "fmt ", 4) == 0;
}

std::string Content::Sound::info()
{
    return "";
}

Content* Content::Sound::createDebug(Content* content)
{
    return refuseDebug(content);
}

} // namespace tazek::Lbx
