#include "engine/core/object_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

#include "engine/core/world.h"

#if defined(__SANITIZE_ADDRESS__)
#define SS_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SS_TEST_ASAN 1
#endif
#endif
#ifdef SS_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace ss {
namespace {

TEST(ObjectPoolTest, AFreedBlockServesTheNextOfItsSizeOnly) {
    ObjectPool pool;
    void* a = pool.Allocate(40);
    void* b = pool.Allocate(200);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % ObjectPool::kAlign, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % ObjectPool::kAlign, 0u);
    pool.Free(a, 40);
#ifdef SS_TEST_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(a));  // a read of a freed object is reported
#endif
    void* other = pool.Allocate(200);  // another size: not the freed block
    EXPECT_NE(other, a);
    EXPECT_EQ(pool.Allocate(33), a);  // 33 and 40 round to the same size
    EXPECT_EQ(pool.Allocate(ObjectPool::kLargest + 1), nullptr);
    EXPECT_EQ(pool.Allocate(0), nullptr);
}

class Small : public Behaviour {
public:
    int value = 7;
};
// Past the pool's largest block: made by the general allocator, freed there.
class Large : public Behaviour {
public:
    std::array<char, ObjectPool::kLargest * 2> bytes{};
};

TEST(ObjectPoolTest, AWorldsObjectsGoBackToItsPoolAndALoadAfterAnotherReusesThem) {
    World world;
    world.registry().Register<Small>("Small");
    world.registry().Register<Large>("Large");
    // One round: a tree of objects, each with a pooled and an unpooled component, then gone.
    auto round = [&] {
        GameObject* root = world.CreateGameObject("Root");
        for (int i = 0; i < 2000; ++i) {
            GameObject* o = world.CreateGameObject("Child", root);
            EXPECT_EQ(o->AddComponent<Small>()->value, 7);
            o->AddComponent<Large>()->bytes[0] = 1;
        }
        world.Destroy(root);
        world.Step(0.02);
        EXPECT_EQ(world.Find("Root"), nullptr);
    };
    round();
    const size_t chunks = world.objectPool().chunkCount();
    EXPECT_GT(chunks, 0u);
    round();
    EXPECT_EQ(world.objectPool().chunkCount(), chunks);
}

}  // namespace
}  // namespace ss
