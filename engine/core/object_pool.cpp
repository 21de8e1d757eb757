/*
 * Serves small blocks in 16-byte size classes, first from the class's list of freed blocks, then
 * by advancing a cursor through the newest chunk. Chunks go back to the general allocator only
 * when the pool is destroyed, so blocks must not be used after that.
 */
#include "engine/core/object_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SS_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SS_POOL_ASAN 1
#endif
#endif

#ifdef SS_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define SS_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SS_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SS_POISON(p, n) ((void)(p), (void)(n))
#define SS_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace ss {

ObjectPool::~ObjectPool() {
    for (std::byte* c : chunks_) {
        SS_UNPOISON(c, kChunk);
        ::operator delete(c, std::align_val_t(kAlign));
    }
}

void* ObjectPool::Allocate(size_t size) {
    if (size == 0 || size > kLargest) return nullptr;
    const size_t cls = ClassOf(size);
    // Sizes round up to a multiple of kAlign: 40 bytes is class 3, a 48-byte block.
    const size_t bytes = cls * kAlign;
    if (FreeBlock* b = free_[cls]) {
        SS_UNPOISON(b, bytes);
        free_[cls] = b->next;
        return b;
    }
    // Also true on the first call, when both pointers are null; later, the old chunk's remainder
    // is left unused.
    if (static_cast<size_t>(end_ - cursor_) < bytes) {
        auto* chunk = static_cast<std::byte*>(::operator new(kChunk, std::align_val_t(kAlign)));
        chunks_.push_back(chunk);
        SS_POISON(chunk, kChunk);
        cursor_ = chunk;
        end_ = chunk + kChunk;
    }
    std::byte* b = cursor_;
    cursor_ += bytes;
    SS_UNPOISON(b, bytes);
    return b;
}

void ObjectPool::Free(void* block, size_t size) {
    const size_t cls = ClassOf(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free_[cls];
    free_[cls] = b;
    SS_POISON(b, cls * kAlign);  // the link too: Allocate unpoisons the block before reading it
}

}  // namespace ss
