// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/File.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tazek::Bench {

class Canvas;
class Random;

// A synthetic installation of the game, deterministic from its seed: all 418 archives with the
// entry counts that the palette tables record, written with our own library. Graphics are drawn
// in the palettes the tables name for them (a cursor set of FONTS or IFONTS as the base, a palette
// part of the graphic entry they name over it), so every graphic shows as it would in the game.
// At scale 1 it is about 250 MB; the size grows in proportion to the scale.
class Installation
{
public:
    Installation(double scale, uint64_t seed);

    // The number of entries archive `file` gets: the recorded count, or a few for archives
    // recorded with none.
    static unsigned int entries(Lbx::File::LBX_FILE file);
    // Archive `file` in memory, ready to be written.
    std::unique_ptr<Lbx::File> archive(Lbx::File::LBX_FILE file) const;
    // Writes every archive as NAME.LBX into `folder`, which must exist; returns the bytes written.
    uint64_t write(const std::string& folder) const;

private:
    struct Part
    {
        uint16_t offset = 0;
        uint16_t size = 0;
    };
    // What a graphic is drawn with: the palette the tables give it, and its own palette part.
    struct Look
    {
        std::unique_ptr<uint8_t[]> palette;
        bool ownPart = false;
        Part part;
    };
    class Frames;

    Lbx::Content* entry(Lbx::File::LBX_FILE file, unsigned int index) const;
    Lbx::Content* fontEntry(Lbx::File::LBX_FILE file, unsigned int index) const;
    Lbx::Content* graphicEntry(Lbx::File::LBX_FILE file, unsigned int index) const;
    Lbx::Content* encode(Frames& frames, const Look& look) const;
    bool isBackground(Lbx::File::LBX_FILE file, unsigned int index) const;
    Lbx::Content* background(Lbx::File::LBX_FILE file, unsigned int index) const;

    Look look(Lbx::File::LBX_FILE file, unsigned int index) const;
    bool isHolder(Lbx::File::LBX_FILE file, unsigned int index) const;
    Part part(Lbx::File::LBX_FILE file, unsigned int index) const;
    std::unique_ptr<uint8_t[]> basePalette(Lbx::File::LBX_FILE file, unsigned int index) const;
    void paint(uint8_t* palette, unsigned int first, unsigned int count, Random& random) const;

    Frames screen(Random& random) const;
    Frames sprite(Random& random) const;
    Frames animation(Random& random, unsigned int width, unsigned int height) const;
    unsigned int scaled(unsigned int size) const;

    double scale_;
    double linear_;
    uint64_t seed_;
    // For each archive, the entries whose palette part other entries are drawn with.
    std::vector<std::vector<bool>> holders_;
};

} // namespace tazek::Bench
