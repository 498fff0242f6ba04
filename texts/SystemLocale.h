#pragma once

#include <QString>
#include <QStringView>

namespace texts {

// The system's ANSI code page comes from the locale: Linux has no code page of
// its own, so the locale's language and territory stand in for it.
constexpr int kCodePageSimplifiedChinese = 936;
constexpr int kCodePageTraditionalChinese = 950;
constexpr int kCodePageJapanese = 932;
// Every other readable locale; the program tells apart only the three above.
constexpr int kCodePageWestern = 1252;

// The locale name the user-interface language follows: LC_ALL, LC_MESSAGES or
// LANG, the first one set and not empty; an empty string when none is.
QString SystemLocaleName();

// The ANSI code page of a locale name such as "zh_TW.UTF-8"; 0 when the name is
// empty, "C", "POSIX" or not a locale name at all.
int AnsiCodePageOfLocale(QStringView localeName);

} // namespace texts
