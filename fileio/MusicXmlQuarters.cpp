/*
 * Does exact arithmetic on times held as fractions of a quarter note, so that triplets and the
 * like add up without rounding errors. The operators pass their results through the constructor,
 * which keeps fractions in lowest terms with a positive denominator. A value that does not fit in
 * 64 bits throws, except in ToTicks, which rounds and limits its result instead.
 */
#include "fileio/MusicXmlQuarters.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace musicxml {
namespace {

using Int = std::int64_t;

constexpr Int kMin = std::numeric_limits<Int>::min();

[[noreturn]] void Overflow() { throw std::overflow_error("a time the import cannot hold"); }

Int Multiply(Int a, Int b) {
    Int product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        Overflow();
    return product;
}

Int Add(Int a, Int b) {
    Int sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        Overflow();
    return sum;
}

// Both values are above the type's minimum, so that their magnitudes exist.
Int Gcd(Int a, Int b) { return std::gcd(a, b); }

} // namespace

// 6/-8 becomes -6/8 and then -3/4, and 0/5 becomes 0/1. The type's minimum is refused because its
// negation does not fit.
Quarters::Quarters(Int numerator, Int denominator) {
    if (denominator == 0 || numerator == kMin || denominator == kMin)
        Overflow();
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Int common = Gcd(numerator, denominator);
    m_numerator = numerator / common;
    m_denominator = denominator / common;
}

std::int64_t Quarters::ToTicks(int ticksPerQuarter, Int limit) const {
    Int scaled = 0;
    if (__builtin_mul_overflow(m_numerator, static_cast<Int>(ticksPerQuarter), &scaled))
        return m_numerator < 0 ? -limit : limit;
    // Half away from zero: (2n + d) / 2d for a positive value, the mirror for a negative one.
    const Int magnitude = scaled < 0 ? -scaled : scaled;
    const Int whole = magnitude / m_denominator;
    const Int rest = magnitude % m_denominator;
    // Asks whether twice the rest reaches the denominator without doubling it, which could
    // overflow. At 480 ticks, 1/64 of a quarter is 7 rest 32, and 32 >= 64 - 32 rounds it to 8.
    const Int rounded = whole + (rest >= m_denominator - rest ? 1 : 0);
    return std::min(rounded, limit) * (scaled < 0 ? -1 : 1);
}

Quarters operator+(const Quarters& a, const Quarters& b) {
    // Dividing by the common factor first keeps the products small: 1/6 + 1/4 has the factor 2 and
    // gives (2 + 3) / 12.
    const Int common = Gcd(a.m_denominator, b.m_denominator);
    const Int denominator = Multiply(a.m_denominator / common, b.m_denominator);
    return {Add(Multiply(a.m_numerator, b.m_denominator / common), Multiply(b.m_numerator, a.m_denominator / common)),
            denominator};
}

Quarters operator-(const Quarters& a, const Quarters& b) { return a + Quarters(Multiply(b.m_numerator, -1), b.m_denominator); }

Quarters operator*(const Quarters& a, const Quarters& b) {
    // Denominators are positive, so neither divisor is 0.
    const Int first = Gcd(a.m_numerator, b.m_denominator);
    const Int second = Gcd(b.m_numerator, a.m_denominator);
    return {Multiply(a.m_numerator / first, b.m_numerator / second),
            Multiply(a.m_denominator / second, b.m_denominator / first)};
}

std::strong_ordering operator<=>(const Quarters& a, const Quarters& b) {
    // The denominator is positive, so the numerator's sign orders the two values.
    const Quarters difference = a - b;
    return difference.m_numerator <=> 0;
}

} // namespace musicxml
