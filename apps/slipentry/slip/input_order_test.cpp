// The input order built from records 5 and 6, and the walk over the boxes.
#include <gtest/gtest.h>

#include <vector>

#include "testing/slipentry/slip_fields_fixture.hpp"
#include "common/records/slip_screen.hpp"

namespace tavrel {

namespace slipentry {
namespace {

std::vector<int16_t> Range(int16_t n) {
  std::vector<int16_t> out;
  for (int16_t i = 0; i < n; ++i) out.push_back(i);
  return out;
}

// The constructor only stores the default positions. A test edits MoveOrderBuff or MoveTargetBuff
// first and calls Build afterwards, because the order is derived from those bytes.
class InputOrderTest : public ::testing::Test, public SlipFieldsFixture {
 protected:
  InputOrderTest() {
    slipfield::Fnc_FillDefaultMoveOrder(fields.MoveOrderBuff);
  }
  // A failing ASSERT_TRUE leaves only Build itself; the calling test is marked as failed but runs
  // on.
  void Build() { ASSERT_TRUE(fields.Fnc_MakeInputOrder()); }
  const InputOrder& Order(Section s) { return fields.Order(s); }
};

TEST_F(InputOrderTest, DefaultPositionsGiveThePlainIndexOrderInEverySection) {
  // The first index is the column and the second the row, so column 19 of row 8 is box 20 x 8 + 19
  // = 179.
  EXPECT_EQ(fields.MeisaiColIndex[19][8], 179);
  EXPECT_EQ(fields.MeisaiColIndex[0][1], 20);
  Build();
  for (int s = 0; s < kSectionCount; ++s) {
    const InputOrder& order = Order(static_cast<Section>(s));
    const int16_t n = kBoxCount[s];
    // Seq lists box indexes by place. Next is looked up by box index instead and holds the box
    // that follows, with -1 after the last one.
    EXPECT_EQ(order.Seq, Range(n)) << s;
    for (int16_t b = 0; b < n; ++b) EXPECT_EQ(order.Next[b], b + 1 < n ? b + 1 : -1) << s << " box " << b;
  }
}

TEST_F(InputOrderTest, MovedFieldsTakeAllTheirBoxesAndTheirFlags) {
  // Each byte belongs to one field and holds that field's place: the fourth byte is 0, so D and
  // its boxes 9 to 11 lead, and A with boxes 0 to 2 moves to place 1.
  const uint8_t header1[] = {1, 2, 3, 0, 4, 5, 6};  // D欄 first
  for (int i = 0; i < 7; ++i) fields.MoveOrderBuff.KanriByte[i] = header1[i];
  fields.MoveTargetBuff.KanriByte[0] = 1;  // A欄 passed over
  // Columns 0 and 1 get places 0 and 19, and columns 2 to 19 get places 1 to 18. Each row
  // therefore runs 0, 2, 3 ... 19, 1, and box 1 leads on to box 20, the start of the next row.
  fields.MoveOrderBuff.KanriByte[50] = 0;  // line: 商品, 品名 last, then the rest
  fields.MoveOrderBuff.KanriByte[51] = 19;
  for (int i = 52; i <= 69; ++i) fields.MoveOrderBuff.KanriByte[i] = static_cast<uint8_t>(i - 51);
  Build();

  const InputOrder& r1 = Order(Section::RText01);
  EXPECT_EQ(r1.Seq, (std::vector<int16_t>{9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(r1.Next[11], 0);
  EXPECT_EQ(r1.Next[8], 12);
  EXPECT_EQ(r1.Next[17], -1);
  // SeqSkip is in walking order, so A's flags stand at places 3 to 5 behind D's boxes; Skip holds
  // the same flags by box index, at 0 to 2.
  EXPECT_EQ(r1.SeqSkip, (std::vector<int16_t>{0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  for (int16_t b : {0, 1, 2}) EXPECT_EQ(r1.Skip[b], 1);

  const InputOrder& lines = Order(Section::MText01);
  EXPECT_EQ(lines.Next[1], 20);
  EXPECT_EQ(lines.Next[0], 2);
  EXPECT_EQ(lines.Next[19], 1);
  // Column 1 is walked last, so the order ends at row 8, column 1, which is 20 x 8 + 1 = 161, and
  // not at box 179.
  EXPECT_EQ(lines.Next[161], -1);
  EXPECT_EQ(lines.Seq[20], 20);
  EXPECT_EQ(lines.Seq[39], 21);
}

// A group whose position bytes do not use each place once gets the plain
// order (with its stop flags as stored); the others follow their bytes.
TEST_F(InputOrderTest, DamagedPositionsFallBackToIndexOrderForThatGroupOnly) {
  struct Case {
    const char* what;
    int byte;
    uint8_t value;
    Section plain;
  };
  const Case cases[] = {
      {"two header fields at place 0", 27, 0, Section::HText01},
      {"a place outside the group", 80, 200, Section::RText02},
      {"a line column at place 20", 69, 20, Section::MText01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from the defaults; otherwise the damaged byte of the case before
    // would still be in the buffer.
    slipfield::Fnc_FillDefaultMoveOrder(fields.MoveOrderBuff);
    const uint8_t header1[] = {1, 2, 3, 0, 4, 5, 6};
    for (int i = 0; i < 7; ++i) fields.MoveOrderBuff.KanriByte[i] = header1[i];
    // The damaged group would otherwise not be in index order.
    const slipfield::Group& g = slipfield::kGroups[static_cast<int>(c.plain)];
    // Swapping the first two places makes sure that index order can only come from the fallback
    // and not from the bytes themselves.
    fields.MoveOrderBuff.KanriByte[g.base] = 1;
    fields.MoveOrderBuff.KanriByte[g.base + 1] = 0;
    fields.MoveOrderBuff.KanriByte[c.byte] = c.value;
    fields.MoveTargetBuff.KanriByte[g.base + 2] = 1;
    Build();
    const InputOrder& plain = Order(c.plain);
    EXPECT_EQ(plain.Seq, Range(kBoxCount[static_cast<int>(c.plain)]));
    EXPECT_EQ(plain.Next.back(), -1);
    // The intact first group still begins with D's box 9, so the damage stays within its own
    // group.
    EXPECT_EQ(Order(Section::RText01).Seq[0], 9);
    fields.MoveTargetBuff.KanriByte[g.base + 2] = 0;
  }
  // The stored flag of a field survives the fallback: 店名 in 頭書② is box 2.
  fields.MoveOrderBuff.KanriByte[25] = 0;
  // Bytes 25 and 26 now both claim place 0, which forces the fallback while the flag in byte 27 is
  // set.
  fields.MoveOrderBuff.KanriByte[26] = 0;
  fields.MoveTargetBuff.KanriByte[27] = 1;
  Build();
  EXPECT_EQ(Order(Section::HText01).Skip[2], 1);
  EXPECT_EQ(Order(Section::HText01).Next[10], -1);
}

class NavigationTest : public InputOrderTest {
 protected:
  NavigationTest() {
    // Default order; 社名, 店名 and 社・店コード passed over.
    for (int f = 26; f <= 28; ++f) fields.MoveTargetBuff.KanriByte[f] = 1;
    // The flags must be stored before this call, since the order takes its Skip values from them.
    fields.Fnc_MakeInputOrder();
  }
  int16_t Next(Section s, int16_t from, bool stopAtEmpty = false) {
    // The preset -2 is no valid answer, so a routine that succeeds without writing one can be told
    // from the -1 that means no further box.
    int16_t next = -2;
    bool ok = false;
    switch (s) {
      case Section::RText01: ok = fields.Fnc_GetNextRText01(from, next); break;
      case Section::HText01: ok = fields.Fnc_GetNextHText01(from, next, stopAtEmpty); break;
      case Section::MText01: ok = fields.Fnc_GetNextMText01(from, next, stopAtEmpty); break;
      case Section::RText02: ok = fields.Fnc_GetNextRText02(from, next); break;
    }
    EXPECT_TRUE(ok);
    return next;
  }
  // Backward counterpart of Next with the same -2 preset; going back has no stop-at-empty choice.
  int16_t Prev(Section s, int16_t from) {
    int16_t prev = -2;
    bool ok = false;
    switch (s) {
      case Section::RText01: ok = fields.Fnc_GetPrevRText01(from, prev); break;
      case Section::HText01: ok = fields.Fnc_GetPrevHText01(from, prev); break;
      case Section::MText01: ok = fields.Fnc_GetPrevMText01(from, prev); break;
      case Section::RText02: ok = fields.Fnc_GetPrevRText02(from, prev); break;
    }
    EXPECT_TRUE(ok);
    return prev;
  }
};

TEST_F(NavigationTest, EnterStopsAtUsableTargetsAndLeavesAPassedOverBoxForTheVeryNext) {
  // Boxes 1 to 3 are flagged, so Enter in box 0 goes to 4. From box 1 the very next box, 2, is
  // taken although it is flagged too.
  EXPECT_EQ(Next(Section::HText01, 0), 4);
  EXPECT_EQ(Next(Section::HText01, 1), 2) << "standing in a passed-over box";
  EXPECT_EQ(Next(Section::HText01, -1), 0);
  // The box states below add up, and they are read at each question: no new Build is needed after
  // disabling or hiding a box.
  boxes.HText01[4].SetEnabled(false);
  EXPECT_EQ(Next(Section::HText01, 0), 5);
  boxes.HText01[5].SetVisible(false);
  EXPECT_EQ(Next(Section::HText01, 0), 6);
  // From box 3 the very next box is 4, but it is disabled and 5 is hidden, so the answer is 6.
  EXPECT_EQ(Next(Section::HText01, 3), 6);
  EXPECT_EQ(Next(Section::HText01, 10), -1);
  EXPECT_EQ(Next(Section::MText01, 178), 179);
  EXPECT_EQ(Next(Section::MText01, 179), -1);
}

TEST_F(NavigationTest, UpGoesToTheUsableBoxBelowByIndex) {
  EXPECT_EQ(Prev(Section::MText01, 20), 19);
  boxes.MText01[19].SetEnabled(false);
  EXPECT_EQ(Prev(Section::MText01, 20), 18);
  EXPECT_EQ(Prev(Section::HText01, 0), -1);
  // A start one past the last index is allowed here and asks for the last usable box of the array.
  EXPECT_EQ(Prev(Section::RText02, kRText02Count), 28) << "the last usable box";
  boxes.RText01[0].SetEnabled(false);
  EXPECT_EQ(Prev(Section::RText01, 1), -1);
}

TEST_F(NavigationTest, StopAtEmptyOffersEmptyBoxesBeforeTheOrdinaryNext) {
  // With stopAtEmpty, box 1 is offered in spite of its flag because it holds no text; without it
  // the answer from box 0 is 4.
  EXPECT_EQ(Next(Section::HText01, 0, true), 1) << "社名 is empty";
  boxes.HText01[1].SetText("丸山商事");
  boxes.HText01[2].SetText("  ");
  EXPECT_EQ(Next(Section::HText01, 0, true), 2) << "spaces are empty";
  boxes.HText01[2].SetText("本店");
  boxes.HText01[3].SetText("001");
  EXPECT_EQ(Next(Section::HText01, 0, true), 4) << "the ordinary next box, empty or not";
  // Boxes 1 to 4 are now all filled, so no empty box is left before the ordinary target and 4 is
  // returned although it has text.
  boxes.HText01[4].SetText("12");
  EXPECT_EQ(Next(Section::HText01, 0, true), 4);
}

TEST_F(NavigationTest, TheWalkGoesOnToTheFollowingArrays) {
  for (forms::TextBox& box : boxes.RText01) box.SetEnabled(false);
  // The routine for a single array stops at its own end with -1; only Fnc_GetNextBox carries on
  // into the next section.
  EXPECT_EQ(Next(Section::RText01, -1), -1);
  boxes.HText01[0].SetEnabled(false);
  BoxRef found;
  ASSERT_TRUE(fields.Fnc_GetNextBox(Section::RText01, -1, false, found));
  EXPECT_EQ(found.section, Section::HText01);
  // Box 0 is disabled and 1 to 3 are flagged, which makes 4 the first target of the header.
  EXPECT_EQ(found.index, 4);
  ASSERT_TRUE(fields.Fnc_GetNextBox(Section::MText01, 179, false, found));
  EXPECT_EQ(found.section, Section::RText02);
  EXPECT_EQ(found.index, 0);
  ASSERT_TRUE(fields.Fnc_GetNextBox(Section::RText02, 28, false, found));
  EXPECT_EQ(found.index, -1) << "after the last box: the save option decides";
  ASSERT_TRUE(fields.Fnc_GetNextBox(Section::HText01, 10, false, found));
  EXPECT_EQ(found.section, Section::MText01);
  EXPECT_EQ(found.index, 0);
}

TEST_F(NavigationTest, QuestionsOutsideTheArrayAreRefused) {
  int16_t answer = 0;
  EXPECT_FALSE(fields.Fnc_GetNextHText01(11, answer, false));
  // Start -1 is accepted for the ordinary walk but refused together with stopAtEmpty.
  EXPECT_FALSE(fields.Fnc_GetNextHText01(-1, answer, true));
  EXPECT_FALSE(fields.Fnc_GetNextRText02(-2, answer));
  // Going back from 180, one past the grid, is the highest start accepted; 181 is refused.
  EXPECT_FALSE(fields.Fnc_GetPrevMText01(181, answer));
  EXPECT_TRUE(fields.Fnc_GetPrevMText01(180, answer));
  EXPECT_EQ(answer, 179);
}

}  // namespace
}  // namespace slipentry

}  // namespace tavrel
