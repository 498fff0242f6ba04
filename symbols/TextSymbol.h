#pragma once

#include "model/ScoreFont.h"
#include "model/SymbolBase.h"
#include "symbols/NewSymbolDefaults.h"

#include <QString>

#include <cstdint>
#include <iosfwd>
#include <memory>

// A fresh object of the class, made with its default arguments, that copies the
// source: how symbols are cloned and how their readers hand back what they read.
template <class T>
std::unique_ptr<T> FreshCopyOf(const T& source) {
    auto copy = std::make_unique<T>();
    copy->CopyFrom(source);
    return copy;
}

// The class reader of a symbol: a template object reads the file record, and a
// fresh copy of it is returned.
template <class T>
std::unique_ptr<T> ReadFreshCopy(std::istream& is) {
    T record;
    record.ReadRecord(is);
    return FreshCopyOf(record);
}

// A symbol that shows a text in a score font. Its class part of both records is
// the font, a leading text whose meaning belongs to the class, and the text; a
// class may put words of its own before the font in the file record.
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

    void WriteToFile(std::ostream& os) const override;
    // Reads the whole file record into this object.
    void ReadRecord(std::istream& is);
    int WriteToMemory(midi::MutableBytes buffer) const override;
    // Reads into this object and returns a fresh copy of it. The class part is
    // taken only when all of it is in the buffer.
    std::unique_ptr<CSymbolBase> ReadFromMemory(midi::ConstBytes buffer, int& bytesRead) override;
    int GetMemorySize() const override;

    const QString& GetText() const { return m_text; }
    const CScoreFont& GetFont() const { return m_font; }
    CScoreFont& GetFont() { return m_font; }
    virtual void SetFont(const CScoreFont& font) { m_font = font; }

protected:
    CTextSymbol(const Setup& setup, std::int32_t pageRole, std::int32_t placement, const QString& text,
                const CScoreFont& font);

    enum class Record { kFile, kMemory };
    // Whether the text of the record is stored in the wide form, for the font
    // the record holds.
    virtual bool IsTextWide(const CScoreFont& font, Record record) const;
    // When set, the file record's leading text is the font's face, and reading
    // the record takes the face again.
    virtual bool LeadTextFollowsFont() const { return false; }
    // Words of the class stored before the font in the file record only.
    virtual void WriteClassWords(std::ostream& os) const;
    virtual void ReadClassWords(std::istream& is);

    void SetText(const QString& text) { m_text = text; }
    const QString& GetLeadText() const { return m_leadText; }
    void SetLeadText(const QString& text) { m_leadText = text; }
    // The text and the font of another symbol of the same class.
    void CopyTextFrom(const CTextSymbol& other);

private:
    QString m_text;
    CScoreFont m_font;
    QString m_leadText;
};
