// What becomes of a finished workbook: the .xlsx backend writes it into the
// export folder and opens it with the desktop's default program (where the
// user sees the sheet and saves it where they like); the recording backend
// keeps it for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/services.hpp"
#include "platform/sheet/workbook.hpp"

namespace sheet {

class Backend {
 public:
  virtual ~Backend() = default;
  // Whether a workbook could be shown at all; asked when an export starts.
  // The .xlsx backend creates the export folder when missing and tries to
  // write into it.
  virtual bool Prepare() = 0;
  // Writes the workbook and shows it; false when it cannot be written or
  // opened.
  virtual bool Show(const Workbook& book) = 0;
};

// The export folder: $XDG_CACHE_HOME/qrv-export (an absolute
// XDG_CACHE_HOME only), else ~/.cache/qrv-export.
std::string DefaultExportFolder();

// Writes `book` as an .xlsx file at `path` (replacing a file there). On
// failure nothing is left at `path` and `error` says why.
bool WriteXlsx(const Workbook& book, const std::string& path, std::string& error);

class XlsxBackend : public Backend {
 public:
  // `ui` opens the written file (Services::OpenDocument).
  XlsxBackend(forms::Services& ui, std::string folder);

  // Creates the folder (mode 0700, parents too) when missing; true when it is
  // a folder that a file can be created in.
  bool Prepare() override;
  // Writes "<folder>/<sheet name>.xlsx" (mode 0600, a file of that name is
  // replaced) and opens it.
  bool Show(const Workbook& book) override;

  const std::string& Folder() const { return folder_; }
  // The file the last Show wrote; why the last Prepare or Show failed.
  const std::string& LastPath() const { return lastPath_; }
  const std::string& LastError() const { return lastError_; }

 private:
  forms::Services& ui_;
  std::string folder_;
  std::string lastPath_;
  std::string lastError_;
};

// Keeps every shown workbook with the path the .xlsx backend would have
// written; the answers of Prepare and Show can be set.
class RecordingBackend : public Backend {
 public:
  bool Prepare() override;
  bool Show(const Workbook& book) override;

  std::string folder = "/export";
  bool prepareResult = true;
  bool showResult = true;
  int prepareCount = 0;
  std::vector<Workbook> shown;
  std::vector<std::string> paths;
};

}  // namespace sheet
