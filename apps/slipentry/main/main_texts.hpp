// The messages of Tavrel's window.
#pragma once

#include <string>

namespace tavrel {

inline constexpr const char* kMsgKanriOpen = "管理ファイルがオープンできません。";
inline constexpr const char* kMsgGoodsOpen = "商品ファイルがオープンできません。";
inline constexpr const char* kMsgCustomerOpen = "得意先ファイルがオープンできません。";
inline constexpr const char* kMsgSlipOpen = "伝票ファイルがオープンできません。";
inline constexpr const char* kMsgAskEnd = "プログラムを終了します。\r\nよろしいですか？";
inline constexpr const char* kMsgAskRegister = "登録します。\r\nよろしいですか？";
inline constexpr const char* kMsgNothingToDelete = "削除する伝票を呼び出して下さい。";
inline constexpr const char* kMsgNothingToPrint = "印刷する伝票を呼び出して下さい。";
inline constexpr const char* kMsgAskNewFromLoaded = "読込伝票の内容を新規データにしますか？";
inline constexpr const char* kMsgPrintSettingsUnread = "印刷設定を読み込めませんでした。";
inline constexpr const char* kMsgPrintFailed = "伝票を印刷できませんでした。";
// 印刷 of a recalled slip whose screen holds changes not yet saved.
inline constexpr const char* kMsgNotRegistered = "伝票の変更が登録されていません。\r\n登録してから印刷して下さい。";

// A typed own slip number that names no stored slip.
inline std::string NoSuchSlip(const std::string& number) {
  return "入力された自社伝票№の伝票はありません。\r\n自社伝票№：" + number;
}
// A typed customer number that names no customer (padded as it was looked up).
inline std::string NoSuchCustomer(const std::string& number) {
  return "入力された得意先№の得意先はありません。\r\n得意先№：" + number;
}
// A typed product number that names no product (padded as it was looked up).
inline std::string NoSuchProduct(const std::string& number) {
  return "入力された商品№の商品はありません。\r\n商品№：" + number;
}
// "伝票を削除します。" with the own slip number.
inline std::string AskDelete(const std::string& number) {
  return "伝票を削除します。\r\n削除する自社伝票№：" + number + "\r\nよろしいですか？";
}
// The status bar once a print wrote a PDF file.
inline std::string PdfWritten(const std::string& file) { return "PDFファイルを保存しました：" + file; }
// The print question; `type` " 1型", " 2型" or "".
inline std::string AskPrint(const std::string& type) {
  return "伝票種類：" + type + "\r\n\r\n伝票を印刷します。\r\nよろしいですか?";
}

}  // namespace tavrel
