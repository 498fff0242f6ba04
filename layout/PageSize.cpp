/*
 * Turns a chosen paper size, held in hundredths of a millimetre, into a page rectangle and margins
 * in pixels, and saves and restores that choice. FillTable copies the built-in list into m_table,
 * and m_paperIndex picks a row by position, so the row order is part of what a saved index means.
 * Of the table, a file carries just the last two rows; loading rebuilds the whole table first and
 * then lays the stored values over it.
 */
#include "layout/PageSize.h"

#include <cstdint>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <utility>

namespace {

constexpr int kDefaultMargin = 1500;
// Position of A4 in kPapers, counted from 0; a row inserted before it would make another paper the
// default.
constexpr std::int32_t kA4Row = 4;
constexpr float kUnitsToPixels = 0.03777905f;
// Sizes within 2 mm count as the same paper.
constexpr int kSizeTolerance = 200;

struct BuiltInPaper {
    const char* name;
    int width;
    int height;
    // The row of the text table that words the name in each language; -1 for a
    // name that is the same in every language.
    int textRow = -1;
};

// The custom and printer rows must stay last, in this order, since reading and writing find them
// by counting from the end.
constexpr BuiltInPaper kPapers[] = {
    {"A0(1189x841mm)", 84100, 118880},      {"A1(841x594mm)", 59400, 84100},
    {"A2(594x420mm)", 42000, 59400},        {"A3(420x297mm)", 29700, 42000},
    {"A4(297x210mm)", 21000, 29700},        {"A5(210x148mm)", 14800, 21000},
    {"C5(229x162mm)", 16190, 22890},        {"ISO B1(1000x707mm)", 70690, 100010},
    {"ISO B2(707x500mm)", 49980, 70690},    {"ISO B4(353x250mm)", 25010, 35310},
    {"ISO B5(250x176mm)", 17600, 25010},    {"JIS B0(1456x1030mm)", 103010, 145590},
    {"JIS B1(1030x728mm)", 72810, 103010},  {"JIS B2(728x515mm)", 51500, 72810},
    {"JIS B3(515x364mm)", 36400, 51500},    {"JIS B4(364x257mm)", 25710, 36400},
    {"JIS B5(257x182mm)", 18200, 25700},    {"动态谱:(226x127mm)手机竖屏", 12700, 22600, 1783},
    {"动态谱:(400x226mm)手机横屏", 22600, 40100, 1784}, {"动态谱:(226x127mm)PC竖屏", 12700, 22600, 1785},
    {"动态谱:(400x226mm)PC横屏", 22600, 40100, 1786},  {"自定义", 21000, 29700, 788},
    {"打印机页面:A4", 21000, 29700, 1787},
};

// Drops the fraction instead of rounding: at zoom 1 an A4 width of 21000 gives 793.36, so 793
// pixels.
int Scaled(int value, float scale) { return static_cast<int>(static_cast<float>(value) * scale); }

void WriteRect(std::ostream& os, const platform::Rect& rect) {
    for (std::int32_t value : {rect.left, rect.top, rect.right, rect.bottom})
        midi::CFileOperater::WriteInt32(os, value);
}

void ReadRect(std::istream& is, platform::Rect& rect) {
    for (std::int32_t* value : {&rect.left, &rect.top, &rect.right, &rect.bottom})
        midi::CFileOperater::ReadInt32(is, *value);
}

// Larger than any real paper (10 m); beyond it the page's pixel sizes would overflow.
constexpr std::int64_t kLargestPaperSide = 1000000;

bool IsPlausibleSide(std::int32_t from, std::int32_t to) {
    // Widened before subtracting, as the difference of two extreme 32-bit edges does not fit in 32
    // bits.
    const std::int64_t side = static_cast<std::int64_t>(to) - from;
    return side > 0 && side <= kLargestPaperSide;
}

// A paper row read from a file; a size of no area would give a page of none,
// so the row keeps the size it has.
void ReadPaperRect(std::istream& is, platform::Rect& rect) {
    // Reading into a copy means a rejected size leaves the row whole, with no mix of old and new
    // edges.
    platform::Rect read = rect;
    ReadRect(is, read);
    if (IsPlausibleSide(read.left, read.right) && IsPlausibleSide(read.top, read.bottom))
        rect = read;
}

} // namespace

