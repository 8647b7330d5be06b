// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AbstractContent.h"
#include "RecordTable.h"

#include <vector>

namespace tazek::Lbx {

// Known by its size alone; its records are read through table().
class Content::Leader : public Content::AbstractContent
{
public:
    static constexpr unsigned int COUNT = 67;
    static constexpr unsigned int WIDTH = 59;

    Leader(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;
    static const std::vector<RecordField>& fields();
    // The records in a copy of the bytes; throws when the header is not 67 records of 59 bytes.
    RecordTable table() const;

    // Refused: throws.
    static Content* createDebug(Content* content);
};

} // namespace tazek::Lbx
