// Tavrel's order date (発注日) for the date-box table: the slip form with a
// customer whose invoices close at the month's end and are billed on the
// last day of the next month, the order date kInitialDate stored, the
// billing date following it, and the focus in the delivery date (納品日).
// Header only: the tests that use it link Tavrel's window.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "apps/slipentry/main/main_form.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/user.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/date_box_cases.hpp"

namespace tavrel_test {

// The customer of the order-date cases, once per data folder.
inline void AddDateBoxCustomer(fixture::Ledgers& ledgers) {
  Typ_Tokui t{};
  t.TokuisakiNo.Set("501");
  t.SyaName.Set("丸山商事");
  Typ_Tokui2 t2{};
  t2.Shimebi = 31;
  t2.SeikyuTsuki = 1;
  t2.SeikyuBi = 0;
  ledgers.AddCustomer(t, t2);
}

// "yyyymmdd" as "yyyy/mm/dd"; "" for blanks.
inline std::string SlashedDate(const std::string& stored) {
  if (stored.size() != 8) return {};
  return stored.substr(0, 4) + "/" + stored.substr(4, 2) + "/" + stored.substr(6, 2);
}

// The last day of the month after `date` ("yyyy/mm/dd"); "" for "".
inline std::string LastDayOfNextMonth(const std::string& date) {
  if (date.size() != 10) return {};
  using namespace std::chrono;
  const year_month next = year_month{year{std::stoi(date.substr(0, 4))}, month{static_cast<unsigned>(std::stoi(date.substr(5, 2)))}} + months{1};
  const year_month_day_last end{next / std::chrono::last};
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02u/%02u", static_cast<int>(end.year()), static_cast<unsigned>(end.month()),
                static_cast<unsigned>(end.day()));
  return text;
}

// Opens the form on `ui` as described above. `expect` and `verify` are the
// services' message checks.
inline testui::DateBoxProgram OpenOrderDate(forms::Services& ui, std::function<void(const std::string&)> expect,
                                            std::function<void()> verify) {
  auto form = std::make_shared<tavrel::Sfrm_Main>(ui);
  form->Show();
  forms::User user(*form);
  user.Focus(form->HText01[0]);
  user.Type("501");
  user.Press(forms::vbKeyReturn);
  user.Focus(form->HText01[8]);
  user.Type(testui::kInitialDate);
  user.Focus(form->HText01[9]);
  testui::DateBoxProgram p;
  p.form = form.get();
  p.box = &form->HText01[8];
  p.elsewhere = &form->HText01[10];
  tavrel::Sfrm_Main* f = form.get();
  p.stored = [f] { return SlashedDate(f->slip.DHeadBuff[tavrel::slipentry::kWorking].HacchuDate.Text(1)); };
  p.billing = [f] {
    const std::string billing = SlashedDate(f->slip.DHeadBuff[tavrel::slipentry::kWorking].SeikyuDate.Text(1));
    EXPECT_EQ(f->RText02[28].Text(), billing) << "the billing-date box shows the stored billing date";
    return billing;
  };
  p.billingOf = LastDayOfNextMonth;
  p.expectWarning = std::move(expect);
  p.verifyMessages = std::move(verify);
  // The form goes before the services' owner tears down.
  p.keep = std::shared_ptr<void>(nullptr, [form](void*) mutable {
    if (form->IsLoaded()) form->Discard();
    form.reset();
  });
  return p;
}

}  // namespace tavrel_test
