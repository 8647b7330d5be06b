#pragma once

#include "AbstractContent.h"

namespace tazek::Lbx {

// Known by its size alone; the insides are not interpreted.
class Content::Leader : public Content::AbstractContent
{
public:
    Leader(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;

    // Refused: throws.
    static Content* createDebug(Content* content);
};

} // namespace tazek::Lbx
