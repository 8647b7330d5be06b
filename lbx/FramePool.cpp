// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/FramePool.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace tazek::Lbx {

namespace {

struct Kept
{
    size_t capacity;
    std::unique_ptr<uint8_t[]> data;
};

struct Pool
{
    std::mutex mutex;
    std::vector<Kept> blocks; // by capacity, smallest first
    size_t bytes = 0;
};

// Never destroyed: a graphic held by a static object may drop its frames after the end of main.
Pool& pool()
{
    static auto* instance = new Pool;
    return *instance;
}

bool smaller(const Kept& block, size_t capacity)
{
    return block.capacity < capacity;
}

} // namespace

FramePool::Block& FramePool::Block::operator=(Block&& other) noexcept
{
    if (this != &other) {
        give(std::move(data_), capacity_);
        data_ = std::move(other.data_);
        capacity_ = other.capacity_;
    }
    return *this;
}

FramePool::Block::~Block()
{
    give(std::move(data_), capacity_);
}

FramePool::Block FramePool::take(size_t bytes)
{
    {
        Pool& kept = pool();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        // The smallest block that fits, unless it would waste more than it serves.
        auto fit = std::lower_bound(kept.blocks.begin(), kept.blocks.end(), bytes, smaller);
        if (fit != kept.blocks.end() && fit->capacity / 2 <= bytes) {
            Block block(std::move(fit->data), fit->capacity);
            kept.bytes -= fit->capacity;
            kept.blocks.erase(fit);
            return block;
        }
    }
    // Left uninitialised: every frame is cleared or copied before it is drawn.
    return Block(std::unique_ptr<uint8_t[]>(new uint8_t[std::max<size_t>(bytes, 1)]), bytes);
}

void FramePool::give(std::unique_ptr<uint8_t[]> data, size_t capacity)
{
    if (!data || capacity > MAX_BYTES)
        return;
    Pool& kept = pool();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    auto at = std::lower_bound(kept.blocks.begin(), kept.blocks.end(), capacity, smaller);
    kept.blocks.insert(at, Kept{capacity, std::move(data)});
    kept.bytes += capacity;
    // The largest blocks serve the most graphics, so the smallest go first.
    while (kept.blocks.size() > MAX_BLOCKS || kept.bytes > MAX_BYTES) {
        kept.bytes -= kept.blocks.front().capacity;
        kept.blocks.erase(kept.blocks.begin());
    }
}

} // namespace tazek::Lbx
