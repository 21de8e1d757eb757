#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <mutex>
#include <new>

namespace ss::bullet_memory {

namespace {
// Blocks up to 2 KiB, by 16-byte steps, are kept when freed; larger ones are arrays that grow
// rarely and go back to the heap. Each block carries a 16-byte header before it saying which it is.
constexpr size_t kGrain = 16, kClasses = 128, kHeader = 16;
constexpr uint32_t kLarge = 0xFFFFFFFFu;

struct Header {
    uint32_t cls;
    uint32_t align;  // of a large block
    void* base;      // where a large block's memory starts
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::mutex mutex;  // the game steps Bullet on one thread; a tool may run worlds on others
    FreeBlock* free[kClasses] = {};
    Stats stats;
};

Pools& ThePools() {
    static Pools* pools = new Pools();  // never destroyed: blocks may be freed while statics go
    return *pools;
}

// A kept block is closed for AddressSanitizer, so the sanitizer builds still catch a use after free;
// all but its link, which the leak checker follows from one kept block to the next.
void Poison(FreeBlock* b, size_t cls) {
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(b) + sizeof(FreeBlock),
                              cls * kGrain - sizeof(FreeBlock));
}

Header& HeaderOf(void* block) {
    return *reinterpret_cast<Header*>(static_cast<char*>(block) - kHeader);
}

void* Allocate(size_t size, int alignment) {
    const size_t align = alignment > static_cast<int>(kGrain) ? static_cast<size_t>(alignment) : kGrain;
    Pools& p = ThePools();
    const size_t cls = size ? (size + kGrain - 1) / kGrain : 1;  // room for the free list's link
    if (align == kGrain && cls < kClasses) {
        {
            std::lock_guard lock(p.mutex);
            if (FreeBlock* b = p.free[cls]) {
                p.free[cls] = b->next;
                ++p.stats.reused;
                ASAN_UNPOISON_MEMORY_REGION(b, size);
                return b;
            }
            ++p.stats.fresh;
        }
        char* base = static_cast<char*>(::operator new (kHeader + cls * kGrain, std::align_val_t{kGrain}));
        void* block = base + kHeader;
        HeaderOf(block) = {static_cast<uint32_t>(cls), 0, base};
        return block;
    }
    {
        std::lock_guard lock(p.mutex);
        ++p.stats.large;
    }
    // The header sits just before the block, within the first `align` bytes.
    const size_t lead = align >= kHeader ? align : kHeader;
    char* base = static_cast<char*>(::operator new (lead + size, std::align_val_t{align}));
    void* block = base + lead;
    HeaderOf(block) = {kLarge, static_cast<uint32_t>(align), base};
    return block;
}

void Free(void* block) {
    if (!block) return;
    const Header h = HeaderOf(block);
    if (h.cls == kLarge) {
        ::operator delete (h.base, std::align_val_t{h.align});
        return;
    }
    Pools& p = ThePools();
    std::lock_guard lock(p.mutex);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = p.free[h.cls];
    p.free[h.cls] = b;
    Poison(b, h.cls);
}

// The small sizes (tree nodes, pair and manifold lists of a pair) start with blocks of their own,
// so the first step that holds more of them than any before does not reach the heap either.
constexpr size_t kWarmClasses = 16, kWarmBlocks = 64;

void Warm() {
    Pools& p = ThePools();
    for (size_t cls = 1; cls <= kWarmClasses; ++cls) {
        const size_t stride = kHeader + cls * kGrain;
        char* slab = static_cast<char*>(::operator new (kWarmBlocks* stride, std::align_val_t{kGrain}));
        for (size_t i = 0; i < kWarmBlocks; ++i) {
            char* base = slab + i * stride;
            void* block = base + kHeader;
            HeaderOf(block) = {static_cast<uint32_t>(cls), 0, base};
            auto* b = static_cast<FreeBlock*>(block);
            b->next = p.free[cls];
            p.free[cls] = b;
            Poison(b, cls);
        }
    }
}

const bool installed = [] {
    Warm();
    btAlignedAllocSetCustomAligned(Allocate, Free);
    return true;
}();
}  // namespace

void Install() {
    // The initialiser above has run by now; this keeps the file linked in.
    (void)installed;
}

Stats stats() {
    Pools& p = ThePools();
    std::lock_guard lock(p.mutex);
    return p.stats;
}

}  // namespace ss::bullet_memory
