// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Palettes and pixels to and from the files of other programs: GIMP palettes, image files
// and sprite sheets. Every returned buffer comes from new[] and belongs to the caller.
namespace tazek::Tool::Convert {

// The smallest near-square grid of sprite sheets for `count` cells: rows grow first, then columns.
void grid(uint32_t count, uint32_t* columns, uint32_t* rows);
std::string pal2color(uint8_t* palette, uint32_t index);
std::string pal2gpl(uint8_t* palette, std::string name);
uint8_t* gpl2pal(std::string text);
uint8_t* px2sprite(uint8_t** frames, uint32_t width, uint32_t height, uint32_t count, uint32_t* sheetWidth,
                   uint32_t* sheetHeight);
uint8_t* imageRead(std::string path, uint32_t* width, uint32_t* height);
// The size that the header of the image file announces; no pixel is decoded.
void imageSize(std::string path, uint32_t* width, uint32_t* height);
void imageWrite(std::string path, uint8_t* frame, uint32_t width, uint32_t height);
uint8_t* paletteRead(std::string path);
// The file is a regular one whose first line is the GIMP palette header.
bool isGimpPalette(std::string path);
void paletteWrite(std::string path, uint8_t* palette);
uint8_t** spriteRead(std::string path, uint32_t width, uint32_t height, uint32_t count);
uint8_t** spriteRead(std::vector<std::string>& paths, uint32_t* width, uint32_t* height);
void spriteWrite(std::string path, uint8_t** frames, uint32_t width, uint32_t height, uint32_t count);

// A frame set held by its owner: one buffer per frame.
using FrameSet = std::vector<std::unique_ptr<uint8_t[]>>;
// Takes over the `count` frames and the array of a frame set handed out by new[].
FrameSet adoptFrames(uint8_t** frames, uint32_t count);
// Hands the frames out again as a new[] array of new[] buffers; `frames` is left empty.
uint8_t** releaseFrames(FrameSet& frames);
// The frames as the plain array that the encoders read; the set keeps them.
std::vector<uint8_t*> framePointers(const FrameSet& frames);

} // namespace tazek::Tool::Convert
