// Units of digest work in forked workers: each unit's digest in its place
// whatever the number of workers, a unit handed over in the middle going on
// in a new worker as if nothing had happened, and a worker that ends
// otherwise failing the whole run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

#include "exhaustive/forked_workers.hpp"

namespace arith::exhaustive {
namespace {

constexpr std::uint32_t unit_count = 7;
constexpr std::uint64_t items_per_unit = 50;

void add_item(fnv_digest& d, std::uint32_t unit, std::uint64_t item) {
    d.add(unit, 4);
    d.add(item * item + 11, 8);
}

// Each unit's digest as one uninterrupted pass makes it, in this process.
std::vector<std::uint64_t> expected_states() {
    std::vector<std::uint64_t> states;
    for (std::uint32_t u = 0; u < unit_count; ++u) {
        fnv_digest d;
        for (std::uint64_t i = 0; i < items_per_unit; ++i) {
            add_item(d, u, i);
        }
        states.push_back(d.state);
    }
    return states;
}

void plain_body(std::uint32_t unit, std::uint64_t start, fnv_digest& d) {
    for (std::uint64_t i = start; i < items_per_unit; ++i) {
        add_item(d, unit, i);
    }
}

// Unit 2 ends its process after item 5, unit 4 after every item (its last
// included), unit 6 after its first.
bool hands_over_after(std::uint32_t unit, std::uint64_t item) {
    return (unit == 2 && item == 5) || unit == 4 || (unit == 6 && item == 0);
}
constexpr std::uint64_t expected_hand_overs = 1 + items_per_unit + 1;

void handing_over_body(std::uint32_t unit, std::uint64_t start, fnv_digest& d) {
    for (std::uint64_t i = start; i < items_per_unit; ++i) {
        add_item(d, unit, i);
        if (hands_over_after(unit, i)) {
            hand_over_unit(i + 1, d);
        }
    }
}

void failing_body(std::uint32_t unit, std::uint64_t start, fnv_digest& d) {
    plain_body(unit, start, d);
    if (unit == 3) {
        ::_exit(5);
    }
}

void leaving_body(std::uint32_t unit, std::uint64_t start, fnv_digest& d) {
    plain_body(unit, start, d);
    if (unit == 5) {
        ::_exit(0);
    }
}

std::vector<std::uint64_t> run(unit_body body, unsigned workers, worker_totals& totals) {
    std::vector<std::uint64_t> states(unit_count, 0);
    totals = run_units_in_workers(unit_count, workers, body, states.data());
    return states;
}

TEST(ForkedWorkers, EachUnitsDigestInItsPlaceWhateverTheWorkers) {
    const std::vector<std::uint64_t> expected = expected_states();
    for (const unsigned workers : {1u, 2u, 3u, 7u, 20u}) {
        worker_totals totals;
        EXPECT_EQ(run(plain_body, workers, totals), expected) << workers;
        EXPECT_TRUE(totals.ok) << workers;
        EXPECT_EQ(totals.hand_overs, 0u) << workers;
    }
}

TEST(ForkedWorkers, AUnitHandedOverGoesOnInANewWorker) {
    const std::vector<std::uint64_t> expected = expected_states();
    for (const unsigned workers : {1u, 3u, 7u}) {
        worker_totals totals;
        EXPECT_EQ(run(handing_over_body, workers, totals), expected) << workers;
        EXPECT_TRUE(totals.ok) << workers;
        EXPECT_EQ(totals.hand_overs, expected_hand_overs) << workers;
    }
}

TEST(ForkedWorkers, AWorkerThatEndsOtherwiseFailsTheRun) {
    struct failure_case {
        unit_body body;
        const char* message;
    };
    const failure_case failures[] = {
        {failing_body, "a worker ended with status 5 in unit 3\n"},
        {leaving_body, "a worker ended in unit 5 without handing it over\n"},
    };
    for (const failure_case& f : failures) {
        for (const unsigned workers : {1u, 3u}) {
            worker_totals totals;
            ::testing::internal::CaptureStderr();
            (void)run(f.body, workers, totals);
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), f.message) << workers;
            EXPECT_FALSE(totals.ok) << workers;
        }
    }
}

} // namespace
} // namespace arith::exhaustive
