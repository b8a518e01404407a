/*
 * Splits typed lines into items, mostly through a console on fakes: read_input_line takes keys up
 * to Enter, then each next_input_item call takes one item from the kept line. One test calls
 * find_input_item directly, for the position it returns along with the text.
 */
#include "services/console/input_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/console/console_rig.h"

namespace services {
namespace {

struct ItemCase {
  std::string typed;
  std::vector<std::string> items;  // successive next_input_item values
};

class InputItems : public ::testing::TestWithParam<ItemCase> {};

TEST_P(InputItems, AreTakenLeftToRightByTheBlankQuoteAndCommaRules) {
  const ItemCase& c = GetParam();
  ConsoleRig rig;
  rig.keyboard.type(c.typed + "\r");
  rig.console.read_input_line("", false, false);
  // Asking past the end of the line gives empty items, as the last "" after "A B,C" shows.
  for (const std::string& item : c.items) {
    EXPECT_EQ(rig.console.next_input_item().bytes(), item) << "typed [" << c.typed << "]";
  }
}

// A quote counts only at the start of an item: "AB"CD gives AB and then CD, while AB"CD" keeps its
// quotes. A quote left open takes in the rest of the line, commas included.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputItems,
    ::testing::Values(ItemCase{"", {"", ""}}, ItemCase{"     ", {""}},
                      ItemCase{"  SURVEY", {"SURVEY"}}, ItemCase{"SURVEY  ", {"SURVEY  "}},
                      ItemCase{"a b", {"a b"}}, ItemCase{"survey", {"survey"}},
                      ItemCase{"A B,C", {"A B", "C", ""}}, ItemCase{"A ,  C ", {"A ", "C ", ""}},
                      ItemCase{",X", {"", "X"}}, ItemCase{"a,,b", {"a", "", "b"}},
                      ItemCase{"\"A,B\" , C", {"A,B", "C"}}, ItemCase{" \"Q R\"", {"Q R", ""}},
                      ItemCase{"\"OPEN ,X", {"OPEN ,X", ""}}, ItemCase{"\"\"", {""}},
                      ItemCase{"\"AB\"CD", {"AB", "CD"}}, ItemCase{"AB\"CD\"", {"AB\"CD\""}},
                      ItemCase{"x\"", {"x\""}}));

TEST(InputItems, TabAndLineFeedCountAsLeadingBlanks) {
  const InputItem item = find_input_item("\t\n X\tY,Z", 0);
  EXPECT_EQ(item.text, "X\tY");
  // Z is at index 7, just after the comma that ends the item.
  EXPECT_EQ(item.next_position, 7u);
}

TEST(InputItems, LineIsKeptUntilTheNextPromptedInput) {
  ConsoleRig rig;
  rig.keyboard.type("a,b\rc\r");
  rig.console.read_input_line("", false, false);
  EXPECT_EQ(rig.console.next_input_item().bytes(), "a");
  rig.console.print_text("output between");
  EXPECT_EQ(rig.console.next_input_item().bytes(), "b");
  rig.console.read_input_line("", false, false);
  EXPECT_EQ(rig.console.next_input_item().bytes(), "c");
}

TEST(InputItems, FullStorageRaises14AndTheItemStaysToBeTaken) {
  ConsoleRig rig(80, {}, 8);
  rig.keyboard.type("ABCD,E\r");
  rig.console.read_input_line("", false, false);
  // Holding five of the eight bytes leaves too few for the four of "ABCD"; the pointer lets the
  // test free them before the retry.
  auto held = std::make_unique<Text>(rig.texts.make("12345"));
  EXPECT_EQ(raised_code([&] { rig.console.next_input_item(); }), 14);
  held.reset();
  EXPECT_EQ(rig.console.next_input_item().bytes(), "ABCD");
}

}  // namespace
}  // namespace services
