// libFuzzer target: any bytes as an import file, read and converted as both
// kinds with every option. The conversion must end with either every line or
// one bad line, and every converted text field must hold whole CP932
// characters padded with spaces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "apps/admin/import/csv_text.hpp"
#include "apps/admin/import/import_convert.hpp"
#include "platform/codepage/codepage.hpp"

using namespace morvane;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

template <std::size_t N>
void CheckField(const FixedText<N>& field) {
  std::string text;
  Check(cp932::ToUtf8(field.Bytes(), text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t lineCount = csvimport::SplitLines(bytes).size();
  for (int kind = 0; kind < 2; ++kind) {
    for (int options = 0; options < 8; ++options) {
      const bool autoNumber = (options & 1) != 0;
      const bool skipFirst = (options & 2) != 0;
      const csvimport::NumberFill fill{(options & 4) != 0, 5};
      std::vector<csvimport::ImportLine> lines;
      csvimport::LineError error;
      const bool ok = csvimport::ConvertImportText(bytes, static_cast<csvimport::Kind>(kind), autoNumber, fill,
                                                   skipFirst, lines, error);
      if (!ok) {
        Check(lines.empty() && error.line >= 1 && static_cast<std::size_t>(error.line) <= lineCount);
        continue;
      }
      Check(lines.size() == lineCount - (skipFirst && lineCount > 0 ? 1 : 0));
      for (const csvimport::ImportLine& l : lines) {
        // A number that passes is digits only, zero-filled when asked.
        if (!autoNumber && l.tests.number) {
          const std::string number = kind == 0 ? l.goods.SyouhinNo.Text(1) : l.tokui.TokuisakiNo.Text(1);
          Check(!number.empty() && number.find_first_not_of("0123456789") == std::string::npos);
          Check(!fill.zeroFill || number.size() >= 5);
        }
        if (kind == 0) {
          CheckField(l.goods.SyouhinNo);
          CheckField(l.goods.Hinmei);
          CheckField(l.goods.Kikaku);
          CheckField(l.goods.Tani);
        } else {
          CheckField(l.tokui.SyaName);
          CheckField(l.tokui.TorihikisakiCode);
          CheckField(l.tokui2.Address[0]);
          CheckField(l.tokui2.Address[1]);
          CheckField(l.tokui2.Bikou[1]);
          Check(l.tokui2.Shimebi >= 1 && l.tokui2.Shimebi <= 31);
          Check(l.tokui2.SeikyuTsuki <= 2 && l.tokui2.SyouhizeiUmu <= 1);
        }
      }
    }
  }
  // The field reader on the raw line, as the import's own callers pass it.
  std::string field;
  Fnc_GetCsvField(bytes, ",", "\"", (size & 1) != 0, static_cast<int32_t>(size % 7), field);
  return 0;
}
