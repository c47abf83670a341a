// Test support: a data folder filled through the ledger fixture, scripted
// services, the default function keys and fresh dialog state.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/controls.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace lookup_test {

class DialogTest : public ::testing::Test {
 protected:
  DialogTest();
  ~DialogTest() override;

  // Shows dialog F modally; `script` drives it and must close it.
  template <class F, class... Args>
  void Open(std::function<void(F&)> script, Args&&... args) {
    F dialog(ui, std::forward<Args>(args)...);
    ui.ExpectModal<F>(dialog.Name(), script);
    dialog.Show(forms::vbModal);
    ui.Verify();
  }

  fixture::Ledgers ledgers;
  testui::ScriptedUi ui;
};

// The rows of a list and the record numbers they carry.
std::vector<std::string> Rows(const forms::ListBox& list);
std::vector<int32_t> RecNos(const forms::ListBox& list);

}  // namespace lookup_test
