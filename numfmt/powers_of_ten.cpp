#include "numfmt/powers_of_ten.hpp"

#include <array>

#include "base/bit_layout.hpp"
#include "realops/ordinary_product.hpp"

namespace arith {

namespace {

// Each entry: the power, then significand and sign/exponent of the nearest
// extended value. Up to 10^27 the values are exact.
constexpr power_of_ten upward[] = {
    // Place 0: 10^1 .. 10^7.
    {1, {0xA000000000000000, 0x4002}},
    {2, {0xC800000000000000, 0x4005}},
    {3, {0xFA00000000000000, 0x4008}},
    {4, {0x9C40000000000000, 0x400C}},
    {5, {0xC350000000000000, 0x400F}},
    {6, {0xF424000000000000, 0x4012}},
    {7, {0x9896800000000000, 0x4016}},
    // Place 1: 10^8 .. 10^56.
    {8, {0xBEBC200000000000, 0x4019}},
    {16, {0x8E1BC9BF04000000, 0x4034}},
    {24, {0xD3C21BCECCEDA100, 0x404E}},
    {32, {0x9DC5ADA82B70B59E, 0x4069}},
    {40, {0xEB194F8E1AE525FD, 0x4083}},
    {48, {0xAF298D050E4395D7, 0x409E}},
    {56, {0x82818F1281ED44A0, 0x40B9}},
    // Place 2: 10^64 .. 10^320.
    {64, {0xC2781F49FFCFA6D5, 0x40D3}},
    {128, {0x93BA47C980E98CE0, 0x41A8}},
    {192, {0xE070F78D3927556B, 0x427C}},
    {256, {0xAA7EEBFB9DF9DE8E, 0x4351}},
    {320, {0x81842F29F2CCE376, 0x4426}},
};

constexpr power_of_ten downward[] = {
    // Place 0: 10^-1 .. 10^-7.
    {-1, {0xCCCCCCCCCCCCCCCD, 0x3FFB}},
    {-2, {0xA3D70A3D70A3D70A, 0x3FF8}},
    {-3, {0x83126E978D4FDF3B, 0x3FF5}},
    {-4, {0xD1B71758E219652C, 0x3FF1}},
    {-5, {0xA7C5AC471B478423, 0x3FEE}},
    {-6, {0x8637BD05AF6C69B6, 0x3FEB}},
    {-7, {0xD6BF94D5E57A42BC, 0x3FE7}},
    // Place 1: 10^-8 .. 10^-56.
    {-8, {0xABCC77118461CEFD, 0x3FE4}},
    {-16, {0xE69594BEC44DE15B, 0x3FC9}},
    {-24, {0x9ABE14CD44753B53, 0x3FAF}},
    {-32, {0xCFB11EAD453994BA, 0x3F94}},
    {-40, {0x8B61313BBABCE2C6, 0x3F7A}},
    {-48, {0xBB127C53B17EC159, 0x3F5F}},
    {-56, {0xFB158592BE068D2F, 0x3F44}},
    // Place 2: 10^-64 .. 10^-256.
    {-64, {0xA87FEA27A539E9A5, 0x3F2A}},
    {-128, {0xDDD0467C64BCE4A1, 0x3E55}},
    {-192, {0x91FF83775423CC06, 0x3D81}},
    {-256, {0xC0314325637A193A, 0x3CAC}},
};

constexpr power_of_ten greedy[] = {
    {206, {0x9F79A169BD203E41, 0x42AB}}, {108, {0xDA01EE641A708DEA, 0x4165}},
    {55, {0xD0CF4B50CFE20766, 0x40B5}},  {27, {0xCECB8F27F4200F3A, 0x4058}},
    {26, {0xA56FA5B99019A5C8, 0x4055}},  {25, {0x84595161401484A0, 0x4052}},
    {24, {0xD3C21BCECCEDA100, 0x404E}},  {23, {0xA968163F0A57B400, 0x404B}},
    {22, {0x878678326EAC9000, 0x4048}},  {21, {0xD8D726B7177A8000, 0x4044}},
    {20, {0xAD78EBC5AC620000, 0x4041}},  {19, {0x8AC7230489E80000, 0x403E}},
    {18, {0xDE0B6B3A76400000, 0x403A}},  {17, {0xB1A2BC2EC5000000, 0x4037}},
    {16, {0x8E1BC9BF04000000, 0x4034}},  {15, {0xE35FA931A0000000, 0x4030}},
    {14, {0xB5E620F480000000, 0x402D}},  {13, {0x9184E72A00000000, 0x402A}},
    {12, {0xE8D4A51000000000, 0x4026}},  {11, {0xBA43B74000000000, 0x4023}},
    {10, {0x9502F90000000000, 0x4020}},  {9, {0xEE6B280000000000, 0x401C}},
    {8, {0xBEBC200000000000, 0x4019}},   {7, {0x9896800000000000, 0x4016}},
    {6, {0xF424000000000000, 0x4012}},   {5, {0xC350000000000000, 0x400F}},
    {4, {0x9C40000000000000, 0x400C}},   {3, {0xFA00000000000000, 0x4008}},
    {2, {0xC800000000000000, 0x4005}},   {1, {0xA000000000000000, 0x4002}},
};

// The greedy products. Every one is an ordinary product (normal operands, a
// result near 10^0 to 10^399), for which the inline form gives the value of
// extended_multiply and can be worked out at compile time.
constexpr std::array<extended, scaling_power_count> make_scaling_powers() {
    std::array<extended, scaling_power_count> products{};
    for (std::size_t m = 0; m < scaling_power_count; ++m) {
        extended product{extended_layout::integer_bit,
                         extended_layout::pack(false, extended_layout::bias)};
        std::size_t rest = m;
        for (const power_of_ten& entry : greedy) {
            const auto power = static_cast<std::size_t>(entry.power);
            if (power <= rest) {
                product = ordinary_product(product, entry.value);
                rest -= power;
            }
        }
        products[m] = product;
    }
    return products;
}

constexpr std::array<extended, scaling_power_count> scaling = make_scaling_powers();

// 0.30102999566398119521 lies 0.42 of a unit above this value, so it is the
// nearest; log10(2) itself lies 0.56 above it and would round one unit up
// (...F799). Over every binary exponent of a double and its subnormals the
// two give the same rounded decimal exponent estimate.
constexpr extended log10_of_2{0x9A209A84FBCFF798, 0x3FFD};

} // namespace

bool octal_place_power(int place, int digit, bool reciprocal, extended& out) {
    if (place < 0 || digit < 1 || digit > static_cast<int>(octal_digits_per_place)) {
        return false;
    }
    const std::span<const power_of_ten> table = reciprocal ? std::span<const power_of_ten>{downward}
                                                           : std::span<const power_of_ten>{upward};
    const std::int64_t index =
        std::int64_t{place} * static_cast<std::int64_t>(octal_digits_per_place) + (digit - 1);
    if (index >= static_cast<std::int64_t>(table.size())) {
        return false;
    }
    out = table[static_cast<std::size_t>(index)].value;
    return true;
}

std::span<const power_of_ten> octal_upward_powers() {
    return upward;
}
std::span<const power_of_ten> octal_downward_powers() {
    return downward;
}
std::span<const power_of_ten> greedy_power_table() {
    return greedy;
}
std::span<const extended> scaling_powers() {
    return scaling;
}

extended nearest_one_tenth() {
    return downward[0].value;
}
extended nearest_log10_of_2() {
    return log10_of_2;
}

} // namespace arith
