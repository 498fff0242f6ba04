#include "symbols/PictureCtrl.h"

CPictureCtrl::CPictureCtrl(std::int32_t pageRole, const QString& imagePath, std::int32_t placement)
    : CRecordedSymbol(pageRole, placement, kSymbolPicture), m_imagePath(imagePath) {
    SetMinSize(30, 30);
}

void CPictureCtrl::CopyFrom(const CSymbolBase& other) {
    CToolSpanSymbol::CopyFrom(other);
    const auto* picture = dynamic_cast<const CPictureCtrl*>(&other);
    if (picture != nullptr)
        m_imagePath = picture->m_imagePath;
}
