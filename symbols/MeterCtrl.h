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

protected:
    // Title flag and meter lead the class part of the file record; the clipboard
    // record leaves them out.
    void WriteClassWords(std::ostream& os) const override;
    void ReadClassWords(std::istream& is) override;

private:
    friend CRecordSymbol<CMeterCtrl, CTextSymbol>;

    // Title flag, meter, font, face text and text come along only from another
    // time signature.
    void CopyClassFrom(const CMeterCtrl& meter);

    std::int32_t m_titleFlag = 0;
    std::int32_t m_numerator = 4;
    std::int32_t m_denominator = 4;
};
