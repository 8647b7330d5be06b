// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

#include <cstdint>
#include <string>

class QImageReader;

namespace tazek::Tool {

// What decoding an image file will allocate, known from its header before a pixel is decoded.
class ImageHeader
{
public:
    // Throws "could not read image '<path>' (<reason>)".
    [[noreturn]] static void failure(const std::string& path, const std::string& reason);
    // The size the header of the image that `reader` reads gives. Throws "could not read image
    // '<path>' (<why>)" when it gives none, or when the decoder would allocate another size: Qt
    // draws a GIF on a canvas of the file's logical screen, whatever size its first picture has.
    static QSize size(QImageReader& reader, const std::string& path);
    // Throws, naming the image and its size, when `pixels` (its own, or with the frames before
    // it) exceed the pixel budget.
    static void checkBudget(const std::string& path, QSize size, uint64_t pixels);
    // size(), then checkBudget() for this picture alone.
    static QSize checked(QImageReader& reader, const std::string& path);
};

} // namespace tazek::Tool
