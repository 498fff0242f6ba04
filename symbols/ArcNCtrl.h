#pragma once

#include "model/ScoreFont.h"
#include "symbols/NewSymbolStyle.h"
#include "symbols/RecordFields.h"
#include "symbols/RecordSymbol.h"
#include "symbols/SpanningSymbol.h"

#include <QSize>
#include <QString>

#include <cstdint>

// A tuplet mark (symbol kind 5): a number, "3" by default, over the notes from
// its tick to its end tick, set in an arc broken for the number or in a straight
// bracket with end hooks. Its shape is the base's class value. It only shows;
// it changes no note and adds nothing to playback.
class CArcNCtrl : public CRecordSymbol<CArcNCtrl, CSpanningSymbol> {
public:
    // Any shape other than the arc draws a bracket.
    enum Shape : std::int32_t { kArc = 0, kBracket = 1 };

    explicit CArcNCtrl(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows,
                       std::int32_t shape = kArc, std::int32_t openUpward = 0, const NewSymbolStyle& style = {});

    // Takes what new marks start with where the scene keeps it: its number
    // font, and its painter's slur thickness as the line width.
    void TakeNewStyle(const CSymbolScene& scene);
    // Colours the number too.
    void SetColor(std::uint32_t colour) override;
    int IsResizable() const override { return 1; }

    // The right edge is the end tick's x plus the end x offset.
    double GetRight(const CSymbolScene& scene, const CSymbolRow* row) const override;
    // Hung on a tick, the mark snaps its start to a note's tick and takes the
    // grid point under the right edge as its end tick; either way it takes the
    // rectangle's size, raised to the minimum and, for a bracket, to room for
    // its hooks.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // Runs the mark's dialog; 1 when it closed with OK and the mark took its
    // values, 0 when it was cancelled and nothing changed.
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;
    // A bracket whole, an arc as the part of it within the row's bars; then
    // the handles when selected. Always in the mark's own colour.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;
    // The whole mark in the rectangle; the handles when selected.
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;

    std::int32_t GetShape() const { return GetClassValue(); }
    void SetShape(std::int32_t shape) { SetClassValue(shape); }
    // The thickness of the arc; a bracket's lines are always 1 pixel wide.
    std::int32_t GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(std::int32_t width) { m_lineWidth = width; }
    const QString& GetText() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    // How many pixels the right end of a bracket lies above its left end.
    std::int32_t GetRightEndOffset() const { return m_rightEndOffset; }
    void SetRightEndOffset(std::int32_t offset) { m_rightEndOffset = offset; }
    // 1: a bracket's line runs along the bottom with the hooks pointing up.
    std::int32_t GetOpenUpward() const { return m_openUpward; }
    void SetOpenUpward(std::int32_t flag) { m_openUpward = flag; }
    std::int32_t GetCatalogueCode() const { return m_catalogueCode; }
    const CScoreFont& GetFont() const { return m_font; }
    // Keeps the symbol's colour in the font's colour word.
    void SetFont(const CScoreFont& font);
    // Grows a bracket's height by 3 pixels at a time until its hooks are longer
    // than 3 pixels.
    void RaiseForHooks();

private:
    friend CRecordSymbol<CArcNCtrl, CSpanningSymbol>;

    // The version from which the file holds the bracket's right-end offset and
    // orientation.
    static constexpr int kBracketVersion = 905;

    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        symbol_record::WordFields(self.m_reserved, io);
        io.Int(self.m_catalogueCode);
        io.Int(self.m_lineWidth);
        symbol_record::SpanFields(self, io);
        if constexpr (!Io::kFile) {
            // The clipboard also holds the shape, which the base's memory part leaves out.
            std::int32_t shape = self.GetShape();
            io.Int(shape);
            if constexpr (Io::kReads)
                self.SetShape(shape);
        }
        if (!Io::kFile || io.Holds(kBracketVersion)) {
            io.Int(self.m_rightEndOffset);
            io.Int(self.m_openUpward);
        } else if constexpr (Io::kReads) {
            self.m_rightEndOffset = 0;
            self.m_openUpward = 0;
        }
        io.Font(self.m_font);
        io.Text(self.m_text);
    }
    // Copies the shape as well, which the base copy leaves.
    void CopyClassFrom(const CArcNCtrl& source);

    // Half the length of the arc or the line beside the number.
    int HalfLength(int left, int right, QSize text) const;
    QSize MeasureNumber(gdi::CDcState& dc);
    // The number, centred over the middle at its y.
    void DrawNumber(const CSymbolScene& scene, gdi::CDcState& dc, int left, int right, int y, QSize text);
    void DrawArc(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds);
    void DrawArcInRow(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds,
                      const CSymbolRow& row);
    void DrawBracket(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds);

    symbol_record::SpareWords m_reserved{};
    std::int32_t m_catalogueCode = 0;
    std::int32_t m_lineWidth = 0;
    QString m_text = QStringLiteral("3");
    CScoreFont m_font;
    std::int32_t m_rightEndOffset = 0;
    std::int32_t m_openUpward = 0;
};
