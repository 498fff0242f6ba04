#pragma once

#include "symbols/RecordSymbol.h"
#include "symbols/TextSymbol.h"

#include <QString>

#include <cstdint>

// A free text of the score: one line in a score font, placed on the page or hung
// on a tick. The title block's texts and the page numbers are labels too; the
// page role says which item a label is.
class CLabelCtrl : public CRecordSymbol<CLabelCtrl, CTextSymbol> {
public:
    explicit CLabelCtrl(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows);

    QString GetLabelText() const { return GetText(); }
    void SetLabelText(const QString& text) { SetText(text); }
    const QString& GetFaceName() const { return GetLeadText(); }
    void SetFaceName(const QString& face) { SetLeadText(face); }
    // Copies the font and takes its face as the face name.
    void SetFont(const CScoreFont& font) override;

protected:
    // The file keeps the text wide when the font asks for it; the clipboard when
    // the text runs vertically.
    bool IsTextWide(const CScoreFont& font, Record record, int version) const override;
    bool LeadTextFollowsFont() const override { return true; }

private:
    friend CRecordSymbol<CLabelCtrl, CTextSymbol>;

    // Face name, text and font come along only from another label.
    void CopyClassFrom(const CLabelCtrl& label);
};
