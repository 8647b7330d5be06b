#include "lbx/Text.h"

#include "lbx/Write.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// Layout, little-endian:
//   0  2      C, the number of strings
//   2  2      W, the width of every record
//   4  C × W  the records; a string shorter than W ends with a zero byte
namespace tazek::Lbx {

namespace {

const unsigned int maxField = 0xFFFF;

// The narrowest of the widths 100 and 200 that leaves room for a terminating zero, else the longest string.
unsigned int widthFor(const std::vector<std::string>& strings)
{
    size_t longest = 0;
    for (const std::string& text : strings)
        longest = std::max(longest, text.size());
    if (longest > maxField)
        throw std::runtime_error("text entries cannot hold strings longer than " + std::to_string(maxField) + " bytes");
    if (longest < 100)
        return 100;
    if (longest < 200)
        return 200;
    return static_cast<unsigned int>(longest);
}

} // namespace

Content::Text::Text(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    if (size < 4)
        return;
    unsigned int count = read2(0);
    unsigned int width = read2(2);
    if (count * width + 4 != size)
        return;
    valid_ = true;
    for (unsigned int i = 0; i < count; ++i) {
        const char* record = data + 4 + i * width;
        strings_.emplace_back(record, strnlen(record, width));
    }
}

std::string Content::Text::info()
{
    return "";
}

unsigned int Content::Text::size() const
{
    return static_cast<unsigned int>(strings_.size());
}

std::string Content::Text::get(unsigned int index) const
{
    if (index >= strings_.size())
        throw std::runtime_error("invalid index '" + std::to_string(index) + "' for " + name_);
    return strings_[index];
}

Content* Content::Text::create(std::vector<std::string>& strings)
{
    Write write;
    create(write, strings);
    return genContent(write, TEXT);
}

void Content::Text::create(Write& write, std::vector<std::string>& strings)
{
    if (strings.size() > maxField)
        throw std::runtime_error("text entries cannot hold more than " + std::to_string(maxField) + " strings");
    unsigned int width = widthFor(strings);
    write.add2("nr", static_cast<unsigned short>(strings.size()));
    write.add2("textsize", static_cast<unsigned short>(width));
    for (const std::string& text : strings) {
        for (unsigned int j = 0; j < width; ++j) {
            if (j < text.size())
                write.add1("text", static_cast<unsigned char>(text[j]));
            else
                write.add1("text fill", 0);
        }
    }
}

Content* Content::Text::createDebug(Content* content)
{
    Text* view = content->text();
    std::vector<std::string> strings;
    for (unsigned int i = 0; i < view->size(); ++i)
        strings.push_back(view->get(i));
    Write write;
    write.setDebug("text", content->data(), content->size());
    create(write, strings);
    return genContent(write, TEXT);
}

} // namespace tazek::Lbx
