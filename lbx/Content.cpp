#include "lbx/Content.h"

#include "lbx/Abcost.h"
#include "lbx/AbstractContent.h"
#include "lbx/Cursor.h"
#include "lbx/Empty.h"
#include "lbx/Font.h"
#include "lbx/Graphic.h"
#include "lbx/InputFile.h"
#include "lbx/Leader.h"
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

template <class Kind>
View make(std::string name, char* data, unsigned int size, Content::TYPE type)
{
    return std::make_unique<Kind>(std::move(name), data, size, type);
}

struct Detector
{
    Content::TYPE type;
    View (*make)(std::string name, char* data, unsigned int size, Content::TYPE type);
};

// Tried in this order; the first view that accepts the bytes wins. Unknown takes the rest.
// clang-format off
const Detector detectors[] = {
    {Content::EMPTY, make<Content::Empty>},
    {Content::GRAPHIC, make<Content::Graphic>},
    {Content::FONT, make<Content::Font>},
    {Content::SOUND, make<Content::Sound>},
    {Content::CURSOR, make<Content::Cursor>},
    {Content::LEADER, make<Content::Leader>},
    {Content::RACE, make<Content::Race>},
    {Content::ABCOST, make<Content::Abcost>},
    {Content::TEXT, make<Content::Text>},
};
// clang-format on

char* readWhole(const std::string& path, unsigned int* size)
{
    InputFile file(path);
    if (!file.isOpen())
        throw std::runtime_error("'" + path + "' could not be opened");
    if (file.size() > UINT32_MAX)
        throw std::runtime_error("'" + path + "' is too large for an entry");
    *size = static_cast<unsigned int>(file.size());
    std::unique_ptr<char[]> bytes(new char[*size]);
    file.read(0, bytes.get(), *size);
    return bytes.release();
}

} // namespace

Content::Content() : Content("empty", nullptr, 0) {}

Content::Content(std::string name, char* data, unsigned int size) : bytes_(data)
{
    view_.reset(gen(std::move(name), data, size));
}

Content::Content(std::string path)
{
    unsigned int size = 0;
    bytes_.reset(readWhole(path, &size));
    view_.reset(gen(path, bytes_.get(), size));
}

Content::Content(const Content& other) : bytes_(new char[other.size()])
{
    std::copy_n(other.data(), other.size(), bytes_.get());
    view_.reset(gen(other.view_->name(), bytes_.get(), other.size()));
}

Content::~Content() = default;

Content::AbstractContent* Content::gen(std::string name, char* data, unsigned int size)
{
    for (const Detector& detector : detectors) {
        View view = detector.make(name, data, size, detector.type);
        if (view->isValid())
            return view.release();
    }
    return new Unknown(std::move(name), data, size, UNKNOWN);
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
    return AbstractContent::typeStr(type);
}

std::string Content::info() const
{
    std::ostringstream line;
    line << std::setw(7) << typeStr() << ' ' << std::setw(10) << size() << "    " << contentInfo();
    return line.str();
}

std::string Content::contentInfo() const
{
    return view_->info();
}

Content* Content::debugCreate()
{
    switch (type()) {
    case ABCOST:
        return Abcost::createDebug(this);
    case CURSOR:
        return Cursor::createDebug(this);
    case EMPTY:
        return Empty::createDebug(this);
    case FONT:
        return Font::createDebug(this);
    case GRAPHIC:
        return Graphic::createDebug(this);
    case LEADER:
        return Leader::createDebug(this);
    case RACE:
        return Race::createDebug(this);
    case SOUND:
        return Sound::createDebug(this);
    case TEXT:
        return Text::createDebug(this);
    case UNKNOWN:
        return Unknown::createDebug(this);
    default:
        throw std::runtime_error("unhandled type");
    }
}

void Content::write(std::string path) const
{
    try {
        Write::write(path, data(), size());
    } catch (const std::runtime_error&) {
        throw std::runtime_error("could not write to '" + path + "'");
    }
}

template <class Kind>
Kind* Content::view(TYPE wanted) const
{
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
