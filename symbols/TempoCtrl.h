#pragma once

#include "symbols/RecordSymbol.h"
#include "symbols/TextSymbol.h"

#include <cstdint>

// The tempo mark of the title block: a note sign followed by the beats per
// minute at the song's start, read from the tempo map when drawn; its text only
// sizes it when placed. The records hold the number font, not the sign font.
class CTempoCtrl : public CRecordSymbol<CTempoCtrl, CTextSymbol> {
public:
    explicit CTempoCtrl(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows);

    const CScoreFont& GetSignFont() const { return m_signFont; }

    // On the page the rectangle from (left, top) is 26 pixels wider and 10
    // taller than the stored text, whatever tempo is shown; width and height
    // stay as they were.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // The note sign, then the beats per minute at the song's start 26 pixels
    // right of it, at the top-left of the bounds, after the handles when
    // selected.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;
    // The title block's information dialog: on the mark's own field for a title
    // item, answering the dialog's result, else on the tempo field, answering 1.
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;

private:
    friend CRecordSymbol<CTempoCtrl, CTextSymbol>;

    // Text and both fonts come along only from another tempo mark; the reserved
    // text never does.
    void CopyClassFrom(const CTempoCtrl& tempo);

    CScoreFont m_signFont;
};
