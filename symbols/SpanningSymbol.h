#pragma once

#include "model/SymbolBase.h"

// A symbol that runs from its tick to an end tick (tuplet marks, ending marks,
// lines, graphs, staff brackets, pictures, beams): the right edge is the x of the
// end tick plus an end x offset. Each class stores the two in its own record.
class CSpanningSymbol : public CSymbolBase {
public:
    int GetEndTick() const override { return m_endTick; }
    void SetEndTick(int tick) override { m_endTick = tick; }
    double GetEndXOffset() const { return m_endXOffset; }
    void SetEndXOffset(double offset) { m_endXOffset = offset; }

protected:
    CSpanningSymbol() = default;

    void CopySpanFrom(const CSpanningSymbol& other) {
        m_endTick = other.m_endTick;
        m_endXOffset = other.m_endXOffset;
    }

private:
    std::int32_t m_endTick = 0;
    double m_endXOffset = 0.0;
};
