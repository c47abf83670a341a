/*
 * Runs the product screen by giving the shared LedgerForm one constant description and a set of
 * small product-specific methods. A record travels from the ledger into GoodsBuff and from there
 * into the boxes; on saving, the box texts go to the free function Fnc_SyouhinWrite4 together with
 * GoodsBuff, LoadGoodsRecNo and Kept. Kept holds an optional amount for each of the two prices
 * beside the text on screen. Typing in a price box must drop that amount before leaving the box
 * reformats the text.
 */
#include "apps/product/main_form.hpp"

#include <cstring>
#include <optional>

#include "apps/product/product_write.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/records/domains.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/first_last.hpp"
#include "common/search/stored_records.hpp"
#include "common/search/ledger_search.hpp"
#include "lookup/syouhin_help.hpp"

namespace gorvash {

namespace {

// The values of the numeric boxes: what their fields hold and the boxes show.
using field_domain::kCost;
using field_domain::kPieces;
using field_domain::kSelling;

// The eleven boxes in two columns under the number box: 品名 .. 色 on the
// left, 入り数 .. 売単価 on the right. Each box's setting item is its index;
// 新規 clears 原単価 to "0", the clear key and the recall to "0.00". 入り数
// keeps the bytes of its domain's width, so that it shows whole every value
// the domain (and so the import) takes.
const lookup::LedgerBox kBoxes[kProductBoxCount] = {
    {"商品№(&N):", 8, 9, 0, "", nullptr, 1560, 60, 1005, "商品№を入力します。", 120, false},
    {"品名(&G):", 25, 26, 1, "", nullptr, 1560, 960, 2715, "品名を入力します。", 120, false},
    {"規格(&D):", 25, 26, 2, "", nullptr, 1560, 1410, 2715, "規格を入力します。", 120, false},
    {"商品コード1(&C):", 13, 14, 3, "", nullptr, 1560, 1860, 1485, "商品コード1を入力します。", 120, false},
    {"商品コード2(&E):", 13, 14, 4, "", nullptr, 1560, 2310, 1485, "商品コード2を入力します。", 120, false},
    {"色(&R):", 7, 8, 5, "", nullptr, 1560, 2760, 885, "色を入力します。", 120, false},
    {"入り数(&I):", kPieces.width, 8, 6, "0", nullptr, 6420, 960, 885, "入り数を入力します。", 4920, true, &kPieces},
    {"サイズ(&Z):", 5, 6, 7, "", nullptr, 6420, 1410, 690, "サイズを入力します。", 4920, false},
    {"単位(&U):", 3, 4, 8, "", nullptr, 6420, 1860, 495, "単位を入力します。", 4920, false},
    {"原単価(&P):", 11, 11, 9, "0.00", "0", 6420, 2310, 1185, "原単価を入力します。", 4920, true, &kCost},
    {"売単価(&S):", 7, 8, 10, "0", nullptr, 6420, 2760, 885, "売単価を入力します。", 4920, true, &kSelling},
};

// Positions and sizes count 15 units to a pixel: 9300 by 4605 gives a client area of 620 by 307
// pixels. The status bar starts at 4275 and is 330 high, so it ends exactly at 4605; a change of
// height has to move it too.
const lookup::LedgerFormDescription kProductForm{
    .caption = "Gorvash4",
    .clientWidth = 9300,
    .clientHeight = 4605,
    .boxes = kBoxes,
    .next = {2760, 60, 915, 330},
    .previous = {3720, 60, 915, 330},
    .list = {4680, 60, 1335, 330},
    .save = {6180, 60, 1455, 330},
    .close = {7680, 60, 1500, 330},
    .fresh = {7680, 450, 1500, 330},
    .count = {1560, 480, 2400, 255},
    .busy = {0, 1680, 9300, 540},
    .statusBar = {0, 4275, 9300, 330},
    .nextTip = "商品№順で次の商品を呼び出します。",
    .previousTip = "商品№順で前の商品を呼び出します。",
    .listTip = "商品一覧画面を開きます。",
    .countDesign = "Label2",
    .changeCodeCaption = "商品№変更(&C)...",
    .openFiles = Fnc_OpenSyouhinFiles,
    .openFailed = "商品ファイルがオープンできません。",
    .imeRecord = KanriRecGoodsIme,
    .charKindRecord = KanriRecGoodsCharKind,
    .countRecord = KanriRecGoods,
    .countIndex = kanri3::kGoodsCount,
    .numberLedger = LedgerNo::Products,
    .codeChangeLedger = CodeChangeLedger::Product,
    .search = Fnc_SearchSyouhin,
    .firstLast = Fnc_GetFirstLastSyouhin,
    .nextPrev = Fnc_GetNextPrevSyouhin,
    .askCopy = "読込商品の内容を新規データにしますか？",
    .questionDefault = forms::MsgResult::Yes,
    .upKeyConsumed = true,
    .focusNumberAfterFailedWrite = false,
    .stored = Fnc_SyouhinStored,
};

// Guards the two-way choices below, which take any index other than kCost as the selling price.
// Without it, typing a product name would drop the kept selling price.
bool IsPriceBox(int index) { return index == product_box::kCost || index == product_box::kSelling; }

}  // namespace

// DeclareForm runs in this body, when the LedgerForm base and this class's own members are already
// constructed.
SFrm_Main::SFrm_Main(forms::Services& ui) : LedgerForm(ui, kProductForm) { DeclareForm(); }

// Position i holds the text of Text1[i], the same index as the row in kBoxes.
ProductBoxTexts SFrm_Main::BoxTexts() const {
  ProductBoxTexts texts;
  for (int i = 0; i < kProductBoxCount; ++i) texts[static_cast<std::size_t>(i)] = Text1[i].Text();
  return texts;
}

// ---------------------------------------------------------------------------
// The record

bool SFrm_Main::Fnc_GoodsBuffToText() {
  const ProductBoxTexts texts = Fnc_GoodsBuffToBoxes(GoodsBuff, Kept);
  for (int i = 0; i < kProductBoxCount; ++i) SetBox(i, texts[static_cast<std::size_t>(i)]);
  return true;
}

// Replaces the buffer alone; the boxes and Kept stay as they are.
void SFrm_Main::BlankBuffers() { GoodsBuff = Fnc_GetBlankGoods(); }

void SFrm_Main::ClearReserved() {
  // The array and GoodsReservedText are separate members, so each needs its own clearing. The rest
  // of GoodsBuff is untouched.
  std::memset(GoodsBuff.GoodsReserved, 0, sizeof GoodsBuff.GoodsReserved);
  GoodsBuff.GoodsReservedText.Clear();
}

bool SFrm_Main::ReadAndShow(int32_t recNo) {
  // Reading into a local keeps GoodsBuff and the boxes unchanged when the read fails.
  Typ_Goods goods;
  if (!Fnc_ReadGoods(recNo, goods)) return false;
  GoodsBuff = goods;
  Fnc_GoodsBuffToText();
  return true;
}

void SFrm_Main::ShowListDialog() {
  SFrm_SyouhinHELP dialog(Ui());
  dialog.Show(forms::vbModal);
}

// ---------------------------------------------------------------------------
// The prices

void SFrm_Main::BoxTyped(int index) {
  // An empty optional means that no amount is kept for that price, so the old amount cannot
  // outlive the text it belonged to.
  if (IsPriceBox(index)) (index == product_box::kCost ? Kept.genTanka : Kept.baiTanka).reset();
}

void SFrm_Main::BoxLeft(int index) {
  if (IsPriceBox(index)) ReformatPrice(index);
}

void SFrm_Main::ReformatPrice(int index) {
  // A reference into Kept, so a change made to it during reformatting stays with the form.
  std::optional<Currency>& kept = index == product_box::kCost ? Kept.genTanka : Kept.baiTanka;
  std::string text = Text1[index].Text();
  // On false the box keeps its text exactly as typed.
  if (!Fnc_ReformatPrice(index == product_box::kCost, text, kept)) return;
  SetBox(index, text);
}

// ---------------------------------------------------------------------------
// Register

bool SFrm_Main::Fnc_SyouhinWrite4() {
  keyindex::SavedCount seen;
  // The qualifier is required: inside this class the bare name finds this method, which takes no
  // arguments.
  const bool saved = gorvash::Fnc_SyouhinWrite4(Ui(), BoxTexts(), LoadGoodsRecNo, GoodsBuff, Kept, &seen);
  if (saved) MENU_ChangeCode.SetEnabled(true);
  // Runs after a failed save as well, whereas the change-code menu is enabled on success alone.
  ShowSavedCount(seen);
  return saved;
}

}  // namespace gorvash
