// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Empty.h"

#include "lbx/Write.h"

#include <cstring>

namespace tazek::Lbx {

namespace {

const char placeholder[] = "cats rule dogs drool\r\n";
// sizeof counts the terminating NUL, so subtracting 1 leaves the 22 bytes that are stored.
const unsigned int placeholderSize = sizeof placeholder - 1;

} // namespace

Content::Empty::Empty(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    // memcmp runs only when the size matches, so null data with size 0 is never read.
    valid_ = size == 0 || (size == placeholderSize && std::memcmp(data, placeholder, placeholderSize) == 0);
}

std::string Content::Empty::info()
{
    return "";
}

Content* Content::Empty::create()
{
    return create(false);
}

Content* Content::Empty::create(bool text)
{
    Write write;
    return create(write, text);
}

Content* Content::Empty::create(Write& write, bool text)
{
    if (text)
        write.add(placeholder, placeholderSize);
    // Without `text`, the entry has zero bytes. genContent then checks that detection finds EMPTY
    // again.
    return genContent(write, EMPTY);
}

Content* Content::Empty::createDebug(Content* content)
{
    Write write;
    write.setDebug("empty", content->data(), content->size());
    // A valid Empty has either 0 or 22 bytes, so the size alone picks which form to re-create.
    return create(write, content->size() == placeholderSize);
}

} // namespace tazek::Lbx
