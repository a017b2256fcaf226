// Console records: carriage control, the deferred line end, the 128-byte
// buffer, and the write calls each build makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conout/console_unit.hpp"
#include "conout/record.hpp"
#include "support/capture.hpp"

namespace arith {
namespace {

using test_support::console_capture;
using writes = std::vector<std::string>;

// Sends one whole record. The first character of the text is carriage control: it selects the
// bytes written ahead and is not printed itself, so " first" puts out "first". The closing line
// end is left owed rather than written.
void record(const std::string& text) {
    begin_console_record();
    put_record_bytes(text.size(), text.data());
    end_record();
}

struct control_case {
    const char* name; // of the case, after its control character
    char control;
    std::string bytes;
};

class CarriageControl : public ::testing::TestWithParam<control_case> {};

TEST_P(CarriageControl, AfterOutputTheFirstCharacterSelectsTheBytesBeforeTheRecord) {
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        console_capture capture(*build);
        // This record takes the unit out of its first-record state, in which a blank or '0' can
        // give other bytes. The clear then drops its output, so that only the second record is
        // compared.
        record(" first");
        capture.clear();
        record(std::string(1, GetParam().control) + "text");
        EXPECT_EQ(capture.writes(), (writes{GetParam().bytes, "text"})) << build->name;
    }
}

// The rows for 'x' and '2' show that a character without bytes of its own is treated as a blank.
INSTANTIATE_TEST_SUITE_P(
    Table, CarriageControl,
    ::testing::Values(control_case{"Plus", '+', "\r"}, control_case{"Zero", '0', "\r\n\n"},
                      control_case{"One", '1', "\r\n\f\b \r"}, control_case{"Blank", ' ', "\r\n"},
                      control_case{"Letter", 'x', "\r\n"}, control_case{"Two", '2', "\r\n"}),
    [](const ::testing::TestParamInfo<control_case>& info) {
        // GoogleTest takes only letters, digits and underscores in a test name, hence a word in
        // place of the control character.
        return std::string(info.param.name);
    });

TEST(FirstRecord, BlankWritesNoLineEndBeforeItAndTheSecondRecordBeginsWithOne) {
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        console_capture capture(*build);
        record("    4.500");
        record("  4.5");
        EXPECT_EQ(capture.writes(), (writes{"   4.500", "\r\n", " 4.5"})) << build->name;
        EXPECT_EQ(console_state, console_state_kind::after_output);
    }
}

TEST(FirstRecord, ZeroControlDiffersBetweenTheBuilds) {
    {
        // As a first record '0' gives one line feed in arithtest, while the table above expects
        // two once there has been output. arithtest2 gives two in both states.
        console_capture capture(arithtest_build);
        record("0text");
        EXPECT_EQ(capture.writes(), (writes{"\r\n", "text"}));
    }
    {
        console_capture capture(arithtest2_build);
        record("0text");
        EXPECT_EQ(capture.writes(), (writes{"\r\n\n", "text"}));
    }
}

TEST(FirstRecord, PlusAndOneUseTheTableEvenBeforeAnyOutput) {
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        {
            console_capture capture(*build);
            record("+over");
            EXPECT_EQ(capture.writes(), (writes{"\r", "over"})) << build->name;
        }
        {
            console_capture capture(*build);
            record("1page");
            EXPECT_EQ(capture.writes(), (writes{"\r\n\f\b \r", "page"})) << build->name;
        }
    }
}

TEST(LongRecord, LeavesInPiecesOf128BytesWithCarriageControlOnce) {
    console_capture capture(arithtest_build);
    record(" x");
    capture.clear();
    std::string text(200, 'a');
    text[0] = ' ';
    // The marks sit on either side of the buffer's edge: 'b' is the last of the first 128 bytes,
    // 'c' the first of the next piece.
    text[127] = 'b';
    text[128] = 'c';
    record(text);
    ASSERT_EQ(capture.writes().size(), 3u);
    EXPECT_EQ(capture.writes()[0], "\r\n");
    // The control character takes one of the 128 places, so 127 bytes leave here and 200 - 128 =
    // 72 in the next write. Were 'c' taken for a control character, it would be missing there.
    EXPECT_EQ(capture.writes()[1], text.substr(1, 127));
    EXPECT_EQ(capture.writes()[2], text.substr(128));
    EXPECT_EQ(capture.writes()[2].size(), 72u);
    EXPECT_EQ(console_unit->line_end_owed, 1);
}

TEST(LongRecord, ExactlyOneBufferFullIsOneWriteWithoutAnEmptySecondPiece) {
    console_capture capture(arithtest_build);
    record(std::string(128, ' '));
    EXPECT_EQ(capture.writes(), (writes{std::string(127, ' ')}));
}

TEST(EmptyRecord, AfterOutputWritesOnlyTheLineEnd) {
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        console_capture capture(*build);
        record(" a");
        capture.clear();
        // No bytes are put before the end, so there is no control character to read, yet the line
        // end owed by " a" must still come out.
        begin_console_record();
        end_record();
        EXPECT_EQ(capture.writes(), (writes{"\r\n"})) << build->name;
    }
}

TEST(EmptyRecord, AsTheFirstRecordWritesNothing) {
    console_capture capture(arithtest_build);
    begin_console_record();
    end_record();
    EXPECT_TRUE(capture.writes().empty());
    // The empty record still counts although nothing was written: it leaves a line end owed.
    EXPECT_EQ(console_unit->line_end_owed, 1);
}

TEST(LineEnd, IsOwedUntilTheNextRecordOrFinishPendingLine) {
    console_capture capture(arithtest_build);
    record(" last");
    EXPECT_EQ(capture.bytes(), "last");
    EXPECT_EQ(console_unit->at_record_start, 1);
    EXPECT_EQ(console_unit->line_end_owed, 1);
    finish_pending_line();
    EXPECT_EQ(capture.writes(), (writes{"last", "\r\n"}));
    EXPECT_EQ(console_unit->line_end_owed, 0);
    EXPECT_EQ(console_unit->at_record_start, 0);
    // Nothing is pending any more.
    finish_pending_line();
    EXPECT_EQ(capture.writes().size(), 2u);
}

TEST(WriteConsoleBytes, IsOneWriteOfExactlyItsBytes) {
    console_capture capture(arithtest_build);
    write_console_bytes(5, "hello");
    // A count of zero makes no write call, so the list below holds one entry and no empty second
    // one.
    write_console_bytes(0, "");
    EXPECT_EQ(capture.writes(), (writes{"hello"}));
    EXPECT_EQ(console_unit->at_record_start, 0);
}

TEST(UnitError, SilencesCarriageControlOnlyWhereTheBuildSaysSo) {
    {
        console_capture capture(arithtest2_build);
        console_unit->io_error_category = 14;
        // Set by hand so that the check below shows the debt is dropped even though no byte goes
        // out.
        console_unit->line_end_owed = 1;
        emit_carriage_control(' ');
        EXPECT_TRUE(capture.writes().empty());
        EXPECT_EQ(console_unit->line_end_owed, 0);
    }
    {
        console_capture capture(arithtest_build);
        console_unit->io_error_category = 14;
        // Called directly, a blank writes its line end even on a fresh unit, unlike the blank
        // first record in the tests above.
        emit_carriage_control(' ');
        EXPECT_EQ(capture.writes(), (writes{"\r\n"}));
    }
}

} // namespace
} // namespace arith
