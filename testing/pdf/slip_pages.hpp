// Turnaround slips of known fields for tests that print them for real, and
// the check of a printed page: the 11 x 5 inch slip form with each field in
// the grid cell the layout tests check for it (10 columns and 6 lines per
// inch), within a millimetre.
//
//   const int32_t recNo = testpdf::AddSlip(ledgers, 0, "1", "20250303");
//   ... printed with the print settings of a fresh installation ...
//   testpdf::ExpectSlipPage(pdf.pages[0], 0, "20250303");
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/ledgers/ledgers.hpp"
#include "testing/pdf/pdf_reader.hpp"

namespace testpdf {

// A slip of `type` (0 type 1, 1 type 2) with own number `ownNo`, ordered on
// `orderDate` ("YYYYMMDD"): company ヤマダ, and lines whose names, quantities,
// selling amounts and first cost price the check looks for.
int32_t AddSlip(fixture::Ledgers& ledgers, int type, const std::string& ownNo, const std::string& orderDate);

// The page of a slip of `type` added above, printed with the margins of a
// fresh installation (top 2 mm for type 1, none for type 2; no offsets).
void ExpectSlipPage(const Page& page, int type, const std::string& orderDate);
// A PDF file of such slips of `type`, one page each, ordered on `orderDates`.
void ExpectSlipFile(const std::string& file, int type, const std::vector<std::string>& orderDates);

// The printed mark of a stored slip's header.
int PrintMark(int32_t recNo);

}  // namespace testpdf
