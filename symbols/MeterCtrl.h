#pragma once

#include "symbols/RecordSymbol.h"
#include "symbols/TextSymbol.h"

#include "platform/gdi/DcState.h"

#include <cstdint>
#include <iosfwd>

// A time signature: a numerator over a denominator in a score font. The title
// block holds one that follows the song's first meter; others are placed from
// the symbol catalogue on tracks or pages.
class CMeterCtrl : public CRecordSymbol<CMeterCtrl, CTextSymbol> {
public:
    // The first argument is not used: every time signature has the page role of
    // the title block's time signature.
    explicit CMeterCtrl(int unused = 17, int fontSize = 18, float fontScale = 0.8f,
                        std::int32_t placement = kNoRow);

    void SetMeter(int numerator, int denominator) {
        m_numerator = numerator;
        m_denominator = denominator;
    }
    int GetNumerator() const { return m_numerator; }
    int GetDenominator() const { return m_denominator; }
    // 1 for the title block's time signature.
    std::int32_t GetTitleFlag() const { return m_titleFlag; }
    void SetTitleFlag(std::int32_t flag) { m_titleFlag = flag; }
    const QString& GetFaceText() const { return GetLeadText(); }
    // The numbered-notation time signature: the numerator over a fraction line
    // over the denominator, centred on the wider of the two, from (x, y) on, in
    // the symbol's font and its colour.
    void DrawMeterText(gdi::CDcState& dc, int x, int y, int numerator, int denominator);

    // The numbered-notation style: the numbers centred over each other in the
    // font and its colour, with a line W + 4 long between them at y + 12 (W the
    // wider number's width) and each number's baseline 9 pixels off the line.
    void DrawMeterText(gdi::CDcState* dc, int x, int y, int numerator, int denominator);
    // The staff style: the numbers stacked without a line, their baselines 8
    // pixels above and below y.
    void DrawStaffMeterText(gdi::CDcState* dc, int x, int y, int numerator, int denominator);
    // DrawMeterText inside the glyph painter's drawing bracket.
    void DrawMeterAt(const CSymbolScene& scene, gdi::CDcState& graphics, int x, int y, int numerator, int denominator);
    // The symbol's meter at the rectangle's top-left corner.
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    // The symbol's meter at the top-left of the bounds, after the handles when
    // selected.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;

    // On the page: the page rectangle, moved right to a left edge of 1 when its
    // right edge lies left of the page; the stored rectangle is left as it is.
    platform::Rect GetBounds(const CSymbolScene& scene, const CSymbolRow* row) const override;
    // On the page the rectangle from (left, top) is 2 w wide and 3.2 w high, w
    // the width of the stored text, moved back onto the page as GetBounds moves
    // it; width and height stay as they were.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // The title block's time signature opens the title block's information
    // dialog with its field focused, any other its property dialog; 1.
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;

protected:
    // Title flag and meter lead the class part of the file record; the clipboard
    // record leaves them out.
    void WriteClassWords(std::ostream& os) const override;
    void ReadClassWords(std::istream& is) override;

private:
    friend CRecordSymbol<CMeterCtrl, CTextSymbol>;

    // The numbers' cells at the tops given, centred over each other from x + 2;
    // the wider one's width.
    int DrawNumbers(gdi::CDcState& dc, int x, int numeratorTop, int denominatorTop, int numerator, int denominator);

    // Title flag, meter, font, face text and text come along only from another
    // time signature.
    void CopyClassFrom(const CMeterCtrl& meter);

    std::int32_t m_titleFlag = 0;
    std::int32_t m_numerator = 4;
    std::int32_t m_denominator = 4;
};
