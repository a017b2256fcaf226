/*
 * Replaces the global operator new and delete and, with glibc and no AddressSanitizer, the malloc
 * family, so that allocations can be counted between start_counting and stop_counting. Each
 * replacement gets its block from the underlying allocator first and then notes it in one shared
 * record. Where malloc is replaced, operator new goes past it, so one allocation is not counted
 * under both headings. Releases are passed on uncounted.
 */
#include "support/counting_allocator.hpp"

#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ARITH_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARITH_COUNT_MALLOC 0
#endif
#endif
#if !defined(ARITH_COUNT_MALLOC) && defined(__GLIBC__)
// __GLIBC__ comes from the C library's headers, so this test has to follow the includes above.
#define ARITH_COUNT_MALLOC 1
#endif
#if !defined(ARITH_COUNT_MALLOC)
#define ARITH_COUNT_MALLOC 0
#endif

namespace arith::test_support {
namespace {

// One thread counts: the child process of the allocation test. Plain
// statics, so that counting itself allocates nothing.
bool counting = false;
allocation_counts counts{};

void keep(const void* block, std::size_t size) {
    // The sum is this allocation's place across both kinds, so keep must run before the counter
    // moves: after two new and one malloc the next goes to slot 3. From slot 8 on, only the
    // counters grow.
    const unsigned order = counts.new_calls + counts.malloc_calls;
    if (order < allocation_counts::kept) {
        counts.blocks[order] = block;
        counts.sizes[order] = size;
    }
}

void note_new(const void* block, std::size_t size) {
    if (counting) {
        keep(block, size);
        ++counts.new_calls;
    }
}

[[maybe_unused]] void note_malloc(const void* block, std::size_t size) {
    if (counting) {
        keep(block, size);
        ++counts.malloc_calls;
    }
}

} // namespace

bool malloc_is_counted() {
    return ARITH_COUNT_MALLOC != 0;
}

void start_counting() {
    // Drops the previous record; stop_counting leaves it in place for reading.
    counts = allocation_counts{};
    counting = true;
}

void stop_counting() {
    counting = false;
}

allocation_counts counted_allocations() {
    return counts;
}

} // namespace arith::test_support

#if ARITH_COUNT_MALLOC
// The C library's own entry points, under the names it exports for
// allocators that wrap it.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {
void* raw_allocate(std::size_t size) {
    // Calling malloc here would land in the replacement below and count the block twice.
    return __libc_malloc(size);
}
void raw_release(void* block) {
    __libc_free(block);
}
} // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    void* block = __libc_malloc(size);
    // A null result is counted as well; posix_memalign below notes successes only.
    arith::test_support::note_malloc(block, size);
    return block;
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    void* block = __libc_calloc(count, size);
    arith::test_support::note_malloc(block, count * size);
    return block;
}

void* realloc(void* block, std::size_t size) noexcept {
    void* moved = __libc_realloc(block, size);
    arith::test_support::note_malloc(moved, size);
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    void* block = __libc_memalign(alignment, size);
    arith::test_support::note_malloc(block, size);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    void* block = __libc_memalign(alignment, size);
    arith::test_support::note_malloc(block, size);
    return block;
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    // The alignment must be a power of two no smaller than a pointer. x & (x - 1) clears the
    // lowest set bit, so 24 leaves 16 and is refused.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr) {
        return ENOMEM;
    }
    arith::test_support::note_malloc(block, size);
    *out = block;
    return 0;
}

void free(void* block) noexcept {
    __libc_free(block);
}

} // extern "C"
#else
namespace {
void* raw_allocate(std::size_t size) {
    return std::malloc(size);
}
void raw_release(void* block) {
    std::free(block);
}
} // namespace
#endif

namespace {
void* counted_new(std::size_t size) {
    // A zero size still needs a non-null block of its own, so one byte is requested while the
    // record keeps the 0 asked for.
    void* block = raw_allocate(size == 0 ? 1 : size);
    if (block != nullptr) {
        arith::test_support::note_new(block, size);
    }
    return block;
}
} // namespace

void* operator new(std::size_t size) {
    void* block = counted_new(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}
void* operator new[](std::size_t size) {
    // Counted once, inside the single-object form.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted_new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted_new(size);
}
void operator delete(void* block) noexcept {
    raw_release(block);
}
void operator delete[](void* block) noexcept {
    raw_release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    raw_release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    raw_release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    raw_release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    raw_release(block);
}
