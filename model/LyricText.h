#pragma once

#include <QChar>
#include <QString>

#include <array>

// The rules of a lyric row's text as the user types it: syllables ended by
// "/", spaces around them only for the eye. Pure functions of the text.
namespace LyricText {

// Marks that end a syllable: the character before one shares its syllable.
inline constexpr std::array<char16_t, 14> kEndMarks = {u',', u';', u'.', u'!',  u'?',  u':',  u'\uFF0C',
                                                       u'\uFF1B', u'\u2019', u'\u201D', u'\u3002', u'\uFF01',
                                                       u'\uFF1F', u'\uFF1A'};
// Marks that open a syllable: the character after one shares its syllable.
inline constexpr std::array<char16_t, 2> kOpeningMarks = {u'\u201C', u'\u2018'};

bool IsLineBreak(QChar c);
bool IsEndMark(QChar c);
bool IsOpeningMark(QChar c);
// Whether a character's low byte, written as two hex digits and a space,
// takes three places: the old single-byte test, true for every character.
bool IsLowByteSingle(QChar c);

// The text without any "/" and without any space; line breaks stay.
QString RemoveSeparators(const QString& text);
// Every character its own syllable: a character followed by an end mark
// shares its syllable with the mark, an opening mark with the character
// after it, and a line break opens the syllable that follows it. The
// separators and spaces of the text are dropped first. A character made of
// two UTF-16 units stays whole.
QString AutoSeparate(const QString& text);
// The syllable a caret position of the text stands in: the count of "/"
// before the first "/" at or after it, the last ended syllable for a caret
// after the last "/", 0 for a text without "/".
int SyllableIndexAtPoint(const QString& text, int position);

} // namespace LyricText
