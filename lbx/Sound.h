#pragma once

#include "AbstractContent.h"

namespace tazek::Lbx {

// A RIFF WAVE file whose RIFF length covers exactly the whole entry.
class Content::Sound : public Content::AbstractContent
{
public:
    Sound(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;

    // Refused: throws.
    static Content* createDebug(Content* content);
};

} // namespace tazek::Lbx
