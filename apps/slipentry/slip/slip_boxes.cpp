/*
 * Registers the boxes with the form under their control names and indexes, and finds an array by
 * its section.
 */
#include "apps/slipentry/slip/slip_boxes.hpp"

namespace tavrel {

namespace slipentry {

void SlipBoxes::AddTo(forms::Form& form) {
  // The names must stay in Section order, because one counter picks both the name and the array.
  const char* names[kSectionCount] = {"RText01", "HText01", "MText01", "RText02"};
  for (int s = 0; s < kSectionCount; ++s) {
    for (int i = 0; i < kBoxCount[s]; ++i) form.Add(Array(static_cast<Section>(s)), names[s], i);
  }
  form.Add(Text1, "Text1");
}

forms::ControlArray<forms::TextBox>& SlipBoxes::Array(Section section) {
  switch (section) {
    case Section::RText01: return RText01;
    case Section::HText01: return HText01;
    case Section::MText01: return MText01;
    case Section::RText02: break;
  }
  return RText02;
}

}  // namespace slipentry

}  // namespace tavrel
