/*
 * Holds one typed value and converts it between 32-bit integers, doubles, day-count dates and
 * text. ChangeType branches on the target type, reads the source through the typed getters and
 * replaces the object only once a result exists, so a refusal changes nothing. Text is read by
 * ParseNumber or ParseDate, fractions are rounded by RoundToInt, and IsDateInRange guards
 * conversions to dates. DateText and ParseDate rest on the two functions at the end, which map day
 * counts to QDateTime and back and must stay exact counterparts.
 */
#include "ui/GridVariant.h"

#include <QApplication>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

constexpr double kFirstDate = -657434.0;          // 1 January 100
constexpr double kPastLastDate = 2958466.0;       // 1 January 10000
constexpr double kMsPerDay = 86400000.0;
const QDate kDayZero(1899, 12, 30);

QLocale NumberLocale() {
    // Converted numbers carry no group separators, as the platform's
    // conversion wrote them.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

std::optional<std::int32_t> RoundToInt(double value) {
    // NaN would slip through both comparisons below, and casting it to an integer is undefined.
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);   // halves to even
    // Tested after rounding: 2147483647.4 becomes 2147483647 and passes, while 2147483647.5
    // becomes 2147483648 and is refused.
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

std::optional<double> ParseNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool IsDateInRange(double days) {
    return std::isfinite(days) && days >= kFirstDate && days < kPastLastDate;
}

std::optional<double> ParseDate(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QLocale locale;
    const Qt::TimeSpec utc = Qt::UTC;
    for (QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QDateTime dateTime = locale.toDateTime(trimmed, format);
        // The first pattern that parses decides, even if its day is then out of range. Date and
        // time are rewrapped as UTC, which keeps the clock reading and drops any zone. A date
        // alone means midnight; a time alone falls on day zero, so noon gives 0.5.
        if (dateTime.isValid())
            return VariantDateFromDateTime(QDateTime(dateTime.date(), dateTime.time(), utc));
        const QDate date = locale.toDate(trimmed, format);
        if (date.isValid())
            return VariantDateFromDateTime(QDateTime(date, QTime(0, 0), utc));
        const QTime time = locale.toTime(trimmed, format);
        if (time.isValid())
            return VariantDateFromDateTime(QDateTime(kDayZero, time, utc));
    }
    const QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODate);
    if (iso.isValid())
        return VariantDateFromDateTime(QDateTime(iso.date(), iso.time(), utc));
    const QDate isoDate = QDate::fromString(trimmed, Qt::ISODate);
    if (isoDate.isValid())
        return VariantDateFromDateTime(QDateTime(isoDate, QTime(0, 0), utc));
    return std::nullopt;
}

// A whole day shows as a date, day zero as a time of day, anything else as both.
QString DateText(double days) {
    const QDateTime dateTime = DateTimeFromVariantDate(days);
    const QLocale locale;
    if (days == std::trunc(days))
        return locale.toString(dateTime.date(), QLocale::ShortFormat);
    // trunc takes -0.25 to zero as well, and it shows as 6:00 just like 0.25. By contrast 2.0 is
    // the date 1 January 1900, and 2.75 that date with 18:00.
    if (std::trunc(days) == 0.0)
        return locale.toString(dateTime.time(), QLocale::ShortFormat);
    return locale.toString(dateTime, QLocale::ShortFormat);
}

}  // namespace

CGridVariant CGridVariant::Null() {
    return CGridVariant(VtNull, std::monostate{});
}

CGridVariant CGridVariant::Date(double days) {
    return CGridVariant(VtDate, days);
}

CGridVariant CGridVariant::MachineInt(std::int32_t value) {
    return CGridVariant(VtInt, value);
}

std::int32_t CGridVariant::IntValue() const {
    // Looks at the stored alternative and converts nothing: a value holding the double 2.7 answers
    // 0 here.
    const auto* value = std::get_if<std::int32_t>(&m_value);
    return value != nullptr ? *value : 0;
}

