#pragma once

#include "ui/GridVariant.h"

#include <ostream>

// Failure messages show a grid value as its type code and value.
inline void PrintTo(const CGridVariant& value, std::ostream* out) {
    *out << "{vt " << value.Type() << ": ";
    switch (value.Type()) {
    case VtI4:
    case VtInt:
        *out << value.IntValue();
        break;
    case VtR8:
    case VtDate:
        *out << value.DoubleValue();
        break;
    case VtBstr:
        *out << '"' << value.TextValue().toStdString() << '"';
        break;
    default:
        *out << "-";
    }
    *out << "}";
}
