#pragma once

#include <compare>
#include <cstdint>

namespace musicxml {

// A time or a length in quarter notes, kept exact as a fraction in lowest terms
// (a triplet eighth is 1/3), so that a run of notes adds up without drift and is
// rounded to ticks once, where it is placed. A result that would not fit raises
// std::overflow_error, which ends the import like any other error.
class Quarters {
public:
    constexpr Quarters() = default;
    // numerator / denominator; the denominator must not be 0.
    Quarters(std::int64_t numerator, std::int64_t denominator = 1);

    std::int64_t Numerator() const { return m_numerator; }
    std::int64_t Denominator() const { return m_denominator; }
    bool IsZero() const { return m_numerator == 0; }

    // The number of ticks at the ticks per quarter, rounded half away from zero,
    // and kept within [-limit, limit].
    std::int64_t ToTicks(int ticksPerQuarter, std::int64_t limit) const;

    friend Quarters operator+(const Quarters& a, const Quarters& b);
    friend Quarters operator-(const Quarters& a, const Quarters& b);
    friend Quarters operator*(const Quarters& a, const Quarters& b);
    friend bool operator==(const Quarters&, const Quarters&) = default;
    friend std::strong_ordering operator<=>(const Quarters& a, const Quarters& b);

private:
    std::int64_t m_numerator = 0;
    std::int64_t m_denominator = 1;
};

} // namespace musicxml
