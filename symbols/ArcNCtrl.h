#pragma once

#include "model/ScoreFont.h"
#include "symbols/RecordSymbol.h"
#include "symbols/SpanningSymbol.h"

#include <QString>

#include <cstdint>
#include <iosfwd>

// A tuplet mark (symbol kind 5): a number, "3" by default, over the notes from
// its tick to its end tick, set in an arc broken for the number or in a straight
// bracket with end hooks. Its shape is the base's class value. It only shows;
// it changes no note and adds nothing to playback.
class CArcNCtrl : public CRecordSymbol<CArcNCtrl, CSpanningSymbol> {
public:
    // Any shape other than the arc draws a bracket.
    enum Shape : std::int32_t { kArc = 0, kBracket = 1 };

    explicit CArcNCtrl(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows,
                       std::int32_t shape = kArc, std::int32_t openUpward = 0);

    // Colours the number too.
    void SetColor(std::uint32_t colour) override;
    int IsResizable() const override { return 1; }

    std::int32_t GetShape() const { return GetClassValue(); }
    void SetShape(std::int32_t shape) { SetClassValue(shape); }
    // The thickness of the arc; a bracket's lines are always 1 pixel wide.
    std::int32_t GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(std::int32_t width) { m_lineWidth = width; }
    const QString& GetText() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    // How many pixels the right end of a bracket lies above its left end.
    std::int32_t GetRightEndOffset() const { return m_rightEndOffset; }
    void SetRightEndOffset(std::int32_t offset) { m_rightEndOffset = offset; }
    // 1: a bracket's line runs along the bottom with the hooks pointing up.
    std::int32_t GetOpenUpward() const { return m_openUpward; }
    void SetOpenUpward(std::int32_t flag) { m_openUpward = flag; }
    std::int32_t GetCatalogueCode() const { return m_catalogueCode; }
    const CScoreFont& GetFont() const { return m_font; }

private:
    friend class CRecordSymbol<CArcNCtrl, CSpanningSymbol>;

    void WriteClassPart(std::ostream& os) const;
    void ReadClassPart(std::istream& is);
    void WriteClassToMemory(midi::MutableBytes buffer, int& offset) const;
    void ReadClassFromMemory(midi::ConstBytes buffer, int& offset);
    int GetClassMemorySize() const;
    // Copies the shape as well, which the base copy leaves.
    void CopyClassFrom(const CArcNCtrl& source);

    symrecord::ReservedWords m_reserved{};
    std::int32_t m_catalogueCode = 0;
    std::int32_t m_lineWidth = 0;
    QString m_text = QStringLiteral("3");
    CScoreFont m_font;
    std::int32_t m_rightEndOffset = 0;
    std::int32_t m_openUpward = 0;
};
