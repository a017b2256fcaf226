// The context the report's last line shows: recorded at the outermost
// run-time call alone, known as recorded while that call is open and not
// after it returns, and recorded by a report raised outside any call.
// Nested scopes stand in for run-time operations that call each other.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/call_context.hpp"

namespace arith {
namespace {

struct observed {
    bool recorded;
    call_context_words words;
};

observed observe() {
    return observed{.recorded = call_context_recorded(), .words = recorded_call_context()};
}

// An operation that calls another one inside its scope, `nesting` deep, and
// notes what the innermost one sees and what the outermost sees after the
// inner ones returned.
[[gnu::noinline]] void nested_operation(int nesting, observed& innermost, observed& after_inner) {
    const call_scope scope;
    if (nesting > 1) {
        nested_operation(nesting - 1, innermost, after_inner);
        after_inner = observe();
        return;
    }
    innermost = observe();
    after_inner = innermost;
}

// The same operation entered from a function's frame, as a statement of the
// self-test is: below the frame that marked the base, which was its
// caller's sibling.
[[gnu::noinline]] void from_a_statement(int nesting, observed& innermost, observed& after_inner) {
    volatile char local = 0;
    nested_operation(nesting, innermost, after_inner);
    static_cast<void>(local);
}

// The same operation entered from a deeper frame.
[[gnu::noinline]] void from_deeper(int nesting, observed& innermost, observed& after_inner) {
    volatile char padding[256] = {};
    nested_operation(nesting, innermost, after_inner);
    static_cast<void>(padding[0]);
}

class CallContext : public ::testing::Test {
  protected:
    void SetUp() override { reset_call_context(); }
    void TearDown() override { reset_call_context(); }
};

TEST_F(CallContext, OnlyTheOutermostCallRecordsAndOnlyWhileItIsOpen) {
    // The base is marked from a frame beside the statements' own, so that
    // the operations' entries lie below it.
    mark_stack_base();
    set_calling_statement(1, 7);
    EXPECT_FALSE(call_context_recorded());

    observed once{};
    observed once_after{};
    from_a_statement(1, once, once_after);
    EXPECT_TRUE(once.recorded);
    EXPECT_EQ(once.words.sequence, 1u);
    EXPECT_EQ(once.words.statement, 7u);
    EXPECT_NE(once.words.entry_depth, 0u);
    // Returned: nothing recorded any more.
    EXPECT_FALSE(call_context_recorded());

    // Three deep: every inner call sees the outermost one's entry, also
    // after the inner ones returned.
    observed inner{};
    observed after{};
    from_a_statement(3, inner, after);
    EXPECT_TRUE(inner.recorded);
    EXPECT_TRUE(after.recorded);
    EXPECT_EQ(inner.words.entry_depth, once.words.entry_depth);
    EXPECT_EQ(after.words.entry_depth, once.words.entry_depth);
    EXPECT_FALSE(call_context_recorded());

    // A later outermost call from a deeper frame records its own entry, and
    // the statement named since.
    set_calling_statement(2, 9);
    observed deeper{};
    observed deeper_after{};
    from_deeper(2, deeper, deeper_after);
    EXPECT_TRUE(deeper.recorded);
    EXPECT_EQ(deeper.words.sequence, 2u);
    EXPECT_EQ(deeper.words.statement, 9u);
    EXPECT_GT(deeper.words.entry_depth, once.words.entry_depth + 200u);
    EXPECT_EQ(deeper_after.words.entry_depth, deeper.words.entry_depth);
    EXPECT_FALSE(call_context_recorded());
}

TEST_F(CallContext, RecordedOutsideAnyCallUntilTheReset) {
    mark_stack_base();
    set_calling_statement(1, 3);
    record_call_context();
    EXPECT_TRUE(call_context_recorded());
    EXPECT_EQ(recorded_call_context().statement, 3u);
    // A call opened and returned leaves it recorded.
    observed inner{};
    observed after{};
    nested_operation(2, inner, after);
    EXPECT_TRUE(inner.recorded);
    EXPECT_TRUE(call_context_recorded());

    reset_call_context();
    EXPECT_FALSE(call_context_recorded());
    const call_context_words words = recorded_call_context();
    EXPECT_EQ(words.sequence, 0u);
    EXPECT_EQ(words.statement, 0u);
    EXPECT_EQ(words.statement_depth, 0u);
    EXPECT_EQ(words.entry_depth, 0u);
}

} // namespace
} // namespace arith
