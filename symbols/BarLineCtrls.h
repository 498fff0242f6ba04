#pragma once

#include "model/ScoreFont.h"
#include "symbols/NewSymbolStyle.h"
#include "symbols/RecordSymbol.h"
#include "symbols/SpanningSymbol.h"

#include <QString>

#include <cstdint>
#include <optional>

// The ending (volta) bracket over bars of a track: a line from its tick to its end
// tick with a hook down at either end and a short text such as "1." under the line
// at the left. The symbol's colour is the line's; the font's colour word is the text's.
class CBarLineCtrls : public CRecordSymbol<CBarLineCtrls, CSpanningSymbol> {
public:
    // Which hooks the bracket draws.
    enum BorderStyle : std::int32_t { kBothHooks = 0, kNoRightHook = 1, kNoLeftHook = 2 };

    explicit CBarLineCtrls(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows,
                           const NewSymbolStyle& style = {});

    // The code of the catalogue entry of ending marks, the only ones that
    // draw and edit.
    static constexpr std::int32_t kEndingCode = 71;

    // Colours the line and the text together.
    void SetColor(std::uint32_t colour) override;
    int IsResizable() const override { return 1; }

    // Hung on a tick, the edges stand 1 pixel inside the bar line where a tick
    // is a measure start (or the end tick the last split of its measure),
    // whatever x offsets are stored; otherwise at the ticks' x plus the offsets.
    double GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const override;
    double GetRight(const CSymbolScene& scene, const CSymbolRow* row) const override;
    // Hung on a tick, both ticks are the grid points under the edges, unsnapped
    // to notes; the size is the rectangle's, raised to the minimum.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // Runs the ending's dialog for an ending mark; 1 when it closed with OK
    // and the mark took its values, otherwise 0 and nothing changed.
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;
    // The bracket's piece in the row: whole, the first piece, the line across
    // or the last piece; then the handles when selected.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;
    // The whole bracket in the rectangle; then the handles when selected.
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;

    // The code of the catalogue entry the mark was made from; only the ending
    // entry's marks draw and edit.
    std::int32_t GetCatalogueCode() const { return m_catalogueCode; }
    const QString& GetText() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    const CScoreFont& GetFont() const { return m_font; }
    void SetFont(const CScoreFont& font) { m_font = font; }
    std::int32_t GetBorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(std::int32_t style) { m_borderStyle = style; }
    // The font new marks start with, which draws at the painter's slur
    // thickness plus 11 pixels.
    bool HasDefaultFont() const;

private:
    friend CRecordSymbol<CBarLineCtrls, CSpanningSymbol>;

    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        symbol_record::WordFields(self.m_spare, io);
        io.Int(self.m_catalogueCode);
        symbol_record::SpanFields(self, io);
        io.Int(self.m_borderStyle);
        io.Font(self.m_font);
        io.Text(self.m_text);
    }
    void CopyClassFrom(const CBarLineCtrls& mark);

    // Which parts of the bracket a piece draws, at which x.
    struct Piece {
        int lineFrom = 0;
        int lineTo = 0;
        bool leftHook = false;
        int leftHookX = 0;
        bool rightHook = false;
        int rightHookX = 0;
        bool text = false;
    };
    void DrawPiece(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds, const Piece& piece);
    // The whole bracket over the rectangle's width.
    Piece WholePiece(const platform::Rect& bounds) const;
    // What of the bracket meets the row's bars; nothing when it lies outside.
    std::optional<Piece> PieceInRow(const CSymbolScene& scene, const platform::Rect& bounds,
                                    const CSymbolRow& row) const;

    std::int32_t m_catalogueCode;
    QString m_text;
    CScoreFont m_font;
    std::int32_t m_borderStyle = kBothHooks;
    symbol_record::SpareWords m_spare{};
};
