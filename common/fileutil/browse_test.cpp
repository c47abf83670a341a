/*
 * Drives the folder dialog through a scripted user interface, once choosing and once cancelling.
 */
#include "common/fileutil/browse.hpp"

#include <gtest/gtest.h>

#include "testing/ui/scripted_ui.hpp"

namespace {

TEST(BrowseForFolder, OpensOnAnExistingFolderAndKeepsThePathWhenCancelled) {
  testui::ScriptedUi ui;
  forms::Form owner(ui, "Owner");

  ui.ExpectBrowseForFolder("/chosen/folder");
  // The surrounding spaces must be trimmed before the folder test and before the dialog sees the
  // path.
  std::string path = " /tmp ";
  EXPECT_TRUE(Fnc_BrowseForFolder(owner, path));
  EXPECT_EQ(ui.LastBrowseStart(), "/tmp");
  EXPECT_EQ(path, "/chosen/folder");

  ui.ExpectBrowseForFolder(std::nullopt);
  path = "/no/such/folder";
  EXPECT_FALSE(Fnc_BrowseForFolder(owner, path));
  EXPECT_EQ(ui.LastBrowseStart(), "");  // no preselection
  EXPECT_EQ(path, "/no/such/folder");
  ui.Verify();
}

}  // namespace
