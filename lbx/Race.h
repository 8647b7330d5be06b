#pragma once

#include "AbstractContent.h"

namespace tazek::Lbx {

// Known by its size and its first two numbers; the insides are not interpreted.
class Content::Race : public Content::AbstractContent
{
public:
    Race(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;

    // Refused: throws.
    static Content* createDebug(Content* content);
};

} // namespace tazek::Lbx
