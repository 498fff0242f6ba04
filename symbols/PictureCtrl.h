#pragma once

#include "symbols/RecordSymbol.h"
#include "symbols/ToolSpanSymbol.h"

#include <QString>

#include <cstdint>

// A picture: an image file shown stretched into the symbol's rectangle. Only the
// file's path is kept; the image comes from the scene's picture cache, which
// reads the file once. A file that gives no image shows a placeholder box and
// the path stays.
class CPictureCtrl : public CRecordSymbol<CPictureCtrl, CToolSpanSymbol> {
public:
    explicit CPictureCtrl(std::int32_t pageRole = kOnTick, const QString& imagePath = {},
                          std::int32_t placement = kNumberedRows, const NewSymbolStyle& style = {});

    const QString& GetImagePath() const { return m_imagePath; }
    void SetImagePath(const QString& path) { m_imagePath = path; }

    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    // A row shows its own share of the picture, clipped to its bars.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;

private:
    friend CRecordSymbol<CPictureCtrl, CToolSpanSymbol>;

    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        SharedFields(self, io);
        io.Text(self.m_imagePath);
    }
    void CopyClassFrom(const CPictureCtrl& picture);
    // The image stretched to the rectangle, or the placeholder, through the
    // DC's clip.
    void DrawPicture(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) const;

    QString m_imagePath;
};
