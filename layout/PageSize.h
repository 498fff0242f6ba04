#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "platform/Rect.h"

#include <QString>

#include <iosfwd>
#include <vector>

// A paper size: its shown name and its rectangle in hundredths of a millimetre,
// portrait.
struct PaperEntry {
    QString name;
    platform::Rect rect;
};

// A page in pixels at a zoom: its rectangle and its left, top, right and bottom
// margins.
struct PageGeometry {
    platform::Rect page;
    platform::Rect margins;

    friend bool operator==(const PageGeometry&, const PageGeometry&) = default;
};

// The paper sizes pages can take, the current paper, its orientation and the
// margins; from them the page rectangle and margins in pixels. Every score file
// carries these settings, and opening one replaces them.
class CPageSize : public midi::CFileOperater {
public:
    CPageSize();
    virtual ~CPageSize() = default;

    // The built-in rows, ending with the custom row and the printer row, and the
    // default margins, paper and orientation.
    void FillTable();
    int AddPaper(const QString& name, const platform::Rect& rect);
    // The page rectangle and margins of the paper at the page view's zoom. Raises
    // std::out_of_range for a paper index outside the table.
    PageGeometry ApplyToPage(float zoom) const;
    // The row of the text table that words a built-in paper's name in each
    // language; -1 for a name that is the same in every language or not built in.
    static int NameTextRow(const QString& name);
    // The name of the row within 2 mm of the size, else "<width>x<height>" in mm.
    QString GetSizeName(int a, int b) const;

    // Reads the paper section over the built-in rows. A paper index outside the
    // table reads as A4, and a custom or printer size of no area keeps the row's
    // size.
    void ReadFromFile(std::istream& is, const midi::FileContext& context);
    void WriteToFile(std::ostream& os, const midi::FileContext& context) const;

    const std::vector<PaperEntry>& GetTable() const { return m_table; }
    std::vector<PaperEntry>& GetTable() { return m_table; }
    int GetPaperIndex() const { return m_paperIndex; }
    void SetPaperIndex(int index) { m_paperIndex = index; }
    int GetOrientation() const { return m_orientation; }
    void SetOrientation(int orientation) { m_orientation = orientation; }
    int GetUsePrinterPage() const { return m_usePrinterPage; }
    void SetUsePrinterPage(int flag) { m_usePrinterPage = flag; }
    const platform::Rect& GetMargins() const { return m_margins; }
    void SetMargins(const platform::Rect& margins) { m_margins = margins; }

private:
    std::vector<PaperEntry> m_table;
    platform::Rect m_margins;
    std::int32_t m_paperIndex = 4;
    std::int32_t m_orientation = 0;
    std::int32_t m_usePrinterPage = 0;
    float m_unitsToPixels = 0.03777905f;
};
