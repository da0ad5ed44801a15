#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace Engine::Pool
{

/// Small-block allocation for objects made and dropped all the time (scene objects, components, routine
/// frames): blocks of the same size class are carved from shared chunks, so objects made together lie
/// together in memory and updating them walks memory in order. Larger blocks go to the global heap.
/// Main thread only. In sanitized builds every block comes from the global heap, so the sanitizer sees
/// every use after free.
enum class Arena
{
    Objects,
    Routines,
};
void* Allocate(std::size_t size, Arena arena = Arena::Objects);
/// Gives back a block from Allocate; `size` and `arena` must be those it was allocated with.
void Free(void* block, std::size_t size, Arena arena = Arena::Objects) noexcept;

/// The size-class allocator behind one arena. Blocks are multiples of 16 bytes up to `largest`, carved
/// from 64 KB chunks that start on a cache line; freed blocks are reused last-freed first. The chunks are
/// released when it is destroyed.
class Blocks
{
public:
    static constexpr std::size_t granule = 16;
    static constexpr std::size_t largest = 1024;
    static constexpr std::size_t chunkBytes = 64 * 1024;

    Blocks() = default;
    ~Blocks();
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;

    void* Allocate(std::size_t size);
    void Free(void* block, std::size_t size) noexcept;
    std::size_t chunkCount() const { return _chunks.size(); }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    struct SizeClass
    {
        FreeBlock* free = nullptr;
        char* cursor = nullptr;
        char* end = nullptr;
    };
    std::array<SizeClass, largest / granule> _classes;
    std::vector<void*> _chunks;
};

} // namespace Engine::Pool
