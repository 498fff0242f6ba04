#pragma once

#include "symbols/RecordSymbol.h"
#include "symbols/ToolSpanSymbol.h"

#include <cstdint>

// What a staff bracket draws.
enum StaffBracketKind : std::int32_t {
    kLeftSquareBracket = 0,
    kRightSquareBracket = 1,
    kLeftCurlyBrace = 2,
    kRightCurlyBrace = 3,
    kNoStaffBracket = 4,
};

// The staff bracket: a square bracket or a curly brace drawn at the start or end
// of a group of rows, optionally with the bar line that joins the rows and a lead
// line that extends that bar line upwards.
class CMultBarCtrl : public CRecordSymbol<CMultBarCtrl, CToolSpanSymbol> {
public:
    explicit CMultBarCtrl(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows,
                          const NewSymbolStyle& style = {});

    // A StaffBracketKind; other values draw as a brace.
    std::int32_t GetBracketKind() const { return m_bracketKind; }
    void SetBracketKind(std::int32_t kind) { m_bracketKind = kind; }
    std::int32_t GetWithBarLine() const { return m_withBarLine; }
    void SetWithBarLine(std::int32_t flag) { m_withBarLine = flag; }
    std::int32_t GetWithLeadLine() const { return m_withLeadLine; }
    void SetWithLeadLine(std::int32_t flag) { m_withLeadLine = flag; }
    // Pixels the lead line adds above the bar line.
    std::int32_t GetLeadLineLength() const { return m_leadLineLength; }
    void SetLeadLineLength(std::int32_t length) { m_leadLineLength = length; }
    // Pixels from the bracket to its bar line.
    std::int32_t GetBarLineSpacing() const { return m_barLineSpacing; }
    void SetBarLineSpacing(std::int32_t spacing) { m_barLineSpacing = spacing; }

    // Rows draw brackets of the bracket glyph code alone.
    static constexpr std::int32_t kRowGlyphCode = 167;
    // The width a bracket placed with a click takes: that of its hooks.
    static constexpr int kClickedWidth = 13;

    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    // In a row only a bracket of the row glyph code shows, whole.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;

private:
    friend CRecordSymbol<CMultBarCtrl, CToolSpanSymbol>;

    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        io.Int(self.m_bracketKind);
        io.Int(self.m_withBarLine);
        io.Int(self.m_withLeadLine);
        io.Int(self.m_leadLineLength);
        io.Int(self.m_barLineSpacing);
        SharedFields(self, io);
    }
    void CopyClassFrom(const CMultBarCtrl& bracket);
    // The square bracket or the brace, through the scene's painter.
    void DrawShape(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) const;

    std::int32_t m_bracketKind = kLeftSquareBracket;
    std::int32_t m_withBarLine = 1;
    std::int32_t m_withLeadLine = 0;
    std::int32_t m_leadLineLength = 0;
    std::int32_t m_barLineSpacing = 7;
};
