// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Font.h"

#include <QImage>
#include <QVector>

#include <string>

// Character sheets: one style's 256 glyphs as an indexed image whose pixel values are the shades,
// so that an image editor keeps them exactly. Character c sits in row c / 16 and column c % 16 of
// a grid of cells as wide as the widest character (at least 1) and as high as the style; a glyph
// fills the top left of its cell, and the rest of the cell stays 0.
namespace tazek::Tool::FontSheet {

constexpr unsigned int COLUMNS = 16;
constexpr unsigned int ROWS = 16;

// 0 transparent, shades 1 to 8 in the built-in ramp, every other index a colour of its own.
QVector<QRgb> colours();
QImage image(const Lbx::Content::Font::Data& data, unsigned int style);
void write(const std::string& path, const Lbx::Content::Font::Data& data, unsigned int style);
// A sheet from image(), perhaps with other colours: the pixel values are what counts.
void write(const std::string& path, const QImage& sheet);
// The glyphs of `style` from the sheet at `path`, for the heights, widths and data flags that
// `data` already holds. Pixels outside a glyph, pixels of a glyph without data and values above
// the largest shade are refused with the character named.
void read(const std::string& path, Lbx::Content::Font::Data& data, unsigned int style);

} // namespace tazek::Tool::FontSheet
