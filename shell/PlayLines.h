#pragma once

#include "render/NvRes.h"
#include "shell/UserSettings.h"

// The play-line settings the drawing resources make their pens from, as the
// user's settings hold them.
PlayLineSettings PlayLinesOf(const UserSettings& settings);
// Makes the drawing resources' play-line pens again from the settings, whose
// refresh interval is brought into the resources' range.
void RefreshPlayLines(CNvRes& resources, UserSettings& settings);
