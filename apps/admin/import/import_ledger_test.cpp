// What the import stores, the ledger programs show whole: every record the
// import takes, recalled in Gorvash or Kulmeth and stored again by 登録
// without a change, leaves every data file as it was; a value its box
// cannot show whole stops the import at its line and column, nothing
// changed. One table per ledger, a cell of every numeric column (and of the
// telephone columns, whose boxes keep less than their fields) at and past
// what its box holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "apps/admin/import/import_screen.hpp"
#include "apps/customer/main_form.hpp"
#include "apps/product/main_form.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/user.hpp"
#include "testing/admin/import_program_folder.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace morvane {

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

// One cell of a line: the column, its text in the file, and what the
// ledger's box shows for it once imported (nullptr: the import refuses it).
struct Cell {
  int column;
  const char* text;
  const char* shown;
};

// A product line, every column filled (texts with blanks around them, as
// the import keeps them), and one whose every column is as its box shows it.
const std::vector<std::string> kGoodsLine = {"", "ボルト", "M6 x 20", " A1", "B-2 ", " 白", "12.5", " M", "個",
                                             "123.45", "150"};
const Cell kGoodsCells[] = {
    // 入り数: one decimal at most, within the box's 7 characters.
    {7, "12.5", "12.5"},
    {7, "9999999", "9999999"},
    {7, "-999999", "-999999"},
    {7, "99999.9", "99999.9"},
    {7, "-9999.9", "-9999.9"},
    {7, "", "0"},
    {7, "1.25", nullptr},
    {7, "12.35", nullptr},
    {7, "12345678", nullptr},
    {7, "123456.5", nullptr},
    {7, "-1000000", nullptr},
    // 原単価: rounded once, half up, to the box's 2 decimals; a value too
    // wide for the box stands behind its empty box.
    {10, "88.12499", "88.12"},
    {10, "-88.12499", "-88.12"},
    {10, "-88.125", "-88.13"},
    {10, "0.00499", "0.00"},
    {10, "999999.994", "999,999.99"},
    {10, "1234567.125", ""},
    {10, "", "0.00"},
    {10, "abc", nullptr},
    {10, "9223372036854.7758", nullptr},
    // 売単価: whole, the same way.
    {11, "199.49995", "199"},
    {11, "-199.49995", "-199"},
    {11, "199.5", "200"},
    {11, "0.00499", "0"},
    {11, "9999999.5", ""},
    {11, "", "0"},
    {11, "x", nullptr},
    {11, "922337203685477.5", nullptr},
};

// A customer line, every column filled.
const std::vector<std::string> kCustomerLine = {
    "",       "山田商事", "本店",     " ABC",        "12",       "01", "123456", "ターンアラウンド1型",
    "100-0001", "東京都千代田区 千代田1-1", "03-1111-2222", "03-1111-3333", "03-1111-4444",
    "山田商事 御中", "20", "翌月", "10", "○", "8", "売価金額", "○", "午前着 要連絡"};
const Cell kCustomerCells[] = {
    // 伝票種類: the export's codes and words; the box shows 1 or 2.
    {8, "0", "1"},
    {8, "ターンアラウンド2型", "2"},
    {8, "2", nullptr},
    {8, "0.00001", nullptr},
    // 〆日 and 請求日: a whole day, 0 and a blank cell the month's end.
    {15, "0", "31"},
    {15, "1", "1"},
    {15, "31", "31"},
    {15, "15.5", nullptr},
    {15, "32", nullptr},
    {17, "5", "5"},
    {17, "", "31"},
    {17, "-5", nullptr},
    // 請求月
    {16, "翌々月", "2"},
    {16, "0", "0"},
    {16, "2.00001", nullptr},
    {16, "3", nullptr},
    // 消費税有無, 請求書金額, 請求書控え
    {18, "1.0", "1"},
    {18, "", "0"},
    {18, "1.00001", nullptr},
    {20, "原価金額", "0"},
    {20, "1", "1"},
    {20, "2", nullptr},
    {21, "", "0"},
    {21, "○", "1"},
    {21, "×", nullptr},
    // 電話 and FAX: the 14 bytes the box keeps (blanks around kept), a
    // longer number cut there at a whole character.
    {11, "03-1234-567890", "03-1234-567890"},
    {12, " 03-1234-5678 ", "03-1234-5678"},
    {13, "電話なし", "電話なし"},
    {11, "03-1234-5678-90", "03-1234-5678-9"},
    {13, "０３－１２３４－５６７８", "０３－１２３４"},
    {12, "03-1234-567内線", "03-1234-567内"},
    // 請求消費税率: what the box's 3 characters show.
    {19, "8.5", "8.5"},
    {19, "8.50", "8.5"},
    {19, "100", "100"},
    {19, "0.5", "0.5"},
    {19, "9.9", "9.9"},
    {19, "", "0"},
    {19, "8.125", nullptr},
    {19, "12.3456", nullptr},
    {19, "12.5", nullptr},
    {19, "100.5", nullptr},
    {19, "-5", nullptr},
};

