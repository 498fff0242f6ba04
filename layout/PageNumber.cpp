/*
 * Turns a page index into its number text, sizes and places the page's label by that text, and
 * reads and writes the numbering settings in one fixed order.
 */
#include "layout/PageNumber.h"

#include "symbols/LabelCtrl.h"
#include "texts/LangTexts.h"

#include <istream>
#include <ostream>

CPageNumber::CPageNumber() : m_font(MakePlainFont(QStringLiteral("宋体"), 16, 1.0f)) {}

QString CPageNumber::GetPageText(int pageIndex) const {
    // "第%1页": the worded format reads in the interface's language.
    constexpr int kWordedRow = 1619;
    // With the first number at 1, index 2 gives 3, shown as "-3-" in the dashed format.
    const int number = pageIndex + m_firstPageNumber;
    if (m_pageNumberFormat == kChinese)
        return g_LangTexts().Row(kWordedRow).arg(number);
    if (m_pageNumberFormat == kDashed)
        return QStringLiteral("-%1-").arg(number);
    return QString::number(number);
}

void CPageNumber::UpdatePageLabel(const CSymbolScene& scene, CLabelCtrl& label, int pageIndex,
                                  const PageGeometry& page) const {
    // The label stands this far below the bottom margin.
    constexpr int kBelowMargin = 2;
    label.SetPageRole(kPageNumberItem);
    label.SetLabelText(GetPageText(pageIndex));
    label.SetFont(m_font);
    // Text and font must be set before measuring, since the width decides the left side.
    const QSize text = label.MeasureText();
    const int w = text.width();
    const platform::Rect& p = page.page;
    const platform::Rect& m = page.margins;
    const int top = p.bottom - p.top - m.bottom + kBelowMargin;
    // Positions count from the page's own corner. A page 800 wide with margins 60 and 40 and text
    // 30 wide gives 60 + 670 / 2 = 395.
    int left = m.left + (p.right - p.left - w - m.right - m.left) / 2;
    if (m_pageNumberAlign == kLeft)
        left = m.left;
    else if (m_pageNumberAlign == kRight)
        left = p.right - p.left - w - m.right;
    label.SetPageRect({0, 0, w, text.height()});
    label.SetBounds(scene, left, top, left + w, top + text.height(), nullptr);
}

void CPageNumber::ReadFromFile(std::istream& is, const midi::FileContext& context) {
    // Values are taken by position, so this order must match WriteToFile.
    for (std::int32_t* word : {&m_showPageNumbers, &m_firstPageNumber, &m_pageNumberAlign, &m_pageNumberFormat})
        ReadInt32(is, *word);
    m_font.Read(is, context);
}

void CPageNumber::WriteToFile(std::ostream& os, const midi::FileContext& context) const {
    for (std::int32_t word : {m_showPageNumbers, m_firstPageNumber, m_pageNumberAlign, m_pageNumberFormat})
        WriteInt32(os, word);
    m_font.Write(os, context);
}
