#pragma once

#include "model/ScoreFont.h"
#include "symbols/NewSymbolStyle.h"
#include "symbols/RecordSymbol.h"
#include "symbols/SpanningSymbol.h"

#include <QString>

#include <cstdint>

// The ending (volta) bracket over bars of a track: a line from its tick to its end
// tick with a hook down at either end and a short text such as "1." under the line
// at the left. The symbol's colour is the line's; the font's colour word is the text's.
class CBarLineCtrls : public CRecordSymbol<CBarLineCtrls, CSpanningSymbol> {
public:
    // Which hooks the bracket draws.
    enum BorderStyle : std::int32_t { kBothHooks = 0, kNoRightHook = 1, kNoLeftHook = 2 };

    explicit CBarLineCtrls(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows,
                           const NewSymbolStyle& style = {});

    // Colours the line and the text together.
    void SetColor(std::uint32_t colour) override;
    int IsResizable() const override { return 1; }

    // The code of the catalogue entry the mark was made from; only the ending
    // entry's marks draw and edit.
    std::int32_t GetCatalogueCode() const { return m_catalogueCode; }
    const QString& GetText() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    const CScoreFont& GetFont() const { return m_font; }
    void SetFont(const CScoreFont& font) { m_font = font; }
    std::int32_t GetBorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(std::int32_t style) { m_borderStyle = style; }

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

    std::int32_t m_catalogueCode;
    QString m_text;
    CScoreFont m_font;
    std::int32_t m_borderStyle = kBothHooks;
    symbol_record::SpareWords m_spare{};
};
