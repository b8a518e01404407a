/*
 * Checks how a terminal's answers at start are told apart from keys the user typed before them.
 * Each case feeds its bytes one at a time until the closing reply, the one that begins with ESC [
 * ? and ends in c. If that reply does not come, the test gives up as a caller would. It then
 * compares the cursor position found, if any, and the bytes left over as type-ahead, which must
 * keep their order and lose nothing.
 */
#include "host/terminal/start_replies.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace host {
namespace {

struct RepliesCase {
  const char* name;
  std::string bytes;
  // Whether the bytes themselves hold the closing reply. When false, the test has to call give_up
  // before it reads the results.
  bool complete;
  std::optional<ReportedCursor> cursor;
  std::string type_ahead;
};

class StartRepliesCases : public testing::TestWithParam<RepliesCase> {};

TEST_P(StartRepliesCases, SortsRepliesFromTypeAhead) {
  const RepliesCase& c = GetParam();
  StartReplies replies;
  for (const char byte : c.bytes) {
    ASSERT_FALSE(replies.complete()) << "bytes after the closing reply are not to be read";
    replies.feed(static_cast<uint8_t>(byte));
  }
  EXPECT_EQ(replies.complete(), c.complete);
  if (!c.complete) {
    // Giving up must release the bytes of a sequence still open: after q ESC [ 2 ; all five bytes
    // have to come back as type-ahead.
    replies.give_up();
  }
  // Ends the test when only one side has a position, so the comparisons below read two real values
  // or are skipped.
  ASSERT_EQ(replies.cursor().has_value(), c.cursor.has_value());
  if (c.cursor) {
    EXPECT_EQ(replies.cursor()->row, c.cursor->row);
    EXPECT_EQ(replies.cursor()->column, c.cursor->column);
  }
  EXPECT_EQ(replies.type_ahead(), c.type_ahead);
}

// In the case with two reports, the first sets the cursor to row 1, column 2; the second has the
// same form but is kept as typed bytes. In the escape case, the second ESC opens the report, so
// the first is left as a key of its own.
INSTANTIATE_TEST_SUITE_P(
    Replies, StartRepliesCases,
    testing::Values(RepliesCase{"both_replies", "\x1b[5;10R\x1b[?1;2c", true, ReportedCursor{5, 10},
                                ""},
                    RepliesCase{"keys_before_and_between", "ab\x1b[12;3Rc\x1b[?62;22c", true,
                                ReportedCursor{12, 3}, "abc"},
                    RepliesCase{"arrow_typed_ahead_kept_whole", "\x1b[D\x1b[3;4R\x1bOD\x1b[?6c",
                                true, ReportedCursor{3, 4}, "\x1b[D\x1bOD"},
                    RepliesCase{"escape_typed_ahead",
                                "\x1b\x1b[1;1R\x1b"
                                "a\x1b[?1c",
                                true, ReportedCursor{1, 1},
                                "\x1b\x1b"
                                "a"},
                    RepliesCase{"no_cursor_report", "\x1b[?1;2c", true, std::nullopt, ""},
                    RepliesCase{"only_the_first_report_counts", "\x1b[1;2R\x1b[3;4R\x1b[?1c", true,
                                ReportedCursor{1, 2}, "\x1b[3;4R"},
                    RepliesCase{"malformed_report_is_type_ahead", "\x1b[;5R\x1b[7R\x1b[?1c", true,
                                std::nullopt, "\x1b[;5R\x1b[7R"},
                    RepliesCase{"attributes_reply_without_question_mark_is_not_it", "\x1b[0c",
                                false, std::nullopt, "\x1b[0c"},
                    RepliesCase{"no_answer", "xy", false, std::nullopt, "xy"},
                    RepliesCase{"cut_short", "q\x1b[2;", false, std::nullopt, "q\x1b[2;"},
                    RepliesCase{"control_byte_breaks_a_sequence", "\x1b[1\r\x1b[2;2R\x1b[?1c", true,
                                ReportedCursor{2, 2}, "\x1b[1\r"}),
    [](const testing::TestParamInfo<RepliesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host
