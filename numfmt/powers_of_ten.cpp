#include "numfmt/powers_of_ten.hpp"

#include <array>
#include <iterator>

#include "base/bit_layout.hpp"
#include "realops/ordinary_product.hpp"

namespace arith {

namespace {

// Each entry: the power, then significand and sign/exponent of the nearest
// extended value.

// 10^1 .. 10^27, each exact: 5^27 is below 2^64. The octal places and the
// scaling powers take theirs from here.
constexpr power_of_ten exact[] = {
    {1, {0xA000000000000000, 0x4002}},  {2, {0xC800000000000000, 0x4005}},
    {3, {0xFA00000000000000, 0x4008}},  {4, {0x9C40000000000000, 0x400C}},
    {5, {0xC350000000000000, 0x400F}},  {6, {0xF424000000000000, 0x4012}},
    {7, {0x9896800000000000, 0x4016}},  {8, {0xBEBC200000000000, 0x4019}},
    {9, {0xEE6B280000000000, 0x401C}},  {10, {0x9502F90000000000, 0x4020}},
    {11, {0xBA43B74000000000, 0x4023}}, {12, {0xE8D4A51000000000, 0x4026}},
    {13, {0x9184E72A00000000, 0x402A}}, {14, {0xB5E620F480000000, 0x402D}},
    {15, {0xE35FA931A0000000, 0x4030}}, {16, {0x8E1BC9BF04000000, 0x4034}},
    {17, {0xB1A2BC2EC5000000, 0x4037}}, {18, {0xDE0B6B3A76400000, 0x403A}},
    {19, {0x8AC7230489E80000, 0x403E}}, {20, {0xAD78EBC5AC620000, 0x4041}},
    {21, {0xD8D726B7177A8000, 0x4044}}, {22, {0x878678326EAC9000, 0x4048}},
    {23, {0xA968163F0A57B400, 0x404B}}, {24, {0xD3C21BCECCEDA100, 0x404E}},
    {25, {0x84595161401484A0, 0x4052}}, {26, {0xA56FA5B99019A5C8, 0x4055}},
    {27, {0xCECB8F27F4200F3A, 0x4058}},
};

constexpr power_of_ten upward[] = {
    // Place 0: 10^1 .. 10^7.
    exact[0],
    exact[1],
    exact[2],
    exact[3],
    exact[4],
    exact[5],
    exact[6],
    // Place 1: 10^8 .. 10^56.
    exact[7],
    exact[15],
    exact[23],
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

// The factors of the scaling powers above 10^27, largest first.
constexpr power_of_ten large_factors[] = {
    {206, {0x9F79A169BD203E41, 0x42AB}},
    {108, {0xDA01EE641A708DEA, 0x4165}},
    {55, {0xD0CF4B50CFE20766, 0x40B5}},
};

// One factor of a greedy product: taken when it still fits into what is
// left of the power.
constexpr extended take_factor(extended product, const power_of_ten& factor, std::size_t& rest) {
    const auto power = static_cast<std::size_t>(factor.power);
    if (power > rest) {
        return product;
    }
    rest -= power;
    return ordinary_product(product, factor.value);
}

// The greedy products: 10^206, 10^108, 10^55, then 10^27 down to 10^1, each
// taken once when it still fits. Every one is an ordinary product (normal
// operands, a result near 10^0 to 10^399), for which the inline form gives
// the value of extended_multiply and can be worked out at compile time.
constexpr std::array<extended, scaling_power_count> make_scaling_powers() {
    std::array<extended, scaling_power_count> products{};
    for (std::size_t m = 0; m < scaling_power_count; ++m) {
        extended product{extended_layout::integer_bit,
                         extended_layout::pack(false, extended_layout::bias)};
        std::size_t rest = m;
        for (const power_of_ten& factor : large_factors) {
            product = take_factor(product, factor, rest);
        }
        for (std::size_t index = std::size(exact); index-- > 0;) {
            product = take_factor(product, exact[index], rest);
        }
        products[m] = product;
    }
    return products;
}

constexpr std::array<extended, scaling_power_count> scaling = make_scaling_powers();

} // namespace

std::span<const power_of_ten> octal_upward_powers() {
    return upward;
}
std::span<const power_of_ten> octal_downward_powers() {
    return downward;
}
std::span<const extended> scaling_powers() {
    return scaling;
}

extended nearest_one_tenth() {
    return downward[0].value;
}

} // namespace arith
