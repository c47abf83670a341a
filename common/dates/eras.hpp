// The Japanese eras of the modern calendar, from 明治 on, as ICU's Japanese
// calendar (ja_JP@calendar=japanese) knows them: a new era comes with an ICU
// update and needs no change here.
#pragma once

#include <string>
#include <vector>

#include "common/dates/dates.hpp"

namespace dates {

struct Era {
  std::string name;  // "令和", ICU's era name
  std::string mark;  // "R", ICU's narrow era name; empty when that is no single letter
  Ymd start;         // the first day (Gregorian)
};

// The eras whose first day lies in 1868 or later, oldest first; an era ends
// the day before the next one begins. Read from ICU at the first call; empty
// when ICU has no Japanese calendar.
const std::vector<Era>& Eras();

}  // namespace dates
