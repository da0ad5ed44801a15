/*
 * Pins down how the block pool places memory: requests are rounded up to size classes, each class
 * fills its own chunks, and a freed block is handed out again first. Free needs the size the block
 * was requested with.
 */
#include "engine/core/Pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace
{

using Engine::Pool::Blocks;

TEST(Pool, BlocksOfOneSizeLieTogetherAndFreedOnesAreReusedFirst)
{
    Blocks blocks;
    auto* a = static_cast<char*>(blocks.Allocate(64));
    auto* b = static_cast<char*>(blocks.Allocate(60)); // same class: 64 bytes
    auto* other = static_cast<char*>(blocks.Allocate(100));
    EXPECT_EQ(b - a, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 64, 0u) << "chunks start on a cache line";
    EXPECT_TRUE(other < a || other >= a + Blocks::chunkBytes) << "another size class, another chunk";
    blocks.Free(a, 64);
    // 50 bytes fall into the 64-byte class, so the block just freed fits.
    EXPECT_EQ(blocks.Allocate(50), a);
    blocks.Free(b, 60);
    blocks.Free(other, 100);
}

TEST(Pool, ManyBlocksSpreadOverChunksAndLargeOnesGoToTheHeap)
{
    Blocks blocks;
    std::set<void*> seen;
    // Two chunks' worth of 32-byte blocks plus five, which forces a third chunk.
    const std::size_t count = 2 * Blocks::chunkBytes / 32 + 5;
    std::vector<void*> all;
    for (std::size_t i = 0; i < count; ++i)
    {
        void* p = blocks.Allocate(32);
        EXPECT_TRUE(seen.insert(p).second) << "each block once";
        all.push_back(p);
    }
    EXPECT_EQ(blocks.chunkCount(), 3u);
    void* large = blocks.Allocate(Blocks::largest + 1);
    EXPECT_EQ(blocks.chunkCount(), 3u);
    blocks.Free(large, Blocks::largest + 1);
    for (void* p : all)
        blocks.Free(p, 32);
    // The block freed last comes back first.
    EXPECT_EQ(blocks.Allocate(32), all.back());
}

} // namespace
