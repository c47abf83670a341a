// For the tests of Seplin's settings forms: a created data folder with the
// default keys, one settings form `F` on the form model with a scripted
// user, its register key, and record bytes as hex text.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "common/data/fkeys.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/user.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace invoicetest {

// `n` bytes as upper-case hex pairs separated by blanks ("00 00 48 41").
inline std::string Hex(const void* data, std::size_t n) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02X ", static_cast<const unsigned char*>(data)[i]);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

template <class F>
class SettingsFormTest : public ::testing::Test {
 protected:
  SettingsFormTest() {
    folder.CreateLedger();
    Fnc_SetDefaultFKeyTable(FKeyTable);
  }
  // Loads a new form (discarding one still loaded) with its user.
  F& Open() {
    if (form && form->IsLoaded()) form->Discard();
    form.emplace(ui);
    form->Show();
    user.emplace(*form);
    return *form;
  }
  // The register key; `message` tells how it ended.
  void Register(const char* message = "登録しました。") {
    ui.ExpectMessage(message, forms::MsgKind::Plain);
    user->Press(forms::vbKeyF7);
    ui.Verify();
  }

  fixture::DataFolder folder;
  testui::ScriptedUi ui;
  std::optional<F> form;
  std::optional<forms::User> user;
};

}  // namespace invoicetest
