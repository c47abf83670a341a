// A folder the user typed, made ready to write into, with the user's leave.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/services.hpp"

// True when `folder` (an absolute path) is a folder, or was missing and has
// been made (every missing parent too) after the question
// "指定フォルダが存在しません。" CR LF "フォルダを作成します。" CR LF
// "よろしいですか？" was answered Yes. False after a message: a file of that
// name ("ファイルが存在します。" CR LF "フォルダを指定してください。"), the
// question answered No ("フォルダを指定してください。"), or a folder that
// could not be made ("フォルダの作成に失敗しました。"; what was made of the
// path before the failure is removed again).
// `made`, when given, receives the folders this call made, the outermost
// first (none when the folder was there): a caller whose run then fails
// hands them to Fnc_RemoveMadeFolders.
bool Fnc_FolderOrMakeIt(forms::Services& ui, const std::string& folder, std::vector<std::string>* made = nullptr);

// Fnc_FolderOrMakeIt in two steps, for a caller with more questions to ask
// before it writes anything. The first asks: true when `folder` is a folder
// (`make` false) or is missing and the user answered Yes to making it
// (`make` true); false after the same messages. It makes nothing, so a run
// the user cancels at a later question leaves nothing behind.
bool Fnc_AskFolderOrMakeIt(forms::Services& ui, const std::string& folder, bool& make);
// The second makes the folder the user agreed to (every missing parent too),
// once the caller's questions are answered: false after "フォルダの作成に失敗
// しました。", with what it made of the path removed again. `made` as above.
bool Fnc_MakeAskedFolder(forms::Services& ui, const std::string& folder, std::vector<std::string>* made = nullptr);

// Takes back the folders a failed run made (as Fnc_FolderOrMakeIt lists
// them), the innermost first, each only while it is empty: whatever is in
// one stays, with the folders that hold it. True when all are gone.
bool Fnc_RemoveMadeFolders(const std::vector<std::string>& made);
