// Counts every heap allocation of the test program while counting is on:
// the replaceable operator new of the C++ library, and malloc and its
// relatives of the C library. Off, it only passes the calls on, so the rest
// of the tests never notice it.
//
// Under AddressSanitizer the sanitizer owns malloc; only operator new is
// counted there.
#pragma once

#include <cstddef>

namespace arith::test_support {

struct allocation_counts {
    unsigned new_calls;    // operator new, every form
    unsigned malloc_calls; // malloc, calloc, realloc, the aligned forms
    // The first allocations of either kind, in order: block and size.
    static constexpr std::size_t kept = 8;
    const void* blocks[kept];
    std::size_t sizes[kept];
};

// True where malloc itself is counted.
bool malloc_is_counted();

void start_counting();
void stop_counting();
// Counts since start_counting; copies, so that reading them allocates nothing.
allocation_counts counted_allocations();

} // namespace arith::test_support
