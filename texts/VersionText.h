#pragma once

#include <QStringView>

// The program's version text; the text table puts it into the main-window titles.
inline constexpr QStringView g_VersionText = u"V12.0";
