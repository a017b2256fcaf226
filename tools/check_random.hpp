// The engine check's random numbers: a fixed generator in 64-bit unsigned
// arithmetic alone, so that a seed gives the same operands on every host,
// whatever its word size or byte order. Each operand has a generator of its
// own, made from the seed, the operation's stream and the operand's index:
// the operands do not depend on how the work is shared between threads.
#pragma once

#include <cstdint>

namespace arith::check {

class random_stream {
  public:
    random_stream(std::uint64_t seed, std::uint64_t stream, std::uint64_t index)
        : state_(mix(mix(seed ^ stream * golden) + index)) {}

    // The next 64 random bits: the state advanced by a fixed odd step, then
    // mixed (the finalizer of the well-known splitmix generator).
    std::uint64_t next() {
        state_ += golden;
        return mix(state_);
    }
    // From 0 to n - 1 (n from 1); the slight bias of the remainder is the
    // same on every host and harmless here.
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    bool one_in(std::uint64_t n) { return below(n) == 0; }
    std::uint32_t bits32() { return static_cast<std::uint32_t>(next() >> 32); }

  private:
    static constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ull;
    static constexpr std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

} // namespace arith::check
