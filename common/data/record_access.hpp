// Readers and writers of the suite's records under the retry protocol.
#pragma once

#include <cstdint>
#include <vector>

#include "common/records/customer.hpp"
#include "common/records/invoice_layout.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "common/records/product.hpp"
#include "common/records/search_entry.hpp"
#include "common/records/slip.hpp"

bool Fnc_ReadDHead(int32_t recordNo, Typ_DHead& head);
// A header as it is stored, whatever its delete mark; a slip's reader reads
// through common/search/slip_stored.hpp, which knows whether it is stored.
bool Fnc_ReadCustomer(int32_t recordNo, Typ_Tokui& customer, Typ_Tokui2& customer2);
bool Fnc_ReadTokui(int32_t recordNo, Typ_Tokui& customer);
bool Fnc_ReadGoods(int32_t recordNo, Typ_Goods& goods);

// The management-ledger shapes. `alternate` false reads KANRI; true the file
// of the shape: KANRI2, or SPRINT / SPRINT2 / SPRINT3 for the invoice layout.
bool Fnc_ReadKanri(int32_t recordNo, Typ_Kanri& rec, bool alternate);
bool Fnc_ReadKanriRaw(int32_t recordNo, Typ_KanriRaw& rec, bool alternate);
bool Fnc_ReadText256(int32_t recordNo, Typ_Text256& rec, bool alternate);
bool Fnc_ReadPrintOption(int32_t recordNo, Typ_PrintOption& rec, bool alternate);
bool Fnc_ReadSeikyuItem(int32_t recordNo, Typ_SeikyuItem& rec, bool alternate);
bool Fnc_ReadKeisen(int32_t recordNo, Typ_Keisen& rec, bool alternate);
bool Fnc_ReadSprintText256(int32_t recordNo, Typ_Text256& rec, bool alternate);
bool Fnc_ReadSprintKanri(int32_t recordNo, Typ_Kanri& rec, bool alternate);

// Writers lock the record (seven immediate attempts), write it with the retry
// protocol and unlock it, all through one handle. Nothing is written when the
// lock cannot be taken.
bool Fnc_WriteKanri(int32_t recordNo, const Typ_Kanri& rec, bool alternate);
bool Fnc_WriteKanriRaw(int32_t recordNo, const Typ_KanriRaw& rec, bool alternate);
bool Fnc_WriteText256(int32_t recordNo, const Typ_Text256& rec, bool alternate);
bool Fnc_WritePrintOption(int32_t recordNo, const Typ_PrintOption& rec, bool alternate);
bool Fnc_WriteSeikyuItem(int32_t recordNo, const Typ_SeikyuItem& rec, bool alternate);
bool Fnc_WriteKeisen(int32_t recordNo, const Typ_Keisen& rec, bool alternate);
bool Fnc_WriteSprintText256(int32_t recordNo, const Typ_Text256& rec, bool alternate);
bool Fnc_WriteSprintKanri(int32_t recordNo, const Typ_Kanri& rec, bool alternate);

