// The name an infinity or NaN is written under, worked out from the fields
// of its pattern one by one, for the tests that check the conversion's
// marker texts and the fields made of them.
#pragma once

#include <cstdint>

#include "base/build.hpp"

namespace arith::test_support {

// For a double pattern whose exponent is all ones: "INF" for an infinity
// (no fraction), "IND" for the quiet NaN without payload (the top fraction
// bit alone; where the build asks for it, only the negative one, the value
// the processor makes), "NAN" for every other NaN.
inline const char* marker_name(std::uint64_t bits, const build_description& build) {
    const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFull;
    const bool negative = (bits >> 63) != 0;
    if (fraction == 0) {
        return "INF";
    }
    if (fraction == 0x0008000000000000ull && (negative || !build.ind_needs_sign)) {
        return "IND";
    }
    return "NAN";
}

// The same for a single pattern, widened: the sign and the fraction move to
// the double's places.
inline const char* marker_name_of_single(std::uint32_t bits, const build_description& build) {
    const std::uint64_t sign = static_cast<std::uint64_t>(bits >> 31) << 63;
    const std::uint64_t fraction = static_cast<std::uint64_t>(bits & 0x7FFFFFu) << 29;
    return marker_name(sign | 0x7FF0000000000000ull | fraction, build);
}

} // namespace arith::test_support