class ImportIntoLedgers : public admintest::ImportProgramFolder {
 protected:
  ImportIntoLedgers() { Fnc_CloseAllFiles(); }

  // `line` with `number` in column 1 and `cell`'s text in its column.
  static std::string Line(std::vector<std::string> line, int number, const Cell* cell) {
    line[0] = std::to_string(number);
    if (cell != nullptr) line[static_cast<std::size_t>(cell->column - 1)] = cell->text;
    std::string joined;
    for (std::size_t i = 0; i < line.size(); ++i) joined += (i ? "," : "") + line[i];
    return joined;
  }

  std::string Csv(const std::vector<std::string>& lines) {
    const fs::path path = ledgers_.Folder().Root() / "in.csv";
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << cp932::Encode(line) << "\r\n";
    return path.string();
  }

  // Runs the import of `lines` (kind `kind`, without automatic numbering)
  // and expects its end message `message` of kind `messageKind`.
  void Import(int32_t kind, const std::vector<std::string>& lines, const std::string& message,
              MsgKind messageKind = MsgKind::Plain) {
    SFrm_Sub13 form(ui_);
    form.Show();
    form.Combo1.SetListIndex(kind);
    form.Text1.SetText(Csv(lines));
    form.Check1.SetValue(forms::vbChecked);
    ui_.ExpectMsgBox(std::string(kind == SFrm_Sub13::kProducts ? "商品" : "得意先") +
                         "データを取り込みます。\r\nよろしいですか？",
                     MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
    ui_.ExpectMessage(message, messageKind);
    User(form).Press(forms::vbKeyF7);
    ui_.Verify();
    form.Discard();
    Fnc_CloseAllFiles();
  }

  // Imports `base` once per accepted cell and recalls each record in the
  // ledger program `Form`: its box shows the cell as the table says, and
  // 登録 without a change keeps every file; then each refused cell, on line
  // 2 after a good line, stops the import at its column, nothing changed.
  template <class Form>
  void Check(int32_t kind, const char* exe, const std::vector<std::string>& base, std::span<const Cell> cells,
             int (*boxOf)(int column)) {
    std::vector<std::string> lines;
    std::vector<const Cell*> accepted;
    for (const Cell& c : cells) {
      if (c.shown == nullptr) continue;
      accepted.push_back(&c);
      lines.push_back(Line(base, static_cast<int>(accepted.size()), &c));
    }
    Import(kind, lines, "データを取り込みました。");

    ui_.SetExeName(exe);
    {
      Form form(ui_);
      form.Show();
      ASSERT_TRUE(form.IsLoaded());
      User user(form);
      for (std::size_t i = 0; i < accepted.size(); ++i) {
        const Cell& c = *accepted[i];
        SCOPED_TRACE(std::to_string(c.column) + " 列目 \"" + c.text + "\"");
        forms::TextBox& number = form.Text1[0];
        user.Click(number);
        number.SetSelStart(0);
        number.SetSelLength(forms::CharCount(number.Text()));
        user.Type(std::to_string(i + 1));
        user.Press(forms::vbKeyReturn);
        int32_t loaded = 0;
        if constexpr (std::is_same_v<Form, gorvash::SFrm_Main>) {
          loaded = form.LoadGoodsRecNo;
        } else {
          loaded = form.LoadedRecNo;
        }
        ASSERT_EQ(loaded, static_cast<int32_t>(i + 1));
        EXPECT_EQ(form.Text1[boxOf(c.column)].Text(), c.shown);
        const auto before = DataFiles();
        ui_.ExpectMsgBox("登録します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes,
                         kind == SFrm_Sub13::kProducts ? MsgResult::Yes : MsgResult::None);
        ui_.ExpectMessage("登録しました。", MsgKind::Information);
        user.Press(forms::vbKeyF7);
        ui_.Verify();
        EXPECT_TRUE(DataFiles() == before);
      }
      form.Discard();
    }
    Fnc_CloseAllFiles();
    ui_.SetExeName("Morvane");

    const auto before = DataFiles();
    for (const Cell& c : cells) {
      if (c.shown != nullptr) continue;
      const std::string where = "取り込みデータの 2 行目 " + std::to_string(c.column) + " 列目が不正です。";
      SCOPED_TRACE(where + " \"" + c.text + "\"");
      Import(kind, {Line(base, 90, nullptr), Line(base, 91, &c)}, where + "\r\nデータは変更されていません。",
             MsgKind::Critical);
    }
    EXPECT_TRUE(DataFiles() == before);
  }
};

TEST_F(ImportIntoLedgers, ProductsAreStoredAsGorvashShowsAndKeepsThem) {
  Check<gorvash::SFrm_Main>(SFrm_Sub13::kProducts, "Gorvash", kGoodsLine, kGoodsCells,
                            [](int column) { return column - 1; });
}

TEST_F(ImportIntoLedgers, CustomersAreStoredAsKulmethShowsAndKeepsThem) {
  Check<kulmeth::SFrm_Main>(SFrm_Sub13::kCustomers, "Kulmeth", kCustomerLine, kCustomerCells,
                            [](int column) { return column == 8 ? 7 : column; });
}

}  // namespace

}  // namespace morvane
