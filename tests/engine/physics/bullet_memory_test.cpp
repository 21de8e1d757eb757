#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace ss {
namespace {

bool AlignedTo(const void* p, uintptr_t align) {
    return reinterpret_cast<uintptr_t>(p) % align == 0;
}

// A freed block of a size is the block the next request of that size gets, while blocks too large or
// too aligned to keep come and go from the heap whole; every block is aligned as asked and usable.
TEST(BulletMemoryTest, FreedBlocksAreHandedOutAgainBySize) {
    bullet_memory::Install();
    void* a = btAlignedAlloc(48, 16);
    ASSERT_TRUE(AlignedTo(a, 16));
    std::memset(a, 0xAB, 48);
    btAlignedFree(a);
    const bullet_memory::Stats before = bullet_memory::stats();
    void* b = btAlignedAlloc(40, 16);  // the same 48-byte class
    EXPECT_EQ(b, a);
    EXPECT_EQ(bullet_memory::stats().reused, before.reused + 1);

    struct Case {
        size_t size;
        int align;
    };
    for (Case c : {Case{0, 16}, Case{1, 16}, Case{2048, 16}, Case{2049, 16}, Case{100000, 16}, Case{64, 64},
                   Case{24, 128}}) {
        void* p = btAlignedAlloc(c.size, c.align);
        ASSERT_NE(p, nullptr) << c.size;
        EXPECT_TRUE(AlignedTo(p, static_cast<uintptr_t>(c.align))) << c.size << " at " << c.align;
        std::memset(p, 0xCD, c.size);
        btAlignedFree(p);
    }
    btAlignedFree(b);
    btAlignedFree(nullptr);
}

}  // namespace
}  // namespace ss
