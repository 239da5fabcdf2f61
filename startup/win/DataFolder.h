#pragma once
// Whether the shell can keep its files beside itself, asked before it ends
// the standard shell: without a writable data folder it could neither log
// nor save a setting, and the session would be left half started.
#include <string>

// True when a configuration file can be replaced in folder (a temporary file
// beside configFile can be created) and an existing log can be written.
bool DataFolderWritable(const std::wstring& configFile, const std::wstring& logFile);

// Tells the user that the folder cannot be written to and that the standard
// shell stays; when no standard shell runs (the shell was the session's), it
// is started so that the session is not left without one.
void RefuseUnwritableDataFolder(const std::wstring& folder);
