#pragma once

#include "layout/PageSize.h"
#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "model/ScoreFont.h"

#include <QString>

#include <cstdint>
#include <iosfwd>

class CLabelCtrl;
class CSymbolScene;

// How the pages are numbered: whether numbers show, the first number, where the
// number stands under the page and how it reads. It fills each page's own
// number label and saves itself as the page-number section of the score file.
class CPageNumber : public midi::CFileOperater {
public:
    enum Format : std::int32_t { kPlain = 0, kDashed = 1, kChinese = 2 };
    enum Align : std::int32_t { kCentred = 0, kLeft = 1, kRight = 2 };

    CPageNumber();
    virtual ~CPageNumber() = default;

    // The number text of the page at the index: "%d", "-%d-" or "第%d页" with
    // index + first number; a format outside those reads as "%d".
    QString GetPageText(int pageIndex) const;
    // Makes the label the page number of the page at the index (item code, text
    // and font) and places it just below the bottom margin of the page: centred
    // between the margins, at the left margin or against the right one. An
    // alignment the dialog never offers centres it.
    void UpdatePageLabel(const CSymbolScene& scene, CLabelCtrl& label, int pageIndex, const PageGeometry& page) const;

    void ReadFromFile(std::istream& is, const midi::FileContext& context);
    void WriteToFile(std::ostream& os, const midi::FileContext& context) const;

    std::int32_t GetShowPageNumbers() const { return m_showPageNumbers; }
    void SetShowPageNumbers(std::int32_t show) { m_showPageNumbers = show; }
    std::int32_t GetFirstPageNumber() const { return m_firstPageNumber; }
    void SetFirstPageNumber(std::int32_t number) { m_firstPageNumber = number; }
    std::int32_t GetPageNumberAlign() const { return m_pageNumberAlign; }
    void SetPageNumberAlign(std::int32_t align) { m_pageNumberAlign = align; }
    std::int32_t GetPageNumberFormat() const { return m_pageNumberFormat; }
    void SetPageNumberFormat(std::int32_t format) { m_pageNumberFormat = format; }
    const CScoreFont& GetFont() const { return m_font; }
    CScoreFont& GetFont() { return m_font; }

private:
    std::int32_t m_showPageNumbers = 1;
    std::int32_t m_firstPageNumber = 1;
    std::int32_t m_pageNumberAlign = kCentred;
    std::int32_t m_pageNumberFormat = kDashed;
    CScoreFont m_font;
};
