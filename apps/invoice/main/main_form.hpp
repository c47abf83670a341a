// Seplin's main form "Seplin4": a billing date, an issue date and a range of
// customer numbers, and the print run that prints one invoice for every
// customer with slips on that billing date, page by page on the invoice
// printer, each page a print job of its own followed by its copy when the
// customer asks for one. The run only reads the data files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/focus/print_form.hpp"
#include "platform/forms/forms.hpp"

namespace seplin {

class SFrm_Main : public PrintMainForm {
 public:
  explicit SFrm_Main(forms::Services& ui);

  forms::Frame Fram_PrintRange;
  forms::ControlArray<forms::Label> Lbl_Name;     // 0 請求日, 2 発行日, 1 得意先№
  forms::ControlArray<forms::TextBox> Txt_Range;  // 0 billing date, 1 issue date, 2-3 customer numbers
  static bool IsDateBox(int index) { return index < 2; }
  forms::Label Lbl_Wave;
  forms::TextBox Text1;  // the customer being printed

  forms::ControlArray<forms::Menu> Mnu_Tool_Sub;  // 0 layout settings, 99 printer settings
  forms::Menu MENU_H01;
  forms::Menu MENU_CalcInfo;

  // The print run (also 印刷 in the file menu and the key of function 2);
  // nothing while a run is busy.
  void Cmd_Print_Click() override;

 private:
  void Form_Load();
  void Txt_Range_KeyDown(int index, int16_t& keyCode, int16_t shift);
  void Txt_Range_KeyPress(int index, int16_t& keyAscii);
  void Txt_Range_Change(int index);
  void Txt_Range_GotFocus(int index);
  void Txt_Range_LostFocus(int index);
  // A customer number box (2, 3) zero-filled by the management ledger's
  // option, as the customer ledger's number box is.
  void PadCustomerNo(int index);

  // The run and its steps (print_run.cpp).
  enum class RunEnd { Done, BadDate, Aborted, Failed, Closed };
  RunEnd PrintRun();
  void SetUpPrinter();
  // Yields to the event loop; false when the program was closed meanwhile.
  bool Yield();
  // One customer's invoice; Done to go on with the next customer.
  RunEnd PrintCustomer(int32_t recNo, const std::string& billingDate);
  // Ends the page and prints its copy; false when either did not reach the
  // print system.
  bool EndPage();

  int32_t dateBasis_ = 0;
  int32_t taxRate_ = 0;
  int32_t taxRounding_ = 0;
  bool failed_ = false;         // a slip could not be read while printing
  std::string customerNo_;      // the customer being printed, for the failure message
  bool pageOpen_ = false;
  int64_t pageTotal_ = 0;       // Currency raw
};

// The messages of the run.
inline constexpr const char* kMsgBadBillingDate = "請求日が不正です。";
inline constexpr const char* kMsgPrintFinished = "印刷が終了しました。";
inline constexpr const char* kMsgPrintAborted = "印刷を中断しました。";
// The run stopped on a failure, with or without the customer it was printing.
std::string PrintFailureMessage(const std::string& customerNo);

}  // namespace seplin
