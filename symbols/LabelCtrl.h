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
    // Takes the font and colour new labels start with, where the scene keeps
    // them.
    void TakeNewStyle(const CSymbolScene& scene);

    // Hung on a tick, an x offset beyond 300 pixels either way is taken as 0.
    double GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const override;
    // Only the left and top are taken: the size is the text's. On the page the
    // rectangle is the text's from there; on a tick the label snaps to a tick
    // as every symbol does, and keeps an x offset within 300 pixels in a row.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // The text at the top-left of the bounds, blue when selected, else in the
    // font's colour; a vertical font turned. No handles.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;
    // The text at the rectangle's top-left, in the state colour of the font.
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    // By the page role: a title-block item opens the title block's information
    // dialog on its field, a page number the page-number dialog, any other
    // label the scene's text dialog; the answer is the dialog's, non-zero when
    // the label changed.
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;

protected:
    // The file keeps the text wide when the font asks for it; the clipboard when
    // the text runs vertically.
    bool IsTextWide(const CScoreFont& font, Record record, int version) const override;
    bool LeadTextFollowsFont() const override { return true; }

private:
    friend CRecordSymbol<CLabelCtrl, CTextSymbol>;

    // Face name, text and font come along only from another label.
    void CopyClassFrom(const CLabelCtrl& label);
    void DrawText(const CSymbolScene& scene, gdi::CDcState& graphics, const platform::Rect& rect, std::uint32_t colour);
};
