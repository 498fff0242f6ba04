#pragma once

#include "symbols/TextSymbol.h"

#include <QString>

#include <cstdint>
#include <iosfwd>
#include <memory>

// A free text of the score: one line in a score font, placed on the page or hung
// on a tick. The title block's texts and the page numbers are labels too; the
// page role says which item a label is.
class CLabelCtrl : public CTextSymbol {
public:
    explicit CLabelCtrl(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows);

    std::unique_ptr<CSymbolBase> Clone() const override { return FreshCopyOf(*this); }
    // Face name, text and font come along only from another label.
    void CopyFrom(const CSymbolBase& other) override;

    static std::unique_ptr<CLabelCtrl> ReadFromFile(std::istream& is) { return ReadFreshCopy<CLabelCtrl>(is); }

    QString GetLabelText() const { return GetText(); }
    void SetLabelText(const QString& text) { SetText(text); }
    const QString& GetFaceName() const { return GetLeadText(); }
    void SetFaceName(const QString& face) { SetLeadText(face); }
    // Copies the font and takes its face as the face name.
    void SetFont(const CScoreFont& font) override;

protected:
    // The file keeps the text wide when the font asks for it; the clipboard when
    // the text runs vertically.
    bool IsTextWide(const CScoreFont& font, Record record) const override;
    bool LeadTextFollowsFont() const override { return true; }
};
