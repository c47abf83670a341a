// The slip on the slip-entry screen, in memory: the header and its nine line
// rows twice, as stored (index 0, the slip as it was read from the slip
// files) and as being edited (index 1, what the boxes show and every field
// edit changes), with the record number of the slip that was recalled. One
// object serves the form, the field editing, the save and the delete.
//
//   slipentry::SlipSettings settings;        // read once at start-up
//   slipentry::SlipBuffers slip(settings);
//   slip.Fnc_ClearDenpyouBuff();              // a new slip on screen
//   slip.DHeadBuff[slipentry::kWorking].SyaName.Set("丸山商事");
#pragma once

#include <cstdint>

#include "common/records/kanri.hpp"
#include "common/records/slip.hpp"

namespace tavrel {

namespace slipentry {

// Index of the two copies in DHeadBuff and DMeisaiBuff.
inline constexpr int kStored = 0;
inline constexpr int kWorking = 1;
// Line rows of a slip.
inline constexpr int kLineRows = 9;

// The management-ledger settings that the slip-entry form reads once at
// start-up and the slip routines act on. Blank (every option off, no item
// required) until the form fills them.
struct SlipSettings {
  // Record 1: the input mode of each slip item 0-50 (kanri_company).
  Typ_Kanri InputSetting = Fnc_GetBlankKanri();
  // Record 24: the entry options (kanri_option).
  Typ_Kanri OptionSetting = Fnc_GetBlankKanri();
};

class SlipBuffers {
 public:
  // The settings live as long as the buffers; the form owns both.
  explicit SlipBuffers(const SlipSettings& settings) : settings_(settings) {}
  SlipBuffers(const SlipBuffers&) = delete;
  SlipBuffers& operator=(const SlipBuffers&) = delete;

  const SlipSettings& Settings() const { return settings_; }

  Typ_DHead DHeadBuff[2] = {};
  Typ_DMeisai DMeisaiBuff[2][kLineRows] = {};
  // DHEAD record number of the slip on screen; 0 for a new slip. The recall
  // sets it, a successful save and delete set it, the new-slip command
  // clears it.
  int32_t LoadDHeadRecNo = 0;

  // Both copies of the header and of the nine lines become blank records;
  // then, when option 56 is on, the working header's order date is today
  // (dates::Today()) as "YYYYMMDD", and the delivery date follows it as
  // Fnc_PresetDeliveryDate sets it. The stored copy keeps blank dates.
  // LoadDHeadRecNo is the caller's.
  bool Fnc_ClearDenpyouBuff();

  // True while the working delivery date is the one the program preset from
  // the order date: a changed order date carries it along. A delivery date
  // the user typed, or one a recalled slip holds, stands (false).
  bool DeliveryPreset = false;

  // With option 57 on: the working delivery date := the working order date
  // plus option 58 days (blank when the order date is no date), and
  // DeliveryPreset := true. With it off nothing changes and false comes back.
  bool Fnc_PresetDeliveryDate();

  // Whether the slip on screen holds anything the stored slip does not, as a
  // save would store it: a header field or a line that differs. Texts count
  // by what they hold (cut at the first NUL, trimmed), so a field written
  // back unchanged is no change; lines are compared as the save compacts
  // them (rows with input, in their order, whatever their line numbers).
  bool WorkingDiffers() const;
  // The lines alone, compared the same way.
  bool LinesDiffer() const;

 private:
  const SlipSettings& settings_;
};

// Byte-for-byte copies of a header and of a line.
Typ_DHead Fnc_CopyDHeadRecord(const Typ_DHead& head);
Typ_DMeisai Fnc_CopyDMeisaiRecord(const Typ_DMeisai& line);

// hasInput = the line holds anything a user typed or a lookup filled: a line
// number, product record number, quantity, price or amount other than 0, or
// a text field that is not blank (cut at its first NUL and trimmed). The
// deleted mark does not count. A line copied from a stored line keeps its
// GyouNo, so it has input even when every box of its row was emptied.
bool Fnc_CheckMeisaiInput(const Typ_DMeisai& line, bool& hasInput);

}  // namespace slipentry

}  // namespace tavrel
