// SPDX-License-Identifier: GPL-3.0-or-later
// tazek-modify <installation> <outfolder> <archives> <graphics per archive>
// tazek-modify <installation> <outfolder> --string
// Writes modified copies of a few archives, as a modder would change them: a rectangle repainted
// in the first frame of that many graphics in each of the first archives that hold enough of them,
// or one string of the first text entry changed. The copies keep every other byte.
#include "forms/ModArchive.h"
#include "lbx/AbstractContent.h"
#include "lbx/Content.h"
#include "lbx/Graphic.h"
#include "lbx/Palette.h"
#include "lbx/Text.h"
#include "lbx/Write.h"

#include <QDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using tazek::Lbx::Content;
using tazek::Tool::ModArchive;

namespace {

std::unique_ptr<Content> contentOf(const std::string& bytes)
{
    std::unique_ptr<char[]> copy(new char[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return std::make_unique<Content>("entry", copy.release(), static_cast<unsigned int>(bytes.size()));
}

std::string bytesOf(const Content& content)
{
    return std::string(content.data(), content.size());
}

// The graphic with a rectangle of its first frame painted over in one colour of its own.
std::string repainted(Content& content)
{
    Content::Graphic* graphic = content.graphic();
    std::unique_ptr<uint8_t[]> fake(Content::Palette::fake());
    graphic->setPalette(fake.get());
    uint8_t** frames = graphic->pixarray();
    const unsigned int width = graphic->width();
    const unsigned int height = graphic->height();
    const uint8_t* colour = fake.get() + 4 * 200;
    for (unsigned int y = height / 4; y < height / 2; ++y)
        for (unsigned int x = width / 4; x < width / 2; ++x)
            std::memcpy(frames[0] + 4 * (y * width + x), colour, 4);
    Content::Write write;
    std::vector<Content::Write> frameWrites(graphic->frames());
    std::unique_ptr<uint8_t[]> part(graphic->hasPalette() ? graphic->paletteCopy() : nullptr);
    Content::Graphic::create(write, frameWrites, frames, fake.get(), graphic->header(), part.get());
    std::unique_ptr<Content> made(Content::AbstractContent::genContent(write, Content::GRAPHIC));
    return bytesOf(*made);
}

bool repaintable(const std::string& bytes)
{
    std::unique_ptr<Content> content = contentOf(bytes);
    return content->type() == Content::GRAPHIC && content->graphic()->width() >= 8 && content->graphic()->height() >= 8;
}

// Repaints `count` graphics spread over the archive; false when it holds fewer.
bool repaint(ModArchive& archive, unsigned int count)
{
    std::vector<size_t> graphics;
    for (size_t i = 0; i < archive.count(); ++i)
        if (repaintable(archive.entry(i)))
            graphics.push_back(i);
    if (graphics.size() < count)
        return false;
    for (unsigned int k = 0; k < count; ++k) {
        const size_t index = graphics[k * graphics.size() / count];
        std::unique_ptr<Content> content = contentOf(archive.entry(index));
        archive.set(index, repainted(*content));
    }
    return true;
}

bool changeString(ModArchive& archive)
{
    for (size_t i = 0; i < archive.count(); ++i) {
        std::unique_ptr<Content> content = contentOf(archive.entry(i));
        if (content->type() != Content::TEXT || content->text()->pieces().empty())
            continue;
        std::vector<std::string> strings;
        for (const Content::Text::Piece& piece : content->text()->pieces())
            strings.push_back(piece.bytes);
        if (strings[0].empty())
            continue;
        strings[0][0] = strings[0][0] == 'X' ? 'Y' : 'X';
        std::unique_ptr<Content> edited(content->text()->edit(strings));
        archive.set(i, bytesOf(*edited));
        return true;
    }
    return false;
}

void write(const std::string& path, const ModArchive& archive)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("could not write " + path);
    archive.write(fd, path);
    close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: tazek-modify <installation> <outfolder> (<archives> <graphics> | --string)\n";
        return 2;
    }
    const std::string installation = argv[1];
    const std::string out = argv[2];
    const bool string = argc == 4;
    unsigned int archives = string ? 1 : static_cast<unsigned int>(std::stoul(argv[3]));
    QDir().mkpath(QString::fromStdString(out));
    for (const QString& name : QDir(QString::fromStdString(installation)).entryList({"*.LBX"}, QDir::Files)) {
        if (archives == 0)
            break;
        ModArchive archive(installation + "/" + name.toStdString());
        if (string ? changeString(archive) : repaint(archive, static_cast<unsigned int>(std::stoul(argv[4])))) {
            write(out + "/" + name.toStdString(), archive);
            std::cout << name.toStdString() << "\n";
            --archives;
        }
    }
    return archives == 0 ? 0 : 1;
}
