// The entry tables, the input order and the next and previous box.
#include <algorithm>
#include <string>

#include "apps/slipentry/slip/slip_fields.hpp"
#include "common/records/slip_screen.hpp"

namespace tavrel {

namespace slipentry {

namespace {

// Boxes owned by each field of a group, in field order; a field's boxes are
// consecutive. 頭書② and the line grid (row 0) have one box per field.
constexpr int16_t kRText01Boxes[] = {3, 3, 3, 3, 2, 1, 3};
// These add up to the 29 boxes 0-28 of the group, and the table above to 18. GetNext refuses an
// order whose length differs from the box count, so a wrong entry here would stop all movement in
// that group.
constexpr int16_t kRText02Boxes[] = {2, 3, 2, 3, 3, 3, 5, 1, 1, 1, 1, 1, 1, 1, 1};

int16_t BoxesOf(Section section, int field) {
  switch (section) {
    case Section::RText01: return kRText01Boxes[field];
    case Section::RText02: return kRText02Boxes[field];
    default: return 1;
  }
}

// Being in range and free of duplicates is enough: `count` different values below `count` use each
// position exactly once.
bool PositionsArePermutation(const Typ_Kanri& order, const slipfield::Group& g) {
  std::vector<bool> seen(g.count, false);
  for (int i = 0; i < g.count; ++i) {
    const int q = order.KanriByte[g.base + i];
    if (q >= g.count || seen[q]) return false;
    seen[q] = true;
  }
  return true;
}

// Turns the sequence, which is listed by position, into tables indexed by box. A Seq of {2, 0, 1}
// gives Next[2] = 0, Next[0] = 1 and Next[1] = -1. Seq must hold each box from 0 to n-1 once,
// because its values are used as indexes.
void Link(InputOrder& order) {
  const int n = static_cast<int>(order.Seq.size());
  order.Skip.assign(n, 0);
  order.Next.assign(n, -1);
  for (int p = 0; p < n; ++p) {
    order.Skip[order.Seq[p]] = order.SeqSkip[p];
    order.Next[order.Seq[p]] = p + 1 < n ? order.Seq[p + 1] : int16_t{-1};
  }
}

}  // namespace

bool SlipFields::Fnc_InitEntryTables() {
  for (int k = 0; k < kLineColumns; ++k) {
    MeisaiColIndex[k][0] = static_cast<int16_t>(k);
    // Each row lies 20 boxes after the one above, so column 1 gets 1, 21, 41 and so on up to 161.
    for (int r = 1; r < kLineRows; ++r) MeisaiColIndex[k][r] = static_cast<int16_t>(MeisaiColIndex[k][r - 1] + 20);
  }
  return true;
}

// Builds the order of each section from MoveOrderBuff and MoveTargetBuff. The next-box routines
// read only the finished Orders, so a change in either buffer has no effect until this runs again.
bool SlipFields::Fnc_MakeInputOrder() {
  for (int s = 0; s < kSectionCount; ++s) {
    const Section section = static_cast<Section>(s);
    const slipfield::Group& g = slipfield::kGroups[s];
    // Field placed at each position; the plain order when the positions are
    // not each used once.
    std::vector<int> fieldAt(g.count);
    const bool stored = PositionsArePermutation(MoveOrderBuff, g);
    // The settings hold a position for each field, and this inverts them into a field for each
    // position: positions {2, 0, 1} become fields {1, 2, 0}.
    for (int i = 0; i < g.count; ++i) fieldAt[stored ? MoveOrderBuff.KanriByte[g.base + i] : i] = i;
    // First box of each field.
    std::vector<int16_t> firstBox(g.count + 1, 0);
    // Running sums with one extra entry that marks the end of the last field. For RText01 they are
    // 0, 3, 6, 9, 12, 14, 15, 18.
    for (int f = 0; f < g.count; ++f) firstBox[f + 1] = static_cast<int16_t>(firstBox[f] + BoxesOf(section, f));

    InputOrder& order = Orders[s];
    order.Seq.clear();
    order.SeqSkip.clear();
    for (int q = 0; q < g.count; ++q) {
      const int f = fieldAt[q];
      // The flag belongs to the field and not to its position, so it is read with `f`, and all
      // boxes of the field share it.
      const int16_t flag = MoveTargetBuff.KanriByte[g.base + f];
      for (int16_t b = firstBox[f]; b < firstBox[f + 1]; ++b) {
        order.Seq.push_back(b);
        order.SeqSkip.push_back(flag);
      }
    }
    // The settings describe row 0 only. Its 20 entries are repeated for the other rows with 20
    // added per row, so the cursor finishes one row before it enters the next.
    if (section == Section::MText01) {
      for (int r = 1; r < kLineRows; ++r) {
        for (int q = 0; q < kLineColumns; ++q) {
          order.Seq.push_back(static_cast<int16_t>(order.Seq[q] + kLineColumns * r));
          order.SeqSkip.push_back(order.SeqSkip[q]);
        }
      }
    }
    Link(order);
  }
  return true;
}

bool SlipFields::Usable(Section section, int16_t box) {
  const forms::TextBox& b = boxes_.Array(section)[box];
  return b.Enabled() && b.Visible();
}

namespace {
std::string TrimSpaces(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
}  // namespace

// Index -1 asks for the first box of the section and cannot be combined with `stopAtEmpty`. An
// order that was not built yet is refused through its length. True with `next` = -1 means that no
// further box is available, which is not an error.
bool SlipFields::GetNext(Section section, int16_t index, int16_t& next, bool stopAtEmpty) {
  const InputOrder& order = Order(section);
  const int n = kBoxCount[static_cast<int>(section)];
  if (index < -1 || index >= n || static_cast<int>(order.Seq.size()) != n) return false;
  if (index == -1 && stopAtEmpty) return false;
  next = -1;
  if (index == -1) {
    for (int p = 0; p < n; ++p) {
      if (order.SeqSkip[p] == 0 && Usable(section, order.Seq[p])) {
        next = order.Seq[p];
        break;
      }
    }
    return true;
  }
  // The walk visits each box at most once, so a damaged table cannot loop.
  const bool fromPassedOver = order.Skip[index] != 0;
  int16_t ordinary = -1;
  int steps = 0;
  for (int16_t b = order.Next[index]; b != -1 && steps < n; b = order.Next[b], ++steps) {
    if ((fromPassedOver || order.Skip[b] == 0) && Usable(section, b)) {
      ordinary = b;
      break;
    }
  }
  if (!stopAtEmpty) {
    next = ordinary;
    return true;
  }
  // The second walk ends at the first usable box that is empty, even a passed-over one, but never
  // goes beyond `ordinary`. If boxes 4 and 5 follow and 4 is passed over, an empty 4 is returned,
  // while a filled 4 leads on to 5.
  steps = 0;
  for (int16_t b = order.Next[index]; b != -1 && steps < n; b = order.Next[b], ++steps) {
    if (!Usable(section, b)) continue;
    if (b == ordinary || TrimSpaces(boxes_.Array(section)[b].Text()).empty()) {
      next = b;
      break;
    }
  }
  return true;
}

// Goes back by box number, not by the input order, and ignores the pass-over flags. An index equal
// to the box count is allowed and starts the search at the last box.
bool SlipFields::GetPrev(Section section, int16_t index, int16_t& prev) {
  const int n = kBoxCount[static_cast<int>(section)];
  if (index < -1 || index > n) return false;
  prev = -1;
  for (int b = index - 1; b >= 0; --b) {
    if (Usable(section, static_cast<int16_t>(b))) {
      prev = static_cast<int16_t>(b);
      break;
    }
  }
  return true;
}

bool SlipFields::Fnc_GetNextRText01(int16_t index, int16_t& nextIndex) {
  return GetNext(Section::RText01, index, nextIndex, false);
}
bool SlipFields::Fnc_GetNextHText01(int16_t index, int16_t& nextIndex, bool stopAtEmpty) {
  return GetNext(Section::HText01, index, nextIndex, stopAtEmpty);
}
bool SlipFields::Fnc_GetNextMText01(int16_t index, int16_t& nextIndex, bool stopAtEmpty) {
  return GetNext(Section::MText01, index, nextIndex, stopAtEmpty);
}
bool SlipFields::Fnc_GetNextRText02(int16_t index, int16_t& nextIndex) {
  return GetNext(Section::RText02, index, nextIndex, false);
}
bool SlipFields::Fnc_GetPrevRText01(int16_t index, int16_t& prevIndex) {
  return GetPrev(Section::RText01, index, prevIndex);
}
bool SlipFields::Fnc_GetPrevHText01(int16_t index, int16_t& prevIndex) {
  return GetPrev(Section::HText01, index, prevIndex);
}
bool SlipFields::Fnc_GetPrevMText01(int16_t index, int16_t& prevIndex) {
  return GetPrev(Section::MText01, index, prevIndex);
}
bool SlipFields::Fnc_GetPrevRText02(int16_t index, int16_t& prevIndex) {
  return GetPrev(Section::RText02, index, prevIndex);
}

// Moves on to the first available box of the following sections when the current one has none
// left. If no section has one, the call still succeeds and `found.index` is -1, so callers must
// test it before use.
bool SlipFields::Fnc_GetNextBox(Section section, int16_t index, bool stopAtEmpty, BoxRef& found) {
  int16_t next = -1;
  // Stopping at empty boxes applies only in the header and the grid, and only within the starting
  // section; later sections are entered at their first box that is not passed over.
  const bool withEmpty = stopAtEmpty && (section == Section::HText01 || section == Section::MText01);
  if (!GetNext(section, index, next, withEmpty)) return false;
  found = {section, next};
  for (int s = static_cast<int>(section) + 1; next == -1 && s < kSectionCount; ++s) {
    if (!GetNext(static_cast<Section>(s), -1, next, false)) return false;
    found = {static_cast<Section>(s), next};
  }
  return true;
}

}  // namespace slipentry

}  // namespace tavrel
