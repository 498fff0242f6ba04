#include "symbols/PictureCtrl.h"

CPictureCtrl::CPictureCtrl(std::int32_t pageRole, const QString& imagePath, std::int32_t placement)
    : CRecordSymbol(pageRole, placement, kSymbolPicture), m_imagePath(imagePath) {
    SizeLimits().SetMinSize(30, 30);
}

void CPictureCtrl::CopyClassFrom(const CPictureCtrl& picture) {
    CopySharedFrom(picture);
    m_imagePath = picture.m_imagePath;
}
