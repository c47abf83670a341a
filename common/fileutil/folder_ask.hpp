// A folder the user typed, made ready to write into, with the user's leave.
#pragma once

#include <string>

#include "platform/forms/services.hpp"

// True when `folder` (an absolute path) is a folder, or was missing and has
// been made (every missing parent too) after the question
// "指定フォルダが存在しません。" CR LF "フォルダを作成します。" CR LF
// "よろしいですか？" was answered Yes. False after a message: a file of that
// name ("ファイルが存在します。" CR LF "フォルダを指定してください。"), the
// question answered No ("フォルダを指定してください。"), or a folder that
// could not be made ("フォルダの作成に失敗しました。").
bool Fnc_FolderOrMakeIt(forms::Services& ui, const std::string& folder);
