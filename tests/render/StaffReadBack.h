#pragma once

#include "platform/gdi/DcState.h"

#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace nvtest {

// A staff row read back from its recorded drawing: every head and rest with
// the length its glyph, dots, flags and beams give it, in 32nd steps, left to
// right. Single-note fixtures only: a stem belongs to the head beside it.
struct ReadStaffSymbol {
    bool rest = false;
    int x = 0;
    // The glyph's top: heads on one line or space share it.
    int y = 0;
    int glyph = 0;
    int dots = 0;
    // Flags or beams at the stem; -1 when the head has no stem.
    int beams = 0;
    bool stemUp = false;
    int stemLength = 0;
    // Where the stem leaves the head, and where it ends.
    int stemHeadY = 0;
    int stemEndY = 0;
    int Length() const {
        int base = 8;
        switch (glyph) {
        case 250: base = 16; break;
        case 119: base = 32; break;
        case 238: base = 32; break;
        case 183: base = 16; break;
        case 206: base = 8; break;
        case 228: base = 4; break;
        case 197: base = 2; break;
        case 168: base = 1; break;
        default: base = std::max(8 >> std::max(beams, 0), 1); break;
        }
        return dots == 1 ? base * 3 / 2 : dots == 2 ? base * 7 / 4 : base;
    }
};

inline bool IsHeadGlyph(int code) { return code == 207 || code == 250 || code == 119; }
inline bool IsRestGlyph(int code) {
    return code == 206 || code == 228 || code == 197 || code == 168 || code == 183 || code == 238;
}
// How many flags a flag glyph stands for.
inline int FlagWeight(int code) {
    switch (code) {
    case 'j':
    case 'J': return 1;
    case 144:
    case 146: return 2;
    case 145:
    case 147: return 1;
    default: return 0;
    }
}

// The vertical lines of a staff row are its stems.
inline std::vector<gdi::DrawCommand> StaffStems(const std::vector<gdi::DrawCommand>& commands) {
    std::vector<gdi::DrawCommand> stems;
    for (const gdi::DrawCommand& c : commands)
        if (c.kind == gdi::DrawCommand::Kind::Line && c.pos.x() == c.end.x() && c.pos.y() != c.end.y())
            stems.push_back(c);
    return stems;
}

// Beams and stubs: the filled paths made of straight edges only (ties curve).
inline std::vector<QRectF> StaffBeamBoxes(const std::vector<gdi::DrawCommand>& commands) {
    std::vector<QRectF> boxes;
    for (const gdi::DrawCommand& c : commands) {
        if (c.kind != gdi::DrawCommand::Kind::FillPath)
            continue;
        bool straight = true;
        for (int i = 0; i < c.path.elementCount(); ++i)
            straight = straight && !c.path.elementAt(i).isCurveTo() &&
                       c.path.elementAt(i).type != QPainterPath::CurveToDataElement;
        if (straight)
            boxes.push_back(c.path.boundingRect());
    }
    return boxes;
}

inline std::vector<ReadStaffSymbol> ReadStaffRow(const std::vector<gdi::DrawCommand>& commands, int headWidth,
                                                 int staffFaceDotCode = '.') {
    std::vector<ReadStaffSymbol> symbols;
    std::vector<gdi::DrawCommand> dots;
    std::vector<gdi::DrawCommand> flags;
    for (const gdi::DrawCommand& c : commands) {
        if (c.kind != gdi::DrawCommand::Kind::Text)
            continue;
        if (IsHeadGlyph(c.code) || IsRestGlyph(c.code)) {
            ReadStaffSymbol symbol;
            symbol.rest = IsRestGlyph(c.code);
            symbol.x = c.pos.x();
            symbol.y = c.pos.y();
            symbol.glyph = c.code;
            symbols.push_back(symbol);
        } else if (c.code == staffFaceDotCode) {
            dots.push_back(c);
        } else if (FlagWeight(c.code) > 0) {
            flags.push_back(c);
        }
    }
    std::sort(symbols.begin(), symbols.end(),
              [](const ReadStaffSymbol& a, const ReadStaffSymbol& b) { return a.x < b.x; });
    // A dot belongs to the nearest symbol left of it.
    for (const gdi::DrawCommand& dot : dots) {
        ReadStaffSymbol* owner = nullptr;
        for (ReadStaffSymbol& symbol : symbols)
            if (symbol.x < dot.pos.x())
                owner = &symbol;
        if (owner != nullptr)
            ++owner->dots;
    }
    const std::vector<gdi::DrawCommand> stems = StaffStems(commands);
    const std::vector<QRectF> beams = StaffBeamBoxes(commands);
    for (ReadStaffSymbol& symbol : symbols) {
        if (symbol.rest)
            continue;
        symbol.beams = -1;
        for (const gdi::DrawCommand& stem : stems) {
            const bool up = stem.pos.x() == symbol.x + headWidth;
            if (!up && stem.pos.x() != symbol.x)
                continue;
            symbol.stemUp = up;
            symbol.stemLength = std::abs(stem.end.y() - stem.pos.y());
            const int top = std::min(stem.pos.y(), stem.end.y());
            const int bottom = std::max(stem.pos.y(), stem.end.y());
            symbol.stemHeadY = up ? bottom : top;
            symbol.stemEndY = up ? top : bottom;
            const int stemX = stem.pos.x();
            int count = 0;
            for (const gdi::DrawCommand& flag : flags)
                count += std::abs(flag.pos.x() - stemX) <= 2 ? FlagWeight(flag.code) : 0;
            for (const QRectF& beam : beams)
                count += beam.left() - 1.0 <= stemX && stemX <= beam.right() + 1.0 ? 1 : 0;
            symbol.beams = count;
            break;
        }
    }
    return symbols;
}

} // namespace nvtest