CPageSize::CPageSize() { FillTable(); }

void CPageSize::FillTable() {
    m_table.clear();
    for (const BuiltInPaper& paper : kPapers)
        AddPaper(QString::fromUtf8(paper.name), {0, 0, paper.width, paper.height});
    m_margins = {kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
    m_unitsToPixels = kUnitsToPixels;
    m_paperIndex = kA4Row;
    m_orientation = 0;
}

int CPageSize::AddPaper(const QString& name, const platform::Rect& rect) {
    m_table.push_back({name, rect});
    return static_cast<int>(m_table.size()) - 1;
}

PageGeometry CPageSize::ApplyToPage(float zoom) const {
    const float scale = zoom * m_unitsToPixels;
    const platform::Rect& paper = m_table.at(static_cast<std::size_t>(m_paperIndex)).rect;
    platform::Rect page{Scaled(paper.left, scale), Scaled(paper.top, scale), Scaled(paper.right, scale),
                        Scaled(paper.bottom, scale)};
    // Orientation 0 asks for portrait and 1 for landscape; another value keeps the paper as the
    // table has it. A4 at zoom 1 is 793 by 1122, and orientation 1 makes it 1122 by 793.
    if ((m_orientation == 0 && page.right > page.bottom) || (m_orientation == 1 && page.right < page.bottom))
        std::swap(page.right, page.bottom);
    // Margins stay with their sides when the page is turned.
    const platform::Rect margins{Scaled(m_margins.left, scale), Scaled(m_margins.top, scale),
                                 Scaled(m_margins.right, scale), Scaled(m_margins.bottom, scale)};
    return {page, margins};
}

int CPageSize::NameTextRow(const QString& name) {
    for (const BuiltInPaper& paper : kPapers) {
        if (name == QString::fromUtf8(paper.name))
            return paper.textRow;
    }
    return -1;
}

QString CPageSize::GetSizeName(int a, int b) const {
    const int larger = std::max(a, b);
    const int smaller = std::min(a, b);
    // Stops before the printer row. The first match wins, so 21000 by 29700 is named by the A4
    // row, not by the custom row that starts with the same size.
    for (std::size_t i = 0; i + 1 < m_table.size(); ++i) {
        const platform::Rect& rect = m_table[i].rect;
        if (std::abs(larger - rect.bottom) < kSizeTolerance && std::abs(smaller - rect.right) < kSizeTolerance)
            return m_table[i].name;
    }
    // Adding 50 rounds to whole millimetres: 21049 gives 210 and 21050 gives 211. The sides keep
    // the caller's order.
    return QStringLiteral("%1x%2").arg((a + 50) / 100).arg((b + 50) / 100);
}

// The order of the values is the file format; ReadFromFile must take them in the same order.
void CPageSize::WriteToFile(std::ostream& os, const midi::FileContext& context) const {
    for (std::int32_t value : {m_paperIndex, m_usePrinterPage, m_orientation})
        WriteInt32(os, value);
    WriteRect(os, m_margins);
    WriteRect(os, m_table.at(m_table.size() - 2).rect);
    WriteRect(os, m_table.back().rect);
    WriteString(os, m_table.back().name, false, context.codePage);
}

void CPageSize::ReadFromFile(std::istream& is, const midi::FileContext& context) {
    // Clears what an earlier file left in the custom and printer rows, which a rejected size would
    // otherwise keep.
    FillTable();
    for (std::int32_t* value : {&m_paperIndex, &m_usePrinterPage, &m_orientation})
        ReadInt32(is, *value);
    ReadRect(is, m_margins);
    ReadPaperRect(is, m_table[m_table.size() - 2].rect);
    ReadPaperRect(is, m_table.back().rect);
    // NameTextRow finds a text row for this name only while it equals a built-in one.
    m_table.back().name = ReadString(is, false, context.codePage);
    // A paper the table does not hold would stop the page from being laid out.
    if (m_paperIndex < 0 || m_paperIndex >= static_cast<int>(m_table.size()))
        m_paperIndex = kA4Row;
}
