// The stop statement in pause mode, in-process: what the console shows
// before the reply is read, how much of the input one reply takes, and the
// state of the console unit after it.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "base/build.hpp"
#include "base/platform.hpp"
#include "conout/console_unit.hpp"
#include "conout/record.hpp"
#include "runtime/lifecycle.hpp"
#include "support/capture.hpp"

namespace arith {
namespace {

using test_support::console_capture;

const std::string prompt = "Please press <return> to continue.";

// Standard input as a string, and what the console showed when the first
// byte of it was asked for.
std::string input;
std::size_t input_taken = 0;
bool shown_recorded = false;
std::string shown_at_first_read;
const console_capture* active_capture = nullptr;

std::size_t scripted_read(void* bytes, std::size_t count) {
    if (!shown_recorded) {
        shown_recorded = true;
        shown_at_first_read = active_capture->bytes();
    }
    const std::size_t left = input.size() - input_taken;
    const std::size_t n = count < left ? count : left;
    std::memcpy(bytes, input.data() + input_taken, n);
    input_taken += n;
    return n;
}

// A console capture whose standard input holds `text`.
class PauseMode : public ::testing::TestWithParam<const build_description*> {
  protected:
    void start(const std::string& text) {
        capture_.emplace(*GetParam());
        input = text;
        input_taken = 0;
        shown_recorded = false;
        shown_at_first_read.clear();
        active_capture = &*capture_;
        calls_ = platform::calls();
        calls_.read_stdin = scripted_read;
        platform::replace_calls(calls_);
    }
    void TearDown() override {
        active_capture = nullptr;
        capture_.reset();
    }

    static void pause(const char* text = nullptr) {
        if (text == nullptr) {
            stop_or_pause(stop_mode::pause, stop_text::standard, 0, "");
        } else {
            stop_or_pause(stop_mode::pause, stop_text::supplied,
                          static_cast<std::uint16_t>(std::strlen(text)), text);
        }
    }

    static void record(const std::string& text) {
        begin_console_record();
        put_record_bytes(text.size(), text.data());
        end_record();
    }

    static void expect_between_records_owing_nothing() {
        EXPECT_EQ(console_unit->at_record_start, 1);
        EXPECT_EQ(console_unit->line_end_owed, 0);
        EXPECT_EQ(console_state, console_state_kind::after_input);
    }

    std::optional<console_capture> capture_;
    platform::host_calls calls_{};
};

TEST_P(PauseMode, ThePromptsLineEndIsWrittenBeforeTheReplyIsRead) {
    start("\n");
    record(" before");
    pause();
    EXPECT_EQ(shown_at_first_read, "before\r\nPause.\r\n" + prompt + "\r\n");
    EXPECT_EQ(capture_->bytes(), shown_at_first_read);
    expect_between_records_owing_nothing();
    // The next record starts on the line below the prompt, with no line end
    // of its own before it.
    record(" after");
    EXPECT_EQ(capture_->bytes(), "before\r\nPause.\r\n" + prompt + "\r\nafter");
}

TEST_P(PauseMode, AReplyIsOneLineUpToItsLineFeedCarriageReturnIncluded) {
    start("\r\n\r\nrest");
    pause();
    EXPECT_EQ(input_taken, 2u);
    expect_between_records_owing_nothing();
    pause("x");
    EXPECT_EQ(input_taken, 4u);
    expect_between_records_owing_nothing();
    EXPECT_EQ(capture_->bytes(), "\r\nPause.\r\n" + prompt + "\r\nx\r\n" + prompt + "\r\n");
}

TEST_P(PauseMode, ALongReplyIsTakenWholeAndNothingAfterIt) {
    start(std::string(300, 'y') + "\r\n" + "next\n");
    pause("p");
    EXPECT_EQ(input_taken, 302u);
    expect_between_records_owing_nothing();
}

TEST_P(PauseMode, TheEndOfInputCountsAsAReply) {
    for (const char* text : {"", "no line feed"}) {
        start(text);
        pause();
        pause();
        EXPECT_EQ(input_taken, std::strlen(text)) << text;
        expect_between_records_owing_nothing();
        EXPECT_EQ(capture_->bytes(), "\r\nPause.\r\n" + prompt + "\r\nPause.\r\n" + prompt + "\r\n")
            << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, PauseMode, ::testing::Values(&arithtest_build, &arithtest2_build),
                         [](const ::testing::TestParamInfo<const build_description*>& info) {
                             return std::string(info.param->name);
                         });

} // namespace
} // namespace arith
