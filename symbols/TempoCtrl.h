#pragma once

#include "symbols/TextSymbol.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

// The tempo mark of the title block: a note sign followed by the beats per
// minute at the song's start, read from the tempo map when drawn; its text only
// sizes it when placed. The records hold the number font, not the sign font.
class CTempoCtrl : public CTextSymbol {
public:
    explicit CTempoCtrl(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows);

    std::unique_ptr<CSymbolBase> Clone() const override { return FreshCopyOf(*this); }
    // Text and both fonts come along only from another tempo mark; the reserved
    // text never does.
    void CopyFrom(const CSymbolBase& other) override;

    static std::unique_ptr<CTempoCtrl> ReadFromFile(std::istream& is) { return ReadFreshCopy<CTempoCtrl>(is); }

    const CScoreFont& GetSignFont() const { return m_signFont; }

private:
    CScoreFont m_signFont;
};
