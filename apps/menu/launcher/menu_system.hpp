// What the launcher asks of the system around it: its one copy per user, its
// command line, the user's name, whether a program runs, starting programs,
// and bringing its window back from the task bar. The real system is
// OsMenuSystem; tests put a recording one in its place.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/form.hpp"
#include "platform/os/single_instance.hpp"

namespace menu {

using Environment = std::vector<std::pair<std::string, std::string>>;

class MenuSystem {
 public:
  virtual ~MenuSystem() = default;
  // Claims the one launcher of this user (wherever it was started from); a
  // running one is asked to come to the front.
  virtual os::InstanceClaim ClaimLauncher() = 0;
  // The arguments of the command line, joined by blanks.
  virtual std::string Arguments() const = 0;
  // The user's name (Fnc_GetUserName).
  virtual std::string UserName() const = 0;
  // Whether the program at `path` runs now (it holds its single-instance claim).
  virtual bool IsProgramRunning(const std::string& path) = 0;
  // Starts a program without a shell and without waiting for it; `environment`
  // is added to the launcher's. False when it cannot be started.
  virtual bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const Environment& environment) = 0;
  // Restores the window of `form` when it is minimised.
  virtual void RestoreWindow(forms::Form& form) = 0;
  // Writes a line (UTF-8, without its end) to the launcher's standard error,
  // where a start from a terminal shows it.
  virtual void WriteError(const std::string& line) = 0;
};

class OsMenuSystem : public MenuSystem {
 public:
  // The key of the launcher's claim: one launcher per user.
  static constexpr char kLauncherKey[] = "Menu launcher";

  explicit OsMenuSystem(std::string arguments) : arguments_(std::move(arguments)) {}
  // How the view restores a window (the launcher itself knows no view).
  void SetRestoreWindow(std::function<void(forms::Form&)> restore) { restore_ = std::move(restore); }

  os::InstanceClaim ClaimLauncher() override;
  std::string Arguments() const override { return arguments_; }
  std::string UserName() const override;
  bool IsProgramRunning(const std::string& path) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const Environment& environment) override;
  void RestoreWindow(forms::Form& form) override;
  void WriteError(const std::string& line) override;

 private:
  std::string arguments_;
  std::function<void(forms::Form&)> restore_;
};

}  // namespace menu