double CGridVariant::DoubleValue() const {
    const auto* value = std::get_if<double>(&m_value);
    return value != nullptr ? *value : 0.0;
}

QString CGridVariant::TextValue() const {
    const auto* value = std::get_if<QString>(&m_value);
    return value != nullptr ? *value : QString();
}

bool CGridVariant::ChangeType(GridVarType vt) {
    if (vt == m_vt)
        return true;
    // Stands before the null test, so null can become empty; every other conversion from or to
    // null is refused.
    if (vt == VtEmpty) {
        *this = CGridVariant();
        return true;
    }
    if (m_vt == VtNull || vt == VtNull)
        return false;
    const bool isInt = m_vt == VtI4 || m_vt == VtInt;
    const bool isDouble = m_vt == VtR8 || m_vt == VtDate;
    switch (vt) {
    case VtI4:
    case VtInt: {
        std::optional<std::int32_t> value;
        if (m_vt == VtEmpty)
            value = 0;
        else if (isInt)
            value = IntValue();
        else if (isDouble)
            value = RoundToInt(DoubleValue());
        else if (const auto number = ParseNumber(TextValue()))
            value = RoundToInt(*number);
        if (!value)
            return false;
        *this = CGridVariant(vt, *value);
        return true;
    }
    case VtR8:
    case VtDate: {
        std::optional<double> value;
        if (m_vt == VtEmpty)
            value = 0.0;
        else if (isInt)
            value = IntValue();
        else if (isDouble)
            value = DoubleValue();
        else
            value = vt == VtDate ? ParseDate(TextValue()) : ParseNumber(TextValue());
        // Numbers count as days when turned into a date: 2 is 1 January 1900, while 3000000 is
        // refused, though it is a valid VtR8.
        if (!value || (vt == VtDate && !IsDateInRange(*value)))
            return false;
        *this = CGridVariant(vt, *value);
        return true;
    }
    case VtBstr: {
        // Stays empty for a VtEmpty source, which matches no branch below.
        QString text;
        if (isInt)
            text = QString::number(IntValue());
        else if (m_vt == VtR8)
            text = NumberLocale().toString(DoubleValue(), 'g', 15);
        else if (m_vt == VtDate)
            text = DateText(DoubleValue());
        *this = CGridVariant(text);
        return true;
    }
    default:
        return false;
    }
}

bool operator==(const CGridVariant& a, const CGridVariant& b) {
    // The type code counts too: 5 as VtI4 differs from 5 as VtInt, and empty differs from null.
    return a.m_vt == b.m_vt && a.m_value == b.m_value;
}

bool ChangeVariantType(CGridVariant& value, GridVarType vt) {
    if (value.ChangeType(vt))
        return true;
    QApplication::beep();
    return false;
}

CGridVariant NullIfEmpty(const CGridVariant& value) {
    return value.Type() == VtEmpty ? CGridVariant::Null() : value;
}

QDateTime DateTimeFromVariantDate(double days) {
    if (!IsDateInRange(days))
        return {};
    const double whole = std::trunc(days);
    // Rounding can reach 86400000 ms, which is no valid QTime, so the result is capped at
    // 23:59:59.999. The fraction's size counts, not its sign: -1.25 is 29 December 1899, 6:00.
    const auto ms = std::min(static_cast<qint64>(std::llround(std::fabs(days - whole) * kMsPerDay)),
        static_cast<qint64>(kMsPerDay) - 1);
    return QDateTime(kDayZero.addDays(static_cast<qint64>(whole)), QTime::fromMSecsSinceStartOfDay(int(ms)),
        Qt::UTC);
}

std::optional<double> VariantDateFromDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return std::nullopt;
    const double whole = static_cast<double>(kDayZero.daysTo(dateTime.date()));
    const double fraction = dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before day zero the fraction is subtracted: 29 December 1899, 6:00 gives -1 - 0.25 = -1.25.
    // Adding it would give -0.75, which reads back as 18:00 on day zero.
    const double days = whole >= 0 ? whole + fraction : whole - fraction;
    if (!IsDateInRange(days))
        return std::nullopt;
    return days;
}
