// The folder-browse dialog of the file utilities.
#pragma once

#include <string>

#include "platform/forms/form.hpp"

// Shows the folder dialog over `owner`, opened on `path` when that folder
// exists. True with the chosen folder in `path`; false, leaving `path` as it
// was, when the user cancels.
bool Fnc_BrowseForFolder(forms::Form& owner, std::string& path);
