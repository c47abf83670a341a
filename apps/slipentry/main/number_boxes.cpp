// The two number boxes that name a ledger record, 得意先№ in the header and
// 商品№ in each line row: one set of steps for Enter and for leaving the
// box, each box described by what it links and how it looks a number up.
#include <string>

#include "apps/slipentry/main/main_texts.hpp"
#include "apps/slipentry/main/slip_editor.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/forms/keys.hpp"

namespace tavrel {

namespace slipentry {

namespace {

std::string TrimText(const std::string& text) { return std::string(text::Trim(text)); }

}  // namespace

SlipEditor::LinkedNumberBox SlipEditor::CustomerNumberBox() {
  return LinkedNumberBox{
      boxes_.HText01[kHTextTokuisakiNo],
      HText01OldText[kHTextTokuisakiNo],
      HText01SkipLostFocus,
      slip_.DHeadBuff[kWorking].TokuiRecNo,
      [this] { fields_.Fnc_PadTokuisakiNo(); },
      [this](const std::string& number, bool& found) { return LookUpCustomer(number, found); },
      [this] { return DropCustomer(); },
      [this] { return HeldCustomerNumber(); },
      NoSuchCustomer,
  };
}

SlipEditor::LinkedNumberBox SlipEditor::ProductNumberBox(int16_t row) {
  const auto index = static_cast<int16_t>(row * kLineColumns);
  Typ_DMeisai& line = slip_.DMeisaiBuff[kWorking][row];
  return LinkedNumberBox{
      boxes_.MText01[index],
      MText01OldText[row],
      MText01SkipLostFocus,
      line.SyouhinRecNo,
      [this, index] { fields_.Fnc_PadSyouhinNo(index); },
      [this, row](const std::string& number, bool& found) { return LookUpProduct(row, number, found); },
      [&line] {
        // The line keeps 品名 and every other value copied from the product.
        line.SyouhinRecNo = 0;
        return true;
      },
      [this, row] { return HeldProductNumber(row); },
      NoSuchProduct,
  };
}

bool SlipEditor::EnterNumber(const LinkedNumberBox& b, bool& onward, bool& fromEmpty) {
  onward = false;
  fromEmpty = false;
  b.pad();
  const std::string number = TrimText(b.box.Text());
  if (number.empty()) {
    if (!b.drop()) return false;
    onward = fromEmpty = true;
    return true;
  }
  if (number == TrimText(b.oldText)) {
    onward = b.linked != 0;
    return true;
  }
  bool found = false;
  if (!LookUpNumber(b, number, found)) return false;
  if (found) {
    b.skipLeave = true;
    onward = true;
  }
  return true;
}

bool SlipEditor::LeaveNumber(const LinkedNumberBox& b) {
  const std::string typed = TrimText(b.box.Text());
  if (typed == TrimText(b.oldText)) return true;
  if (typed.empty()) return b.drop();
  // Zero-filled as Enter fills it, so that Tab and a click find what Enter
  // finds.
  b.pad();
  const std::string number = TrimText(b.box.Text());
  if (number == TrimText(b.oldText)) return true;
  bool found = false;
  return LookUpNumber(b, number, found);
}

bool SlipEditor::LookUpNumber(const LinkedNumberBox& b, const std::string& number, bool& found) {
  if (!b.lookUp(number, found)) {
    RestoreNumber(b, "");
    return false;
  }
  if (!found) RestoreNumber(b, number);
  return true;
}

void SlipEditor::RestoreNumber(const LinkedNumberBox& b, const std::string& told) {
  if (!told.empty()) ui_.MsgBox(b.noSuch(told), forms::MsgKind::Warning);
  b.box.SetText(b.heldNumber());
  b.box.SetSelLength(forms::CharCount(b.box.Text()));
  b.oldText = b.box.Text();
}

}  // namespace slipentry

}  // namespace tavrel
