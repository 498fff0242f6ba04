#pragma once

#include "model/LogFont.h"
#include "model/ScoreFont.h"
#include "model/SymbolBase.h"
#include "symbols/NewSymbolDefaults.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <iosfwd>
#include <optional>

// A symbol that shows a text in a score font. Its class part of both records is
// the font, a leading text whose meaning belongs to the class, and the text; a
// class may put words of its own before the font in the file record. These are
// the record hooks of CRecordSymbol, which each text class derives through.
class CTextSymbol : public CSymbolBase {
public:
    // What a class constructor fixes.
    struct Setup {
        SymbolKind kind;
        const char* name;
        int minWidth;
        int minHeight;
    };

    // The symbol colour, which is also the text colour of the font.
    void SetColor(std::uint32_t colour) override;
    // On the page: the page rectangle's bottom, whatever height the symbol keeps.
    double GetBottom(const CSymbolScene& scene, const CSymbolRow* row) const override;
    // Reads the whole file record into this object, for the title block, which
    // reads its text items in turn; each class's CRecordSymbol gives it.
    virtual void ReadRecord(std::istream& is, const midi::FileContext& context) = 0;

    const QString& GetText() const { return m_part.text; }
    // The size of the text in the font (CNotationPainter::MeasureTextRect on a
    // display surface); the font is released again.
    QSize MeasureText();
    // Takes `size` as what MeasureText gives for the text in a font of this
    // description and direction, measured by the caller, when the symbol's
    // font is that font; else it measures for itself as before.
    void KeepTextMeasure(const LogFont& font, std::int32_t vertical, QSize size);
    const CScoreFont& GetFont() const { return m_part.font; }
    CScoreFont& GetFont() { return m_part.font; }
    virtual void SetFont(const CScoreFont& font) { m_part.font = font; }

protected:
    // Placing by the text: hung on a tick as every symbol is placed; on the page
    // the rectangle from (left, top) takes the text's size and the extra, and
    // width and height stay as they were.
    void PlaceByText(const CSymbolScene& scene, double left, double top, double right, double bottom,
                     const CSymbolRow* row, QSize extra = QSize(0, 0));

    CTextSymbol(const Setup& setup, std::int32_t pageRole, std::int32_t placement, const QString& text,
                const CScoreFont& font);

    enum class Record { kFile, kMemory };
    // Whether the text of the record is stored in the wide form, for the font
    // the record holds and the format version of the record.
    virtual bool IsTextWide(const CScoreFont& font, Record record, int version) const;
    // When set, the file record's leading text is the font's face, and reading
    // the record takes the face again.
    virtual bool LeadTextFollowsFont() const { return false; }
    // Words of the class stored before the font in the file record only.
    virtual void WriteClassWords(std::ostream& os) const;
    virtual void ReadClassWords(std::istream& is);

    void WriteClassPart(std::ostream& os, const midi::FileContext& context) const;
    void ReadClassPart(std::istream& is, const midi::FileContext& context);
    void WriteClassToMemory(midi::MutableBytes buffer, int& offset, const midi::FileContext& context) const;
    // The class part is taken only when all of it is in the buffer.
    void ReadClassFromMemory(midi::ConstBytes buffer, int& offset, const midi::FileContext& context);
    int GetClassMemorySize(const midi::FileContext& context) const;
    // The text and the font of another symbol of the same class.
    void CopyClassFrom(const CTextSymbol& other);

    void SetText(const QString& text) { m_part.text = text; }
    const QString& GetLeadText() const { return m_part.leadText; }
    void SetLeadText(const QString& text) { m_part.leadText = text; }

private:
    // What both records hold of the class part, in record order.
    struct Part {
        CScoreFont font;
        QString leadText;
        QString text;
    };

    // The class part of the clipboard record, written from or read into a part.
    template <class SomePart, class Io>
    void MemoryFields(SomePart& part, Io& io) const;

    Part m_part;
    // The last measure and what it was taken of: the page layout places labels
    // again on every refresh, mostly with the text and font they had.
    struct Measured {
        QString text;
        LogFont font;
        std::int32_t vertical = 0;
        QSize size;
    };
    std::optional<Measured> m_measured;
};
