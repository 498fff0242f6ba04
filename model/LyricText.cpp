/*
 * Splits the text of a lyric row into syllables and finds the syllable at a caret. AutoSeparate
 * first drops the old separators through RemoveSeparators and then works on the whole characters
 * that Characters yields, so running it on its own result changes nothing.
 */
#include "model/LyricText.h"

#include <algorithm>
#include <vector>

namespace LyricText {
namespace {

const QChar kSeparator = QLatin1Char('/');
const QChar kSpace = QLatin1Char(' ');

template <std::size_t N>
bool IsOneOf(QChar c, const std::array<char16_t, N>& marks) {
    return std::find(marks.begin(), marks.end(), c.unicode()) != marks.end();
}

// The text's characters, a surrogate pair as one.
std::vector<QString> Characters(const QString& text) {
    std::vector<QString> characters;
    characters.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate without its partner becomes a character of its own.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        characters.push_back(text.mid(i, pair ? 2 : 1));
        i += pair ? 1 : 0;
    }
    return characters;
}

} // namespace

bool IsLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

bool IsEndMark(QChar c) { return IsOneOf(c, kEndMarks); }

bool IsOpeningMark(QChar c) { return IsOneOf(c, kOpeningMarks); }

bool IsLowByteSingle(QChar c) {
    return QString::asprintf("%02X ", static_cast<unsigned>(c.unicode() & 0xFFu)).size() == 3;
}

QString RemoveSeparators(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c != kSeparator && c != kSpace)
            kept += c;
    }
    return kept;
}

QString AutoSeparate(const QString& text) {
    const std::vector<QString> t = Characters(RemoveSeparators(text));
    const std::size_t n = t.size();
    // Must come before the last character is read below: for an empty text n - 1 would wrap round.
    if (n == 0)
        return {};
    QString result;
    // Three units a character are enough even for a surrogate pair with its slash or space.
    result.reserve(static_cast<qsizetype>(n) * 3);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const QChar current = t[i].front();
        // No slash goes in here, as it follows the mark in a later step: "ab," becomes "a/ b,/".
        if (IsEndMark(t[i + 1].front())) {
            result += kSpace + t[i];
        } else if (IsOpeningMark(current) && i + 2 < n) {
            result += t[i] + t[i + 1] + kSpace + kSeparator;
            // The character after the opening mark is already written, so it is stepped over.
            ++i;
        } else if (IsLineBreak(current)) {
            result += t[i];
        } else {
            result += t[i] + kSeparator;
        }
    }
    result += t[n - 1] + kSeparator;
    return result;
}

// In "a/b/" the carets 0 and 1 give 0, the carets 2 and 3 give 1, and caret 4, behind the last
// slash, gives 1 again.
int SyllableIndexAtPoint(const QString& text, int position) {
    qsizetype e = 0;
    int k = 0;
    while (e < text.size() - 1) {
        const qsizetype slash = text.indexOf(kSeparator, e);
        if (slash < 0)
            break;
        if (position >= e && position <= slash)
            return k;
        e = slash + 1;
        ++k;
    }
    return k > 0 ? k - 1 : 0;
}

} // namespace LyricText
