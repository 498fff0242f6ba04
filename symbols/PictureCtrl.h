#pragma once

#include "symbols/RecordSymbol.h"
#include "symbols/ToolSpanSymbol.h"

#include <QString>

#include <cstdint>

// A picture: an image file shown stretched into the symbol's rectangle. Only the
// file's path is kept; the image is loaded from it whenever it is drawn.
class CPictureCtrl : public CRecordSymbol<CPictureCtrl, CToolSpanSymbol> {
public:
    explicit CPictureCtrl(std::int32_t pageRole = kOnTick, const QString& imagePath = {},
                          std::int32_t placement = kNumberedRows);

    const QString& GetImagePath() const { return m_imagePath; }
    void SetImagePath(const QString& path) { m_imagePath = path; }

private:
    friend CRecordSymbol<CPictureCtrl, CToolSpanSymbol>;

    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        SharedFields(self, io);
        io.Text(self.m_imagePath);
    }
    void CopyClassFrom(const CPictureCtrl& picture);

    QString m_imagePath;
};
