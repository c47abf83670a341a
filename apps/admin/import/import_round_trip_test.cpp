// The round trip of a ledger through the spreadsheet and back: the ledger
// exported with every item in the order of their codes, the cells written as
// a CSV file, imported into an emptied ledger and exported again give the
// same cells, with the customer export (Brennick) and the product export
// (Gaspoll).
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/admin/import/import_screen.hpp"
#include "apps/export/brennick/main_form.hpp"
#include "apps/export/gaspoll/main_form.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/kanri2_defaults.hpp"
#include "common/records/currency.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/forms/user.hpp"
#include "platform/sheet/backend.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace morvane {

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

// A cell as the CSV file spells it: a number in its shortest exact form, a
// text quoted when it holds a comma, a quote or spaces at its ends.
std::string CsvField(const sheet::Cell& cell) {
  if (cell.type == sheet::CellType::Number) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, cell.number).ptr;
    return std::string(buffer, end);
  }
  const std::string& text = cell.text;
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

class RoundTrip : public ::testing::Test {
 protected:
  RoundTrip() {
    std::ofstream(ledgers_.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    ui_.SetProgramFolder(ledgers_.Folder().Root().string());
    env_.backend = &recording_;
    env_.clock = [] { return XlsTime{2024, 2, 29, 10, 30, 0}; };
    Fnc_WriteKanri2Default();
    FKeyTable = Fnc_GetBlankFKeyTable();
    Fnc_SetDefaultFKeyTable(FKeyTable);
  }

  // Every cell of the sheet an export of `count` records with the export
  // program's main form `Form` writes.
  template <class Form>
  std::vector<std::vector<sheet::Cell>> Export(const std::string& noun, int count, int columns) {
    Fnc_CloseAllFiles();
    {
      Form form(ui_, env_);
      form.Show();
      ui_.ExpectMsgBox("該当する" + noun + "が " + std::to_string(count) + " 件検索されました。\r\n出力を実行しますか？",
                       MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
      const std::string program = noun == "得意先" ? "Brennick" : "Gaspoll";
      ui_.ExpectMessage("出力が終了しました。\r\n出力ファイル：/export/" + program + "20240229103000.xlsx",
                        MsgKind::Information);
      User(form).Press(forms::vbKeyF4);
      ui_.Verify();
      form.Discard();
    }
    Fnc_CloseAllFiles();
    std::vector<std::vector<sheet::Cell>> cells;
    if (recording_.shown.empty()) return cells;
    const sheet::Workbook& book = recording_.shown.back();
    EXPECT_EQ(book.UsedRange().row2, count + 1);
    EXPECT_EQ(book.UsedRange().col2, columns);
    for (int r = 1; r <= count + 1; ++r) {
      cells.emplace_back();
      for (int c = 1; c <= columns; ++c) cells.back().push_back(book.CellAt(r, c));
    }
    return cells;
  }

  // The cells as a CSV file, its caption row included.
  std::string WriteCsv(const std::vector<std::vector<sheet::Cell>>& cells) {
    const fs::path path = ledgers_.Folder().Root() / "ledger.csv";
    std::ofstream out(path, std::ios::binary);
    for (const auto& row : cells) {
      std::string line;
      for (std::size_t c = 0; c < row.size(); ++c) line += (c == 0 ? "" : ",") + CsvField(row[c]);
      out << cp932::Encode(line) << "\r\n";
    }
    return path.string();
  }

  // Imports the file into the emptied ledger of the kind, skipping its
  // caption row.
  void Import(int32_t kind, const std::string& file) {
    SFrm_Sub13 form(ui_);
    form.Show();
    form.Combo1.SetListIndex(kind);
    form.Text1.SetText(file);
    form.Check1.SetValue(forms::vbChecked);
    form.Check3.SetValue(forms::vbChecked);
    ui_.ExpectMsgBox(std::string(kind == SFrm_Sub13::kProducts ? "商品" : "得意先") +
                         "データを取り込みます。\r\nよろしいですか？",
                     MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
    ui_.ExpectMessage("データを取り込みました。");
    User(form).Press(forms::vbKeyF7);
    ui_.Verify();
    form.Discard();
  }

  fixture::Ledgers ledgers_;
  testui::ScriptedUi ui_;
  sheet::RecordingBackend recording_;
  XlsLedgerEnv env_;
};

TEST_F(RoundTrip, CustomersComeBackToTheSameCells) {
  const auto add = [&](const std::string& number, const std::function<void(Typ_Tokui&, Typ_Tokui2&)>& set) {
    Typ_Tokui t = Fnc_GetBlankTokui();
    Typ_Tokui2 t2 = Fnc_GetBlankTokui2();
    t.TokuisakiNo.Set(number);
    t2.Shimebi = 31;
    t2.SeikyuBi = 31;
    set(t, t2);
    ledgers_.AddCustomer(t, t2);
  };
  add("0001", [](Typ_Tokui& t, Typ_Tokui2& c) {
    t.SyaName.Set("山田商事, 本社");
    t.TenName.Set("本店");
    t.TenCode.Set("ABC");
    t.BunruiCode.Set("12");
    t.DenpyouKubun.Set("01");
    t.TorihikisakiCode.Set("123456");
    c.DenpyouSyurui = 1;
    c.YuubinNo.Set("100-0001");
    c.Address[0].Set("東京都千代田区");
    c.Address[1].Set("千代田1-1 3F");
    c.Denwa[0].Set("03-1111-2222");
    c.Denwa[1].Set("03-1111-3333");
    c.Fax.Set("03-1111-4444");
    c.SeikyusyoName.Set("山田商事 \"経理\" 御中");
    c.Shimebi = 20;
    c.SeikyuTsuki = 2;
    c.SeikyuBi = 10;
    c.SyouhizeiUmu = 1;
    c.SyouhizeiRitsu = Currency::FromRaw(8 * 10000);
    c.SeikyusyoKingaku = 1;
    c.SeikyusyoHikae = 1;
    c.Bikou[0].Set("午前着");
    c.Bikou[1].Set("要連絡");
  });
  add("0002", [](Typ_Tokui& t, Typ_Tokui2& c) {
    t.SyaName.Set("丸山商店");
    c.SeikyuTsuki = 1;
    c.SyouhizeiRitsu = Currency::FromRaw(10 * 10000);
  });
  add("0010", [](Typ_Tokui& t, Typ_Tokui2&) { t.TenName.Set("駅前店"); });

  const auto first = Export<brennick::SFrm_Main>("得意先", 3, 22);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[1][1].text, "山田商事, 本社");
  Import(SFrm_Sub13::kCustomers, WriteCsv(first));
  EXPECT_EQ(Export<brennick::SFrm_Main>("得意先", 3, 22), first);
}

TEST_F(RoundTrip, ProductsComeBackToTheSameCells) {
  const auto add = [&](const std::string& number, const std::string& name, const std::function<void(Typ_Goods&)>& set) {
    // Every text field set, as the product screen stores them.
    Typ_Goods g = Fnc_GetBlankGoods();
    g.SyouhinNo.Set(number);
    g.Hinmei.Set(name);
    for (auto* field : {&g.SyouhinCode1, &g.SyouhinCode2}) field->Set("");
    g.Kikaku.Set("");
    g.Iro.Set("");
    g.Size.Set("");
    g.Tani.Set("");
    set(g);
    ledgers_.AddProduct(g);
  };
  add("00012", "消しゴム", [](Typ_Goods& g) {
    g.Kikaku.Set("3.5\"FD, 10枚");
    g.SyouhinCode1.Set("4901234567894");
    g.SyouhinCode2.Set("A-1");
    g.Iro.Set("白");
    g.Irisu = 125;
    g.Size.Set("M");
    g.Tani.Set("個");
    g.GenTanka = Currency::FromRaw(12345 * 10000LL);
    g.BaiTanka = Currency::FromRaw(120 * 10000LL);
  });
  add("00013", "ボールペン黒", [](Typ_Goods& g) { g.GenTanka = Currency::FromRaw(-500 * 10000LL); });
  add("9", "ノート", [](Typ_Goods& g) { g.Irisu = 3; });

  const auto first = Export<gaspoll::SFrm_Main>("商品", 3, 11);
  ASSERT_EQ(first.size(), 4u);
  Import(SFrm_Sub13::kProducts, WriteCsv(first));
  EXPECT_EQ(Export<gaspoll::SFrm_Main>("商品", 3, 11), first);
}

}  // namespace

}  // namespace morvane
