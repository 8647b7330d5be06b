// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Content.h"

#include "lbx/Abcost.h"
#include "lbx/AbstractContent.h"
#include "lbx/Cursor.h"
#include "lbx/Empty.h"
#include "lbx/Font.h"
#include "lbx/Graphic.h"
#include "lbx/InputFile.h"
#include "lbx/Leader.h"
#include "lbx/OutputFile.h"
#include "lbx/Race.h"
#include "lbx/Sound.h"
#include "lbx/Text.h"
#include "lbx/Unknown.h"
#include "lbx/Write.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace tazek::Lbx {

namespace {

using View = std::unique_ptr<Content::AbstractContent>;

// Detection is done by the view's constructor; the row only builds it and lets Content::gen test
// isValid().
template <class Entry>
View detect(std::string name, char* data, unsigned int size, Content::TYPE type)
{
    return std::make_unique<Entry>(std::move(name), data, size, type);
}

// A row pairs a type with its printed name, the view detector, and the re-encoder that debugCreate
// dispatches to.
struct Kind
{
    Content::TYPE type;
    const char* name;
    View (*detect)(std::string name, char* data, unsigned int size, Content::TYPE type);
    Content* (*debugCreate)(Content* content);
};

// One row per kind of entry, in the order of detection: the first view that accepts the bytes
// wins, and Unknown, last, accepts anything.
// clang-format off
const Kind kinds[] = {
    {Content::EMPTY,   "empty",   detect<Content::Empty>,   Content::Empty::createDebug},
    {Content::GRAPHIC, "graphic", detect<Content::Graphic>, Content::Graphic::createDebug},
    {Content::FONT,    "font",    detect<Content::Font>,    Content::Font::createDebug},
    {Content::SOUND,   "sound",   detect<Content::Sound>,   Content::Sound::createDebug},
    {Content::CURSOR,  "cursor",  detect<Content::Cursor>,  Content::Cursor::createDebug},
    {Content::LEADER,  "leader",  detect<Content::Leader>,  Content::Leader::createDebug},
    {Content::RACE,    "race",    detect<Content::Race>,    Content::Race::createDebug},
    {Content::ABCOST,  "abcost",  detect<Content::Abcost>,  Content::Abcost::createDebug},
    {Content::TEXT,    "text",    detect<Content::Text>,    Content::Text::createDebug},
    {Content::UNKNOWN, "unknown", detect<Content::Unknown>, Content::Unknown::createDebug},
};
// clang-format on

const Kind* kindOf(Content::TYPE type)
{
    // A linear search over the table. A TYPE value not listed returns null, which typeStr turns
    // into "invalid".
    for (const Kind& kind : kinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

char* readWhole(const std::string& path, unsigned int* size)
{
    InputFile file(path);
    if (!file.isOpen())
        throw std::runtime_error("'" + path + "' could not be opened" + file.cause());
    // Entry sizes are unsigned int, so anything past UINT32_MAX is refused before the narrowing
    // cast below.
    if (file.size() > UINT32_MAX)
        throw std::runtime_error("'" + path + "' is too large for an entry");
    *size = static_cast<unsigned int>(file.size());
    // The buffer stays in a unique_ptr until it is returned, so it is freed if the read throws.
    std::unique_ptr<char[]> bytes(new char[*size]);
    file.read(0, bytes.get(), *size);
    return bytes.release();
}

} // namespace

// A zero-byte entry with null data. The size test in Empty accepts it before any byte is touched.
Content::Content() : Content("empty", nullptr, 0) {}

// bytes_ takes ownership before detection runs, so the buffer is freed even if gen throws.
Content::Content(std::string name, char* data, unsigned int size) : bytes_(data)
{
    view_.reset(gen(std::move(name), data, size));
}

// The path doubles as the view's name.
Content::Content(std::string path)
{
    unsigned int size = 0;
    bytes_.reset(readWhole(path, &size));
    view_.reset(gen(path, bytes_.get(), size));
}

// The copy gets a buffer of its own and runs detection again on it. Its view therefore reads the
// copied bytes, never the original's, while keeping the original's name.
Content::Content(const Content& other) : bytes_(new char[other.size()])
{
    std::copy_n(other.data(), other.size(), bytes_.get());
    view_.reset(gen(other.view_->name(), bytes_.get(), other.size()));
}

Content::~Content() = default;

Content::AbstractContent* Content::gen(std::string name, char* data, unsigned int size)
{
    for (const Kind& kind : kinds) {
        // Each rejected view is destroyed at the end of its iteration. Views only borrow `data`,
        // so this frees none of the bytes.
        View view = kind.detect(name, data, size, kind.type);
        if (view->isValid())
            return view.release();
    }
    // Reached only when no row's view reports itself valid.
    throw std::logic_error("no kind of entry accepted " + name);
}

char* Content::data() const
{
    return view_->data();
}

unsigned int Content::size() const
{
    return view_->size();
}

Content::TYPE Content::type() const
{
    return view_->type();
}

std::string Content::typeStr() const
{
    return view_->typeStr();
}

std::string Content::typeStr(TYPE type)
{
    const Kind* kind = kindOf(type);
    return kind ? kind->name : "invalid";
}

std::string Content::info() const
{
    return info(contentInfo());
}

std::string Content::info(const std::string& contentInfo) const
{
    std::ostringstream line;
    // Fixed-width columns: the type is padded to 7 characters and the size to 10. A cursor entry
    // gives " cursor      12544    " followed by the view's info.
    line << std::setw(7) << typeStr() << ' ' << std::setw(10) << size() << "    " << contentInfo;
    return line.str();
}

std::string Content::contentInfo() const
{
    return view_->info();
}

Content* Content::debugCreate()
{
    // The row is found by the detected type, so each view is re-encoded by its own kind's
    // createDebug.
    const Kind* kind = kindOf(type());
    if (!kind)
        throw std::runtime_error("unhandled type");
    return kind->debugCreate(this);
}

void Content::write(std::string path) const
{
    try {
        OutputFile::write(path, data(), size());
    } catch (const OutputFile::Error& e) {
        // OutputFile errors are rethrown as runtime_error naming the path, like the other failures
        // here.
        throw std::runtime_error("could not write to '" + path + "' (" + e.what() + ")");
    }
}

template <class Kind>
Kind* Content::view(TYPE wanted) const
{
    // The type check guards the static_cast below. Each TYPE has one view class in the kinds
    // table, so a matching type means view_ really is a `Kind`.
    if (type() != wanted)
        throw std::runtime_error(view_->name() + " is of type " + typeStr() + " , not " + typeStr(wanted));
    return static_cast<Kind*>(view_.get());
}

Content::Abcost* Content::abcost() const
{
    return view<Abcost>(ABCOST);
}

Content::Cursor* Content::cursor() const
{
    return view<Cursor>(CURSOR);
}

Content::Font* Content::font() const
{
    return view<Font>(FONT);
}

Content::Graphic* Content::graphic() const
{
    return view<Graphic>(GRAPHIC);
}

Content::Leader* Content::leader() const
{
    return view<Leader>(LEADER);
}

Content::Race* Content::race() const
{
    return view<Race>(RACE);
}

Content::Sound* Content::sound() const
{
    return view<Sound>(SOUND);
}

Content::Text* Content::text() const
{
    return view<Text>(TEXT);
}

} // namespace tazek::Lbx
