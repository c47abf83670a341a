// What becomes of a finished workbook: the .xlsx backend writes it into the
// export folder and opens it with the desktop's default program (where the
// user sees the sheet and saves it where they like), or tells that the
// desktop has none; the recording backend keeps it for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/services.hpp"
#include "platform/sheet/workbook.hpp"

namespace sheet {

// The MIME type of an .xlsx workbook.
inline constexpr char kXlsxMimeType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// What the desktop did with a written workbook.
enum class Opening {
  Opened,     // handed to the desktop's program for it
  NoProgram,  // the desktop names no program for .xlsx files: not opened
  Failed,     // the desktop's opener could not be started
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Whether a workbook could be shown at all; asked when an export starts.
  // The .xlsx backend creates the export folder when missing and tries to
  // write into it.
  virtual bool Prepare() = 0;
  // Writes the workbook and shows it; false when it cannot be written.
  // After a true Show, LastPath() is the file written and LastOpening()
  // what the desktop did with it.
  virtual bool Show(const Workbook& book) = 0;

  const std::string& LastPath() const { return lastPath_; }
  Opening LastOpening() const { return lastOpening_; }

 protected:
  std::string lastPath_;
  Opening lastOpening_ = Opening::Opened;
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
  // replaced) and opens it, unless the desktop's MIME defaults name no
  // program for .xlsx files (Services::ProgramFor).
  bool Show(const Workbook& book) override;

  const std::string& Folder() const { return folder_; }
  // Why the last Prepare or Show failed, or the file was not opened.
  const std::string& LastError() const { return lastError_; }

 private:
  forms::Services& ui_;
  std::string folder_;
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
  Opening opening = Opening::Opened;  // what a true Show reports
  int prepareCount = 0;
  std::vector<Workbook> shown;
  std::vector<std::string> paths;
};

}  // namespace sheet
