// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AbstractContent.h"
#include "RecordTable.h"

#include <vector>

namespace tazek::Lbx {

// Known by its size and header; its records are read through table().
class Content::Race : public Content::AbstractContent
{
public:
    static constexpr unsigned int COUNT = 13;
    static constexpr unsigned int WIDTH = 31;

    Race(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;
    static const std::vector<RecordField>& fields();
    // The race of record `index`; the records are in alphabetical order.
    static std::string raceName(unsigned int index);
    RecordTable table() const;

    // Refused: throws.
    static Content* createDebug(Content* content);
};

} // namespace tazek::Lbx
