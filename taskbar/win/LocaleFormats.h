#pragma once
// The user's locale as the clock's date-time patterns need it.
#include "taskbar/DateTimeFormat.h"

// Month and day names, AM and PM texts, separators, and the date and time
// formats translated into the pattern language.
TFormatSettings SystemFormatSettings();
