#pragma once
// The system colours a skin sets when the shell stands in for a running
// standard shell: for the session, and in "Control Panel\Colors" so that
// programs started later and the next session see them too.
#include "settings/SkinScheme.h"

void ApplySkinSystemColors(const TSkinScheme& scheme);
