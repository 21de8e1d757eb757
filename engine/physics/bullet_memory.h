#pragma once
// Bullet's memory (btAlignedAlloc: tree nodes of the broadphase, pair-cache tables, contact and
// solver arrays) goes through free lists kept by block size, so a block freed by one step is the
// block the next step takes. Bullet itself keeps a single spare tree node, and a body moving
// between the broadphase's two trees frees and allocates two of them: without the lists that was
// a heap allocation in most frames in which anything moved.
#include <cstddef>

namespace ss::bullet_memory {

// Set up when the engine's library starts, before any Bullet object is made; calling it is what
// links it in (Physics does).
void Install();

struct Stats {
    size_t fresh = 0;   // blocks taken from the heap
    size_t reused = 0;  // blocks handed out again from a free list
    size_t large = 0;   // blocks too large (or too aligned) to keep, from the heap each time
};
Stats stats();

}  // namespace ss::bullet_memory
