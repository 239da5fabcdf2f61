#pragma once
// The single-instance guard: a named mutex "PREVINST:" + the application
// window's caption, held for the life of the process.

// Creates the mutex; true when this is the only running instance. Any error
// on creation, not only "already exists", counts as another instance.
bool CreateInstanceMutex();
// The title a running instance gives its application window once it starts.
inline constexpr wchar_t kApplicationTitle[] = L"Velmora Shell Replacement";

// Brings the running instance's window forward.
void ActivatePreviousInstance();
