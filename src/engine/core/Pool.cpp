#include "engine/core/Pool.h"
#include "engine/core/Sanitizer.h"

#include <new>

namespace Engine::Pool
{

Blocks::~Blocks()
{
    for (void* chunk : _chunks)
        ::operator delete(chunk, std::align_val_t(64));
}

void* Blocks::Allocate(std::size_t size)
{
    if (size == 0 || size > largest)
        return ::operator new(size);
    std::size_t rounded = (size + granule - 1) / granule * granule;
    SizeClass& c = _classes[rounded / granule - 1];
    if (FreeBlock* b = c.free)
    {
        c.free = b->next;
        return b;
    }
    if (static_cast<std::size_t>(c.end - c.cursor) < rounded) // both null before the first chunk
    {
        // Chunks start on a cache line, so blocks of 64 bytes never straddle two.
        void* chunk = ::operator new(chunkBytes, std::align_val_t(64));
        _chunks.push_back(chunk);
        c.cursor = static_cast<char*>(chunk);
        c.end = c.cursor + chunkBytes;
    }
    void* block = c.cursor;
    c.cursor += rounded;
    return block;
}

void Blocks::Free(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (size == 0 || size > largest)
    {
        ::operator delete(block);
        return;
    }
    std::size_t rounded = (size + granule - 1) / granule * granule;
    SizeClass& c = _classes[rounded / granule - 1];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = c.free;
    c.free = b;
}

// Under AddressSanitizer every block is its own allocation, so that the sanitizer sees each one.
#if defined(ENGINE_ADDRESS_SANITIZER)

void* Allocate(std::size_t size, Arena) { return ::operator new(size); }
void Free(void* block, std::size_t, Arena) noexcept { ::operator delete(block); }

#else

namespace
{
Blocks& ArenaBlocks(Arena arena)
{
    // Never destroyed: objects freed during static destruction still find their arena.
    static Blocks* arenas = new Blocks[2];
    return arenas[static_cast<std::size_t>(arena)];
}
} // namespace

void* Allocate(std::size_t size, Arena arena) { return ArenaBlocks(arena).Allocate(size); }
void Free(void* block, std::size_t size, Arena arena) noexcept { ArenaBlocks(arena).Free(block, size); }

#endif

} // namespace Engine::Pool
