#pragma once

#include "model/NotationLayout.h"

#include <QString>

#include <array>
#include <optional>
#include <span>

// One layout parameter as the global parameters page lists it: its type (the
// group it is listed in), the text-table row of its name, the layout value it
// edits and, where the score file's reader holds it to one, its range.
struct LayoutParameter {
    int type;
    int nameRow;
    float NotationLayout::*value;
    std::optional<std::pair<float, float>> range;
};

// The parameter types in list order: note, chord note, slur, bar number.
inline constexpr int kLayoutParameterTypes = 4;
inline constexpr std::size_t kLayoutParameterCount = 20;
// Every parameter, by type in list order and within a type in row order.
std::span<const LayoutParameter, kLayoutParameterCount> LayoutParameters();

// Working values of the layout parameters, taken from a layout and changed
// one by one; only those changed are written back, so that a value the user
// left alone keeps every digit it had.
class CLayoutParameterEdits {
public:
    explicit CLayoutParameterEdits(const NotationLayout& current);

    float Value(std::size_t parameter) const { return m_values[parameter]; }
    bool IsEdited(std::size_t parameter) const { return m_edited[parameter]; }
    // The number the text holds (white space around it allowed) when it is a
    // number, and inside the parameter's range where it has one.
    static std::optional<float> Parse(const LayoutParameter& parameter, const QString& text);
    void Set(std::size_t parameter, float value);
    // Every parameter takes the value a fresh start gives it.
    void SetDefaults();
    // Writes the changed values into the layout and forgets that they were
    // changed; whether the layout differs from before.
    bool ApplyTo(NotationLayout& layout);

private:
    std::array<float, kLayoutParameterCount> m_values{};
    std::array<bool, kLayoutParameterCount> m_edited{};
};
