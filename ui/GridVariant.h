#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// The type codes of the grid's values. A value of type Empty or Null counts as
// no value.
enum GridVarType : std::uint16_t {
    VtEmpty = 0,
    VtNull = 1,
    VtI4 = 3,     // 32-bit integer
    VtR8 = 5,     // double
    VtDate = 7,   // days since 30 December 1899, the time of day as the fraction
    VtBstr = 8,   // text
    VtInt = 22,   // machine integer (32 bits)
};

// One typed value of a grid cell, choice or row key: a type code and a value.
// Conversions follow the user's locale (QLocale's default) for numbers and
// dates; a conversion that the value does not allow fails and leaves it as it
// was.
class CGridVariant {
public:
    CGridVariant() = default;   // empty
    CGridVariant(std::int32_t value) : m_vt(VtI4), m_value(value) {}
    CGridVariant(double value) : m_vt(VtR8), m_value(value) {}
    CGridVariant(const QString& text) : m_vt(VtBstr), m_value(text) {}
    CGridVariant(const char* text) : CGridVariant(QString::fromUtf8(text)) {}

    static CGridVariant Null();
    static CGridVariant Date(double days);
    static CGridVariant MachineInt(std::int32_t value);

    GridVarType Type() const { return m_vt; }
    bool IsNoValue() const { return m_vt == VtEmpty || m_vt == VtNull; }

    // The stored value as it is; only meaningful for the matching types.
    std::int32_t IntValue() const;
    double DoubleValue() const;   // VtR8 and VtDate
    QString TextValue() const;

    // Converts in place; false, with the value unchanged, when refused.
    bool ChangeType(GridVarType vt);

    // Same type code and equal value; texts compare code unit by code unit.
    friend bool operator==(const CGridVariant& a, const CGridVariant& b);

private:
    CGridVariant(GridVarType vt, std::variant<std::monostate, std::int32_t, double, QString> value)
        : m_vt(vt), m_value(std::move(value)) {}

    GridVarType m_vt = VtEmpty;
    std::variant<std::monostate, std::int32_t, double, QString> m_value;
};

// Converts `value` in place to `vt`; on refusal gives the exclamation beep,
// leaves the value as it was and answers false.
bool ChangeVariantType(CGridVariant& value, GridVarType vt);

// A copy with empty turned into null, so that the two spellings of "no value"
// compare equal.
CGridVariant NullIfEmpty(const CGridVariant& value);

// Dates as the grid keeps them (days since 30 December 1899; for days before
// it the fraction still counts forward from midnight) and as Qt shows them, in
// UTC so that no daylight-saving gap moves them. Dates outside the years 100 to
// 9999 have no date value.
QDateTime DateTimeFromVariantDate(double days);
std::optional<double> VariantDateFromDateTime(const QDateTime& dateTime);
