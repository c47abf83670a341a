// The invoice date basis screen: its two rebuild warnings, and record 37.
#include <gtest/gtest.h>

#include <optional>

#include "apps/admin/settings/invoice_date.hpp"
#include "testing/admin/settings_test_support.hpp"
#include "common/data/record_access.hpp"
#include "common/records/kanri_map.hpp"

namespace morvane {

namespace {

using forms::User;

// The form's own constants are local to its source file, so the texts are repeated here and must
// be changed together with them.
constexpr const char* kFirstWarning =
    "この請求書日付設定で設定を変更した場合。\r\n[検索キー再構築]で伝票検索キーを必ず再構築してください。";
constexpr const char* kAfterWarning = "[検索キー再構築]で、伝票検索キーを必ず再構築してください。";

struct Screen {
  settings_test::Ledger ledger;
  testui::ScriptedUi ui;
  std::optional<SFrm_Sub14> form;
  void Open() {
    // Expected before Show, because the form raises this warning on its first activation.
    ui.ExpectMessage(kFirstWarning, forms::MsgKind::Warning);
    form.emplace(ui, ledger.Path());
    form->Show();
    ui.Verify();
  }
  void SetBasis(int32_t basis) {
    Typ_Kanri rec = ledger.Read(KanriRecSeikyu);
    rec.KanriLong[kanri37::kInvoiceDateBasis] = basis;
    ledger.Write(KanriRecSeikyu, rec);
  }
};

// Another program's change made while the form is open must survive the registration.
TEST(InvoiceDate, StoringKeepsTheTaxFieldsThatSeplinWroteAndCloses) {
  Screen s;
  s.Open();
  EXPECT_TRUE(s.form->Option1[0].Value());
  EXPECT_EQ(s.form->Command2[0].Caption(), "登録[F7]");
  // The invoice program stores its tax rate while the screen is open.
  Typ_Kanri meanwhile = s.ledger.Read(KanriRecSeikyu);
  // Stored after the form has loaded its copy, so writing that copy back would lose the 8.
  meanwhile.KanriLong[kanri37::kTaxRate] = 8;
  s.ledger.Write(KanriRecSeikyu, meanwhile);

  User user(*s.form);
  user.Click(s.form->Option1[1]);
  settings_test::ExpectRegistered(s.ui);
  // The reminder follows the registration dialogs, and the form closes after it.
  s.ui.ExpectMessage(kAfterWarning, forms::MsgKind::Warning);
  user.Press(forms::vbKeyF7);
  EXPECT_FALSE(s.form->IsLoaded());

  const Typ_Kanri stored = s.ledger.Read(KanriRecSeikyu);
  EXPECT_EQ(stored.KanriLong[kanri37::kTaxRate], 8);
  EXPECT_EQ(stored.KanriLong[kanri37::kTaxRounding], 1);
  EXPECT_EQ(stored.KanriLong[kanri37::kInvoiceDateBasis], 1);
}

TEST(InvoiceDate, AnUnknownBasisShowsTheOrderDateAndIsStoredAsIt) {
  Screen s;
  // 5 matches none of the three options, so the form falls back to option 0.
  s.SetBasis(5);
  s.Open();
  EXPECT_TRUE(s.form->Option1[0].Value());
  settings_test::ExpectRegistered(s.ui);
  s.ui.ExpectMessage(kAfterWarning, forms::MsgKind::Warning);
  User(*s.form).Click(s.form->Command2[0]);
  // Registering without touching an option replaces the unknown 5 with 0.
  EXPECT_EQ(s.ledger.Read(KanriRecSeikyu).KanriLong[kanri37::kInvoiceDateBasis], 0);
}

TEST(InvoiceDate, AFailedStoreKeepsTheRecordAndTheScreen) {
  for (bool lockedElsewhere : {true, false}) {
    Screen s;
    // Starting from 2 and then choosing 0 means that a write that got through would change the
    // bytes.
    s.SetBasis(2);
    s.Open();
    EXPECT_TRUE(s.form->Option1[2].Value());
    const std::vector<uint8_t> before = s.ledger.Bytes();
    User user(*s.form);
    user.Click(s.form->Option1[0]);
    std::optional<settings_test::ForeignLock> lock;
    if (lockedElsewhere) {
      lock.emplace(s.ledger.Path(), KanriRecSeikyu);
    } else {
      s.ledger.BreakReads();
    }
    settings_test::ExpectRegisterFails(s.ui);
    user.Click(s.form->Command2[0]);
    // Confirms that the failure dialogs were shown, before the form and record are checked.
    s.ui.Verify();
    EXPECT_TRUE(s.form->IsLoaded());
    EXPECT_EQ(s.ledger.Bytes(), before) << lockedElsewhere;
  }
}

TEST(InvoiceDate, BackStoresNothing) {
  Screen s;
  s.Open();
  const std::vector<uint8_t> before = s.ledger.Bytes();
  User user(*s.form);
  // Changes the selection first, so that going back has something to discard.
  user.Click(s.form->Option1[2]);
  user.Click(s.form->Command2[1]);
  EXPECT_FALSE(s.form->IsLoaded());
  EXPECT_EQ(s.ledger.Bytes(), before);
}

}  // namespace

}  // namespace morvane
