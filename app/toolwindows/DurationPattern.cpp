/*
 * Turns an input duration into a pattern of letters, dashes and dots, then puts a note's code
 * before each tied part. Dotted lengths over a quarter are worked out in ticks and split into
 * whole beats and a short rest of the length.
 */
#include "app/toolwindows/DurationPattern.h"

#include "model/NoteRecord.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace duration_pattern {

namespace {

// Indexed by input duration, so the order is fixed and kQuarter must stay the index of "G".
constexpr std::array<const char*, 7> kPatterns = {"E", "F", "T", "G", "G-", "G--", "G---"};
constexpr int kQuarter = 3;
// Lengths are reckoned in ticks at 96 a quarter, where every dotted input note is whole.
constexpr int kTicksPerQuarter = 96;

QString Dotted(int duration, int dots) {
    return QString::fromLatin1(kPatterns[static_cast<std::size_t>(duration)]) + QString(dots, QLatin1Char('.'));
}

// The short note (a quarter at most, dots and all) that lasts the ticks.
QString ShortPattern(int length) {
    // Tries the shortest duration first and takes the first exact match; with no match the result
    // is empty.
    for (int duration = 0; duration <= kQuarter; ++duration)
        for (int dots = 0; dots <= 2; ++dots)
            if (InputDurationTicks(duration, dots, kTicksPerQuarter, duration) == length)
                return Dotted(duration, dots);
    return {};
}

} // namespace

QString Make(int duration, int dots, bool triplet) {
    // Out-of-range input is corrected, not refused: duration 9 becomes 6, and 3 dots become none.
    duration = std::clamp(duration, 0, static_cast<int>(kPatterns.size()) - 1);
    dots = dots == 1 || dots == 2 ? dots : 0;
    QString pattern = Dotted(duration, dots);
    if (dots != 0 && duration > kQuarter) {
        const int length = InputDurationTicks(duration, dots, kTicksPerQuarter, duration);
        // "G" is itself one beat, hence one dash fewer than beats: 336 ticks give 3 beats, "G--",
        // and 48 left over.
        const QString beats = QStringLiteral("G") + QString(length / kTicksPerQuarter - 1, QLatin1Char('-'));
        const int rest = length % kTicksPerQuarter;
        pattern = rest == 0 ? beats : ShortPattern(rest) + QLatin1Char('+') + beats;
    }
    if (triplet)
        pattern += QLatin1Char('S');
    return pattern;
}

// For note "1", "T+G--" becomes "1T+1G--"; a pattern without "+" is a single part.
QString NoteCode(const QString& note, const QString& pattern) {
    QStringList parts = pattern.split(QLatin1Char('+'));
    for (QString& part : parts)
        part.prepend(note);
    return parts.join(QLatin1Char('+'));
}

} // namespace duration_pattern
