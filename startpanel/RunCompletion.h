#pragma once
// What the run box offers while a path is typed into it, as the platform's
// Run dialog does: the entries of the folder named so far.
#include <string>
#include <vector>

#include "startpanel/StartMenuFolders.h"

// Every entry (hidden ones left out) of the folder that the typed text names
// up to its last "\" or "/", as that text up to the separator + the entry's
// name, sorted without case. Nothing while no separator has been typed or
// the folder cannot be listed. A command line that begins with a quote
// keeps it: the entries begin with it too.
std::vector<std::wstring> RunBoxCompletions(IFolderReader& reader, const std::wstring& typed);
