// The layout image "レイアウトイメージ": the whole sheet of the invoice
// printer at full size, its printable area, the ruled lines and every printed
// item filled with sample data, as an invoice or as its copy. Everything is
// measured on the invoice printer, so the positions match the printout. It
// reads the layout files as they are stored when it opens and writes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "apps/invoice/print/mdl_print.hpp"
#include "common/records/invoice_layout.hpp"
#include "platform/forms/forms.hpp"

namespace seplin {

class SFrm_PrintImage : public forms::Form {
 public:
  explicit SFrm_PrintImage(forms::Services& ui);

  forms::ControlArray<forms::CommandButton> Command1;  // 0 戻る, 1 切替
  forms::PictureBox Picture2;  // the viewport
  forms::PictureBox Image1;    // the sheet, inside the viewport
  forms::VScrollBar VScroll1;
  forms::HScrollBar HScroll1;

  // Background of the sheet outside the printable area.
  static constexpr forms::OleColor kSheetColor = 0x00C0FFC0;
  // Colour of the items.
  static constexpr forms::OleColor kItemColor = 0xFF0000;
  static constexpr int kViewportWidth = 12075;
  static constexpr int kViewportHeight = 7545;

  bool InvoiceView() const { return invoiceView_; }
  float PixelRatio() const { return ratio_; }
  float OffsetX() const { return offsetX_; }
  float OffsetY() const { return offsetY_; }

  bool Fnc_SetFKeyDisp();
  // The ruled lines of the stored layout.
  bool Fnc_PatintKeisen();
  // One ruled line between grid points: on screen its width in pixels is
  // width / ratio + 1 (halves to even), always solid, not raised by its width.
  bool Fnc_PicLineApointColor(float x1, float y1, float x2, float y2, int16_t width, int16_t style, int16_t kind,
                              int32_t color);
  // The items of the current view with their sample texts.
  bool Fnc_PicPrintData();
  // A text at a grid column and row, character by character, each advanced
  // by the printer's width of the character before it.
  bool Fnc_PicString(float x, float y, const std::string& text, float fontSize);

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Command1_Click(int index);
  void Redraw();
  void FillPrintableArea();
  void SetSlotFont(const Typ_SeikyuItem& item);
  void ShowAt();

  bool invoiceView_ = true;
  float ratio_ = 1;
  float offsetX_ = 0;
  float offsetY_ = 0;
  float printWidth_ = 0;
  float printHeight_ = 0;
  float row_ = 0, col_ = 0, left_ = 0, top_ = 0;
};

}  // namespace seplin
