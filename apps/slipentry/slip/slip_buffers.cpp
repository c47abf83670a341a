#include "apps/slipentry/slip/slip_buffers.hpp"

#include <cstdio>

#include "common/dates/dates.hpp"
#include "common/records/kanri_map.hpp"

namespace tavrel {

namespace slipentry {

bool SlipBuffers::Fnc_ClearDenpyouBuff() {
  for (int copy : {kStored, kWorking}) {
    DHeadBuff[copy] = Fnc_GetBlankDHead();
    for (Typ_DMeisai& line : DMeisaiBuff[copy]) line = Fnc_GetBlankDMeisai();
  }
  if (settings_.OptionSetting.KanriByte[kanri_option::kOrderDateToday] == 1) {
    const dates::Ymd today = dates::Today();
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", today.year, today.month, today.day);
    if (!DHeadBuff[kWorking].HacchuDate.Set(text)) return false;
  }
  return true;
}

Typ_DHead Fnc_CopyDHeadRecord(const Typ_DHead& head) { return head; }
Typ_DMeisai Fnc_CopyDMeisaiRecord(const Typ_DMeisai& line) { return line; }

bool Fnc_CheckMeisaiInput(const Typ_DMeisai& line, bool& hasInput) {
  const Currency zero{};
  hasInput = line.GyouNo != 0 || line.SyouhinRecNo != 0 || line.Irisu != 0 || line.Suuryou != 0 ||
             line.Case != 0 || line.GenTanka != zero || line.GenkaKingaku != zero || line.BaiTanka != zero ||
             line.BaikaKingaku != zero || !line.Hinmei.IsBlank() || !line.Kikaku.IsBlank() ||
             !line.SyouhinCode1.IsBlank() || !line.SyouhinCode2.IsBlank() || !line.Iro.IsBlank() ||
             !line.Size.IsBlank() || !line.Tani.IsBlank() || !line.TeiseiSuuryou.IsBlank() ||
             !line.Hikiai.IsBlank() || !line.Kubun.IsBlank() || !line.TeiseiGenkaKingaku.IsBlank() ||
             !line.TeiseiBaikaKingaku.IsBlank();
  return true;
}

}  // namespace slipentry

}  // namespace tavrel
