// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tazek::Lbx {

// Memory for decoded frames, kept for reuse when a graphic drops its frames. Fresh memory costs a
// page fault per 4 KB; a viewer or an export that decodes graphic after graphic reuses the same
// blocks instead. Safe to use from several threads.
class FramePool
{
public:
    // A block of memory that goes back to the pool when it is dropped.
    class Block
    {
    public:
        Block() = default;
        Block(Block&& other) noexcept = default;
        Block& operator=(Block&& other) noexcept;
        ~Block();

        uint8_t* get() const { return data_.get(); }
        explicit operator bool() const { return data_ != nullptr; }

    private:
        friend class FramePool;
        Block(std::unique_ptr<uint8_t[]> data, size_t capacity) : data_(std::move(data)), capacity_(capacity) {}

        std::unique_ptr<uint8_t[]> data_;
        size_t capacity_ = 0;
    };

    // What the pool keeps at most: blocks, and their bytes in all. The bytes hold the frames of the
    // largest graphics (60 frames of 640 x 480 take 74 MB); with less, every such graphic pays
    // fresh pages for what does not fit.
    static constexpr size_t MAX_BLOCKS = 512;
    static constexpr size_t MAX_BYTES = size_t{128} << 20;

    // A block of at least `bytes`, with undefined contents; throws std::bad_alloc.
    static Block take(size_t bytes);

private:
    // Keeps the memory for a later take, or frees it when the pool is full.
    static void give(std::unique_ptr<uint8_t[]> data, size_t capacity);
};

} // namespace tazek::Lbx
