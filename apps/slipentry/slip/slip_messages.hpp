// The messages of the slip save and delete.
#pragma once

namespace tavrel {

namespace slipentry::msg {

inline constexpr const char* kSaved = "登録しました。\r\n自社伝票№：";  // + the own slip number
inline constexpr const char* kSaveFailed = "登録に失敗しました。";
// Also shown when a dated own number has no date to build its prefix from.
inline constexpr const char* kRequired = "必須入力項目が入力されていません。";
inline constexpr const char* kNoLines = "明細行が入力されていません。";
// Counts only lines with input: where DenpyouSyurui is 0, six pass and seven are refused.
inline constexpr const char* kTooManyLines = "ターンアラウンド用1型では明細行数は6行まです。";
inline constexpr const char* kSerialExhausted = "自社伝票№の連番が上限に達しました。\r\n登録できません。";
inline constexpr const char* kSlipDeleted = "この伝票は削除されています。\r\n登録できません。";
inline constexpr const char* kTotalTooLong = "訂正後の合計が桁数を超えています。\r\n登録できません。";
// Replaces kSaveFailed when a stored entry mismatches before the writes, or the ledger check
// reports damage after a failed one.
inline constexpr const char* kRebuildKeys =
    "伝票検索キーが正しくありません。\r\n[検索キー再構築]で伝票検索キーを再構築してください。";
inline constexpr const char* kDeleted = "削除しました。";
inline constexpr const char* kDeleteFailed = "削除に失敗しました。";

}  // namespace slipentry::msg

}  // namespace tavrel
