// The input method's conversion list, as the address lookup asks it for the
// candidates of a postal code.
//
// The input methods of Linux (IBus, Fcitx) offer no query of their
// conversion lists, so the list comes from a stand-in over the postal table:
// it answers what a Japanese input method's postal-code dictionary answers,
// the reading as typed followed by the address the code names.
#pragma once

#include <string>
#include <vector>

namespace postal {

class InputMethod {
 public:
  virtual ~InputMethod() = default;
  // The conversion candidates of `reading`, in the input method's order.
  // False when no input context could be made (`candidates` is then empty);
  // true also when there is no candidate.
  virtual bool ConversionList(const std::string& reading, std::vector<std::string>& candidates) = 0;
};

// The stand-in: the reading as typed, then its address when the table knows
// the code. Without a readable table there is no input context.
class TableInputMethod : public InputMethod {
 public:
  explicit TableInputMethod(std::string tablePath) : table_(std::move(tablePath)) {}
  bool ConversionList(const std::string& reading, std::vector<std::string>& candidates) override;

 private:
  std::string table_;
};

}  // namespace postal
