#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ss {

// The memory of a world's objects and components: blocks by size from large chunks, each freed
// block kept for the next object of its size. A scene load makes and a switch frees thousands at
// once, which the general allocator serves one by one and consolidates afterwards. Freed blocks
// are poisoned for AddressSanitizer until they are handed out again.
class ObjectPool {
public:
    static constexpr size_t kAlign = 16;
    static constexpr size_t kLargest = 1024;  // larger blocks come from the general allocator

    ObjectPool() = default;
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Null when `size` is over kLargest: the caller allocates it itself.
    void* Allocate(size_t size);
    // `size` as given to Allocate.
    void Free(void* block, size_t size);
    size_t chunkCount() const { return chunks_.size(); }

private:
    static constexpr size_t kChunk = 64 * 1024;
    static size_t ClassOf(size_t size) { return (size + kAlign - 1) / kAlign; }
    struct FreeBlock {
        FreeBlock* next;
    };
    FreeBlock* free_[kLargest / kAlign + 1] = {};
    std::vector<std::byte*> chunks_;
    std::byte* cursor_ = nullptr;  // the unused rest of the newest chunk
    std::byte* end_ = nullptr;
};

}  // namespace ss
