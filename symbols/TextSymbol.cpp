/*
 * Keeps a font, a lead text and a text together as one part, and measures, places, copies and
 * stores it for the classes built on it. Placing on the page takes its size from a cached measure,
 * which is reused while text, font description and direction are unchanged. The file and clipboard
 * records hold the three fields in the same order, but the file functions also call the hooks for
 * the class's own words and for the lead text.
 */
#include "symbols/TextSymbol.h"

#include "model/TextMeasure.h"
#include "symbols/RecordFields.h"

#include <utility>

CTextSymbol::CTextSymbol(const Setup& setup, std::int32_t pageRole, std::int32_t placement, const QString& text,
                         const CScoreFont& font)
    : m_part{font, QString(), text} {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(setup.kind);
    // Inside a constructor this runs the version of this class, even if a derived class overrides
    // SetColor.
    SetColor(new_symbol::kTextColour);
    SizeLimits().SetMinSize(setup.minWidth, setup.minHeight);
    SetName(QString::fromUtf8(setup.name));
}

void CTextSymbol::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    // The font keeps a text colour of its own, so both are set together.
    m_part.font.SetTextColor(colour);
}

double CTextSymbol::GetBottom(const CSymbolScene& scene, const CSymbolRow* row) const {
    // PlaceByText leaves the symbol's height alone on the page, so only the page rectangle knows
    // how tall the text came out.
    if (GetPageRole() != kOnTick)
        return GetPageRect().bottom;
    return CSymbolBase::GetBottom(scene, row);
}

QSize CTextSymbol::MeasureText() {
    const LogFont& font = m_part.font.GetDescription();
    const std::int32_t vertical = m_part.font.IsVertical();
    // The measure is compared with the current values rather than cleared by the setters, because
    // GetFont hands out the font for changes that this class never sees.
    if (m_measured && m_measured->text == m_part.text && m_measured->font == font && m_measured->vertical == vertical)
        return m_measured->size;
    const QSize size = MeasureScoreText(nullptr, m_part.font, m_part.text, 0).size();
    m_part.font.DeleteFont();
    m_measured = Measured{m_part.text, font, vertical, size};
    return size;
}

void CTextSymbol::KeepTextMeasure(const LogFont& font, std::int32_t vertical, QSize size) {
    // The size is filed under the symbol's current text, so the text must be set before this call.
    // For another font or direction the cache stays as it was.
    if (m_part.font.GetDescription() == font && m_part.font.IsVertical() == vertical)
        m_measured = Measured{m_part.text, font, vertical, size};
}

void CTextSymbol::PlaceByText(const CSymbolScene& scene, double left, double top, double right, double bottom,
                              const CSymbolRow* row, QSize extra) {
    // On a tick the text is not measured and the extra is not used.
    if (GetPageRole() == kOnTick) {
        CSymbolBase::SetBounds(scene, left, top, right, bottom, row);
        return;
    }
    // On the page right and bottom are ignored and the corner loses its fractions: a text of 40 x
    // 16 with an extra of 26 x 10, placed at (100.7, 50), gives the rectangle 100, 50, 166, 76.
    const QSize text = MeasureText() + extra;
    const int x = static_cast<int>(left);
    const int y = static_cast<int>(top);
    SetPageRect({x, y, x + text.width(), y + text.height()});
}

bool CTextSymbol::IsTextWide(const CScoreFont&, Record, int) const { return false; }

void CTextSymbol::WriteClassWords(std::ostream&) const {}

void CTextSymbol::ReadClassWords(std::istream&) {}

// The lead text is left out, so the receiving symbol keeps its own.
void CTextSymbol::CopyClassFrom(const CTextSymbol& other) {
    m_part.text = other.m_part.text;
    m_part.font = other.m_part.font;
}

// The font has to stand before the text, because the reader needs it to ask IsTextWide in which
// form the text is stored.
void CTextSymbol::WriteClassPart(std::ostream& os, const midi::FileContext& context) const {
    WriteClassWords(os);
    symbol_record::CFileWriter io(os, context);
    io.Font(m_part.font);
    io.Text(LeadTextFollowsFont() ? m_part.font.GetDescription().FaceName() : m_part.leadText);
    io.Text(m_part.text, IsTextWide(m_part.font, Record::kFile, context.version));
}

void CTextSymbol::ReadClassPart(std::istream& is, const midi::FileContext& context) {
    ReadClassWords(is);
    symbol_record::CFileReader io(is, context);
    io.Font(m_part.font);
    io.Text(m_part.leadText);
    io.Text(m_part.text, IsTextWide(m_part.font, Record::kFile, context.version));
    // The stored lead text is read even when it is replaced here, since the text stands behind it
    // in the stream.
    if (LeadTextFollowsFont())
        m_part.leadText = m_part.font.GetDescription().FaceName();
}

// Writing, reading and sizing all run through this one list, so they cannot differ in order or
// form. The part is const for writing and sizing and changeable for reading.
template <class SomePart, class Io>
void CTextSymbol::MemoryFields(SomePart& part, Io& io) const {
    io.Font(part.font);
    io.Text(part.leadText);
    io.Text(part.text, IsTextWide(part.font, Record::kMemory, io.Context().version));
}

void CTextSymbol::WriteClassToMemory(midi::MutableBytes buffer, int& offset, const midi::FileContext& context) const {
    symbol_record::CMemoryWriter io(buffer, offset, context);
    MemoryFields(m_part, io);
}

void CTextSymbol::ReadClassFromMemory(midi::ConstBytes buffer, int& offset, const midi::FileContext& context) {
    // The fields are read into a copy that replaces the member only after the last one, so an
    // exception on the way leaves the symbol's part as it was.
    Part part = m_part;
    symbol_record::CMemoryReader io(buffer, offset, context);
    MemoryFields(part, io);
    m_part = std::move(part);
}

int CTextSymbol::GetClassMemorySize(const midi::FileContext& context) const {
    symbol_record::CMemorySize io(context);
    MemoryFields(m_part, io);
    return io.Size();
}
