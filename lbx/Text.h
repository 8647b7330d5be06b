#pragma once

#include "AbstractContent.h"

#include <vector>

namespace tazek::Lbx {

// A table of short strings in fixed-width records.
class Content::Text : public Content::AbstractContent
{
public:
    Text(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;
    // The number of strings, not of bytes.
    unsigned int size() const;
    std::string get(unsigned int index) const;

    // Refuse lists the 16-bit count and width cannot describe.
    static Content* create(std::vector<std::string>& strings);
    static void create(Write& write, std::vector<std::string>& strings);
    static Content* createDebug(Content* content);

private:
    std::vector<std::string> strings_;
};

} // namespace tazek::Lbx
