#include "symbols/LabelCtrl.h"

namespace {

const CTextSymbol::Setup kLabelSetup{kSymbolLabel, "Label", 12, 18};

// The glyph painter's label font, which new labels copy.
const QString kLabelFace = QStringLiteral("宋体");
constexpr int kLabelFontHeight = 18;

} // namespace

CLabelCtrl::CLabelCtrl(std::int32_t pageRole, std::int32_t placement)
    : CRecordSymbol(kLabelSetup, pageRole, placement, QStringLiteral("TEXT "),
                    MakePlainFont(kLabelFace, kLabelFontHeight, 1.0f)) {
    SetLeadText(kLabelFace);
}

void CLabelCtrl::CopyClassFrom(const CLabelCtrl& label) {
    SetFaceName(label.GetFaceName());
    CTextSymbol::CopyClassFrom(label);
}

void CLabelCtrl::SetFont(const CScoreFont& font) {
    CTextSymbol::SetFont(font);
    SetFaceName(font.GetDescription().FaceName());
}

bool CLabelCtrl::IsTextWide(const CScoreFont& font, Record record, int version) const {
    return record == Record::kFile ? font.IsKoreanFont(version) : font.IsVertical() != 0;
}
