/*
 * Turns a postal code into address candidates and an address into two lines. Candidates come
 * either from the conversion list of an input method or from a helper program, which is started as
 * a process and exchanges text through a file under the program folder. Both sources empty their
 * results first and report a count that matches the list. The prefecture pick then takes one
 * candidate from such a list, and the split works on a single address.
 */
#include "apps/customer/address_lookup.hpp"

#include <chrono>
#include <exception>

#include "apps/customer/address_program.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/fileutil/fileutil.hpp"
#include "common/instance/instance.hpp"
#include "common/records/fixed_text.hpp"
#include "common/startup/data_paths.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/files/file_handle.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/services.hpp"
#include "platform/os/process.hpp"
#include "platform/postal/input_method.hpp"

namespace kulmeth {

namespace {

// The 47 prefectures are split by the length of their names, 44 with three characters and 3 with
// four, so that each list can be compared with a prefix of fixed length.
const char* const kPrefectures3[] = {
    "愛知県", "青森県", "秋田県", "石川県", "茨城県", "岩手県", "愛媛県", "大分県", "大阪府", "岡山県", "沖縄県",
    "香川県", "岐阜県", "京都府", "熊本県", "群馬県", "高知県", "埼玉県", "佐賀県", "滋賀県", "静岡県", "島根県",
    "千葉県", "東京都", "徳島県", "栃木県", "鳥取県", "富山県", "長崎県", "長野県", "奈良県", "新潟県", "兵庫県",
    "広島県", "福井県", "福岡県", "福島県", "北海道", "三重県", "宮城県", "宮崎県", "山形県", "山口県", "山梨県"};
const char* const kPrefectures4[] = {"鹿児島県", "神奈川県", "和歌山県"};

// Compares whole characters, not bytes. For "神奈川県横浜市" the first three, "神奈川", match nothing, but
// the first four, "神奈川県", do.
bool BeginsWithPrefecture(const std::string& candidate) {
  const std::string three = forms::CharMid(candidate, 0, 3);
  for (const char* p : kPrefectures3) {
    if (three == p) return true;
  }
  const std::string four = forms::CharMid(candidate, 0, 4);
  for (const char* p : kPrefectures4) {
    if (four == p) return true;
  }
  return false;
}

// How often the wait looks whether the address program has ended.
constexpr uint32_t kWaitStepMs = 50;

}  // namespace

// An empty conversion list is a success with count 0; false means that the conversion itself
// failed. A failure halfway drops the candidates already added.
bool Fnc_GetImeAddressCandidates(postal::InputMethod& ime, const std::string& postalCode,
                                 std::vector<std::string>& candidates, int32_t& count) {
  count = 0;
  candidates.clear();
  try {
    std::vector<std::string> list;
    if (!ime.ConversionList(postalCode, list)) return false;
    for (const std::string& c : list) candidates.push_back(Fnc_CutNullTrim(c, 1));
    count = static_cast<int32_t>(candidates.size());
    return true;
  } catch (const std::exception&) {
    count = 0;
    candidates.clear();
    return false;
  }
}

// A file that is not there counts as deleted, so callers need not look first.
bool Fnc_DeleteFileIfExists(const std::string& path) {
  bool isFile = false;
  if (!Fnc_CheckFolderExists(path, isFile)) return true;
  int16_t err = 0;
  return files::DeleteFile(path, err);
}

bool Fnc_ExchangeHelperFile(const std::string& programFolder, bool write, std::string& text, std::string& relPath) {
  relPath = address_program::ExchangeRelativePath();
  const std::string folder = Fnc_JoinPath(programFolder, address_program::kExchangeFolder);
  int32_t made = 0;
  if (!Fnc_MakeFolderPath(folder, made)) return false;
  const std::string path = Fnc_JoinPath(folder, address_program::kExchangeFile);
  std::string bytes;
  if (write) {
    // The old file is deleted because writing starts at byte 1 and does not shorten a file: 7 new
    // bytes over 40 old ones would leave 33 old ones behind. The text is converted first, so one
    // that cannot be converted leaves the old file alone.
    if (!cp932::FromUtf8(text, bytes) || !Fnc_DeleteFileIfExists(path)) return false;
  }
  int16_t fileNo = 0;
  int16_t err = 0;
  if (!Fnc_OpenBinaryFile(path, fileNo, fileio::kRangeHigh, fileio::kAccessReadWrite, fileio::kLockShared, err)) {
    return false;
  }
  bool ok = true;
  if (write) {
    ok = bytes.empty() || fileio::PutBytes(fileNo, 1, bytes.data(), bytes.size(), err);
  } else {
    uint64_t length = 0;
    ok = fileio::FileLength(fileNo, length, err);
    if (ok) {
      bytes.assign(static_cast<std::size_t>(length), '\0');
      ok = length == 0 || fileio::GetBytes(fileNo, 1, bytes.data(), bytes.size(), err);
    }
    if (ok) text = DecodeCp932Lenient(bytes);
  }
  // The file number is given back after a failed transfer too. The separate error variable keeps
  // the close apart from the result returned.
  int16_t closeErr = 0;
  Fnc_CloseFileNo(fileNo, closeErr);
  return ok;
}

std::string Fnc_GetHelperProgramPath(const std::string& programFolder) {
  return Fnc_JoinPath(programFolder, address_program::kProgramName);
}

bool Fnc_GetHelperCheckToken(const std::string& programFolder, std::string& token) {
  return address_program::CheckTextForCall(programFolder, token);
}

bool Fnc_GetHelperAddressCandidates(forms::Services& ui, const std::string& postalCode,
                                    std::vector<std::string>& candidates, int32_t& count) {
  count = 0;
  candidates.clear();
  const std::string program = ui.ProgramFolder();
  std::string text = postalCode;
  std::string relPath;
  Fnc_ExchangeHelperFile(program, true, text, relPath);
  std::string token;
  if (!Fnc_GetHelperCheckToken(program, token)) return false;
  int32_t pid = 0;
  const std::vector<std::string> arguments = {address_program::kFileArgument + relPath,
                                              address_program::kCharsetArgument,
                                              address_program::kCheckArgument + token};
  if (!os::StartProcess(Fnc_GetHelperProgramPath(program), arguments, pid, program)) return false;
  using Clock = std::chrono::steady_clock;
  // The steady clock keeps the limit right even if the system time is changed during the wait.
  const Clock::time_point deadline =
      Clock::now() + std::chrono::seconds(address_program::TimeoutSeconds(program));
  // Waits in steps of 50 ms and lets the windows work in between, without taking input. A limit of
  // 5 seconds would mean about 100 steps. At the deadline the process is ended, so it does not run
  // on after the lookup has given up.
  while (!Fnc_WaitProcess(pid, kWaitStepMs)) {
    if (Clock::now() >= deadline) {
      os::EndProcess(pid);
      return false;
    }
    ui.DoEventsWithoutInput();
  }
  text.clear();
  if (!Fnc_ExchangeHelperFile(program, false, text, relPath)) return false;
  text = Fnc_CutNullTrim(text, 3);
  // An empty answer is still a success, with count 0. The helper gives one candidate at most.
  if (!text.empty()) {
    candidates.push_back(text);
    count = 1;
  }
  return true;
}

// The first match in list order wins. The result is true even without a match, so callers must
// look at whether the address is empty.
bool Fnc_PickPrefectureCandidate(int32_t count, const std::vector<std::string>& candidates, std::string& address) {
  address.clear();
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(candidates.size()); ++i) {
    if (BeginsWithPrefecture(candidates[static_cast<std::size_t>(i)])) {
      address = candidates[static_cast<std::size_t>(i)];
      break;
    }
  }
  return true;
}

// The marks are tried in this order, and the first one found decides, even if another stands
// further right. "神奈川県横浜市西区高島" is cut after 市, giving "神奈川県横浜市" and "西区高島"; 区 decides only without
// 郡 and 市, as in "東京都千代田区丸の内". Within the address the last occurrence of the mark counts.
bool Fnc_SplitAddressLines(const std::string& address, std::string& line1, std::string& line2) {
  for (const char* mark : {"郡", "市", "区"}) {
    const std::size_t p = address.rfind(mark);
    if (p == std::string::npos) continue;
    const std::size_t end = p + std::string_view(mark).size();
    line1 = address.substr(0, end);
    line2 = address.substr(end);
    return true;
  }
  line1 = address;
  return true;
}

}  // namespace kulmeth
