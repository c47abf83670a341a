// The billing-day counter file SCHECK.QRV: one zero 32-bit count per day from
// 2000-01-01, 37,000 days.
#pragma once

#include <cstdint>

#include "common/records/slip.hpp"

namespace morvane {

// Replaces SCHECK.QRV (its path in DataFilePath) by exactly 37,000 zero
// records; a longer file is cut to that length. Refused, leaving the file as
// it was, while another program holds it open. False on any failure.
bool Fnc_ResetSCheckFile();

}  // namespace morvane
