/*
 * Holds a song's layout record: the parameters, the line table, the symbols placed on each page
 * and the stored systems with their rows. It copies the record, clears parts of it, keeps symbols
 * within a page and passes it to and from a binary stream. Reading and writing go through the same
 * four sections in one order, and both take their fields from shared lists of word pointers, so
 * the order within those lists is the file format. Counts read from a stream are checked against
 * the bytes left before they size anything, and a failed stream ends the reading with what was
 * filled so far.
 */
#include "layout/PagesUndo.h"

#include "symbols/LabelCtrl.h"
#include "symbols/SymbolFactory.h"

#include <istream>
#include <ostream>

namespace {

// Files before this version, and files of the second product variant, store no
// signature widths for a system.
constexpr int kSignatureWidthsVersion = 831;
constexpr std::int32_t kOldKeySigWidth = 50;
constexpr std::int32_t kOldTimeSigWidth = 30;

// The fewest bytes a stored symbol, line, system and row take, by which counts
// read from a file are checked before anything is allocated.
constexpr int kMinSymbolRecord = 104;
// Three words of four bytes: first bar, bar count and fixed flag.
constexpr int kLineRecord = 12;
// The five words of SystemWords and the row count, 6 * 4 = 24. The two signature widths are left
// out because some files lack them.
constexpr int kMinSystemRecord = 24;
// The ten words of RowWords, 10 * 4 = 40; a word added there changes this size too.
constexpr int kRowRecord = 40;

// Reader and writer both walk this array, so reordering it makes stored files unreadable.
std::array<std::int32_t*, 10> RowWords(RowLayoutEntry& row) {
    return {&row.nVisibleIndex,     &row.nNumberedDisplayMode, &row.nNumberedExtraHeight, &row.nStaffDisplayMode,
            &row.nStaffExtraHeight, &row.bShowName,            &row.NameLabel.left,       &row.NameLabel.top,
            &row.NameLabel.right,   &row.NameLabel.bottom};
}

// The signature widths are not listed here, since whether they are stored depends on the file; the
// reader and writer handle them right after these words.
std::array<std::int32_t*, 5> SystemWords(SystemLayoutEntry& system) {
    return {&system.nFirstBar, &system.nBarCount, &system.fLeftIndent, &system.fRightIndent,
            &system.bHideStaffSymbols};
}

// A count of records that must fit in what the stream still holds.
bool ReadCount(std::istream& is, std::uint32_t& count, int unitSize) {
    count = midi::CFileOperater::ReadLittleEndian32(is);
    // The stream is tested first, so a count from a failed read is not used. With a unit of 12, a
    // count of 1000 needs 12000 bytes still to come.
    return is && midi::CFileOperater::CountFits(is, count, unitSize);
}

} // namespace

// The order here is the order in the file. The pointers lead into this object, so they serve for
// reading and writing but last no longer than it does.
std::array<std::int32_t*, LayoutParams::kWordCount> LayoutParams::Words() {
    return {&nLineFillMode, &nBarsPerLine,   &nBeatsPerLine,  &nNoteDensity,      &bShowBarNumbers,   &bHideBlankRows,
            &bBuildPages,   &bUseBrace,      &bFirstPartLead, &nLeftIndent,       &nRightIndent,      &nSystemSpacing,
            &nRowSpacing,   &nMinSystemSpacing, &nMinRowSpacing, &nTitleHeight, &nBarNumberInterval};
}

// Makes the label on first use and keeps ownership of it; CopyFrom asks MadeNumberLabel instead,
// so that copying a page does not make a label in the source.
CLabelCtrl& PageSymbolList::NumberLabel() {
    if (m_numberLabel == nullptr)
        m_numberLabel = std::make_unique<CLabelCtrl>(0, 1);
    return *m_numberLabel;
}

CPagesUndo::CPagesUndo() = default;

CPagesUndo::~CPagesUndo() = default;

// Symbols are cloned and number labels copied, so the two records can change theirs independently.
// The stored systems are held by shared pointers, and copying the list shares each page's systems
// between both records; a change made through one pointer would show in both.
int CPagesUndo::CopyFrom(const CPagesUndo& other) {
    m_lines = other.m_lines;
    ClearPages();
    for (const PageSymbolList& source : other.m_pages) {
        PageSymbolList& page = m_pages.emplace_back();
        for (const auto& symbol : source.symbols)
            page.symbols.push_back(symbol->Clone());
        if (const CLabelCtrl* label = source.MadeNumberLabel())
            page.NumberLabel().CopyFrom(*label);
    }
    m_storedSystems = other.m_storedSystems;
    m_params = other.m_params;
    return 1;
}

// Only grows the list; pages beyond n stay.
void CPagesUndo::EnsurePageCount(int n) {
    while (static_cast<int>(m_pages.size()) < n)
        m_pages.emplace_back();
}

void CPagesUndo::ClearPages() { m_pages.clear(); }

void CPagesUndo::ClearPagesAndLines() {
    ClearPages();
    m_lines.clear();
}

// Searches from the end, so the last fixed line wins. With lines of 4 and 3 bars from bar 0, both
// fixed, and a free line after them, lineIndex is 1 and startBar is 4 + 3 = 7. Without a fixed
// line the results are -1 and 0.
int CPagesUndo::GetLastFixedLine(int& startBar, int& lineIndex) const {
    startBar = 0;
    lineIndex = -1;
    for (int i = static_cast<int>(m_lines.size()) - 1; i >= 0; --i) {
        const LineEntry& line = m_lines[static_cast<std::size_t>(i)];
        if (line.bFixed == 1) {
            lineIndex = i;
            startBar = line.nFirstBar + line.nBarCount;
            return startBar;
        }
    }
    return 0;
}

// Moves each corner that lies outside on its own, so a symbol is cut to the page rather than
// shifted. On a page from 0 to 100 across, a symbol from -20 to 30 becomes 1 to 30, and one from
// 120 to 150 ends with both sides at 99, so with no width.
int CPagesUndo::KeepSymbolOnPage(CSymbolBase& symbol, const platform::Rect& page) {
    // Without a page there is nothing to keep the symbol on.
    if (page.right <= page.left || page.bottom <= page.top)
        return 1;
    const auto clamp = [](std::int32_t& value, std::int32_t low, std::int32_t high) {
        if (value <= low)
            value = low + 1;
        else if (value >= high)
            value = high - 1;
    };
    const auto inside = [&page](std::int32_t x, std::int32_t y) {
        return x >= page.left && x < page.right && y >= page.top && y < page.bottom;
    };
    platform::Rect rect = symbol.GetPageRect();
    if (!inside(rect.left, rect.top)) {
        clamp(rect.left, page.left, page.right);
        clamp(rect.top, page.top, page.bottom);
    }
    if (!inside(rect.right, rect.bottom)) {
        clamp(rect.right, page.left, page.right);
        clamp(rect.bottom, page.top, page.bottom);
    }
    symbol.SetPageRect(rect);
    return 1;
}

void CPagesUndo::KeepSymbolsOnPage(const platform::Rect& page) {
    for (PageSymbolList& list : m_pages) {
        for (const auto& symbol : list.symbols)
            KeepSymbolOnPage(*symbol, page);
    }
}

// Old contents go first, because the sections append to the lists. Nothing is returned: the caller
// learns of a failure from the stream's state.
void CPagesUndo::ReadFromFile(std::istream& is, const midi::FileContext& context) {
    m_pages.clear();
    m_lines.clear();
    m_storedSystems.clear();
    for (std::int32_t* word : m_params.Words())
        ReadInt32(is, *word);
    ReadPageSymbols(is, context);
    ReadLineTable(is);
    ReadStoredSystems(is, context);
}

void CPagesUndo::WriteToFile(std::ostream& os, const midi::FileContext& context) const {
    // Words gives pointers to changeable fields, so a const record writes from a copy.
    LayoutParams params = m_params;
    for (std::int32_t* word : params.Words())
        WriteInt32(os, *word);
    WritePageSymbols(os, context);
    WriteLineTable(os);
    WriteStoredSystems(os);
}

void CPagesUndo::ReadPageSymbols(std::istream& is, const midi::FileContext& context) {
    std::uint32_t pageCount = 0;
    // The unit is 4 because even an empty page stores its symbol count.
    if (!ReadCount(is, pageCount, 4))
        return;
    EnsurePageCount(static_cast<int>(pageCount));
    for (PageSymbolList& page : m_pages) {
        std::uint32_t count = 0;
        if (!ReadCount(is, count, kMinSymbolRecord))
            return;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::unique_ptr<CSymbolBase> symbol = ReadPageSymbol(is, context);
            // A symbol whose reading failed is dropped; those before it stay.
            if (!is)
                return;
            page.symbols.push_back(std::move(symbol));
        }
    }
}

// Number labels are not written, only the symbols in the list.
void CPagesUndo::WritePageSymbols(std::ostream& os, const midi::FileContext& context) const {
    WriteInt32(os, static_cast<std::int32_t>(m_pages.size()));
    for (const PageSymbolList& page : m_pages) {
        WriteInt32(os, static_cast<std::int32_t>(page.symbols.size()));
        for (const auto& symbol : page.symbols)
            symbol->WriteToFile(os, context);
    }
}

void CPagesUndo::ReadLineTable(std::istream& is) {
    std::uint32_t count = 0;
    if (!ReadCount(is, count, kLineRecord))
        return;
    m_lines.resize(count);
    for (LineEntry& line : m_lines) {
        for (std::int32_t* word : {&line.nFirstBar, &line.nBarCount, &line.bFixed})
            ReadInt32(is, *word);
    }
}

void CPagesUndo::WriteLineTable(std::ostream& os) const {
    WriteInt32(os, static_cast<std::int32_t>(m_lines.size()));
    for (const LineEntry& line : m_lines) {
        for (std::int32_t word : {line.nFirstBar, line.nBarCount, line.bFixed})
            WriteInt32(os, word);
    }
}

void CPagesUndo::ReadStoredSystems(std::istream& is, const midi::FileContext& context) {
    // Decided once for the whole file, as it fixes whether two more words stand between a system's
    // words and its row count.
    const bool widths = context.Holds(kSignatureWidthsVersion) && !context.variantFile;
    std::uint32_t pageCount = 0;
    if (!ReadCount(is, pageCount, 4))
        return;
    for (std::uint32_t p = 0; p < pageCount && is; ++p) {
        auto made = std::make_shared<std::vector<SystemLayoutEntry>>();
        // Added before it is filled, so the systems read before a failure are kept.
        m_storedSystems.push_back(made);
        std::vector<SystemLayoutEntry>& systems = *made;
        std::uint32_t systemCount = 0;
        if (!ReadCount(is, systemCount, kMinSystemRecord))
            return;
        for (std::uint32_t s = 0; s < systemCount && is; ++s) {
            SystemLayoutEntry& system = systems.emplace_back();
            for (std::int32_t* word : SystemWords(system))
                ReadInt32(is, *word);
            if (widths) {
                ReadInt32(is, system.nKeySigWidth);
                ReadInt32(is, system.nTimeSigWidth);
            } else {
                system.nKeySigWidth = kOldKeySigWidth;
                system.nTimeSigWidth = kOldTimeSigWidth;
            }
            std::uint32_t rowCount = 0;
            if (!ReadCount(is, rowCount, kRowRecord))
                return;
            system.rows.resize(rowCount);
            for (RowLayoutEntry& row : system.rows) {
                for (std::int32_t* word : RowWords(row))
                    ReadInt32(is, *word);
            }
        }
    }
}

void CPagesUndo::WriteStoredSystems(std::ostream& os) const {
    WriteInt32(os, static_cast<std::int32_t>(m_storedSystems.size()));
    for (const StoredPage& systems : m_storedSystems) {
        WriteInt32(os, static_cast<std::int32_t>(systems->size()));
        // Taken by value since SystemWords and RowWords need changeable fields. A system with two
        // rows takes 20 + 8 + 4 + 2 * 40 = 112 bytes, the widths always included.
        for (SystemLayoutEntry system : *systems) {
            for (std::int32_t* word : SystemWords(system))
                WriteInt32(os, *word);
            WriteInt32(os, system.nKeySigWidth);
            WriteInt32(os, system.nTimeSigWidth);
            WriteInt32(os, static_cast<std::int32_t>(system.rows.size()));
            for (RowLayoutEntry& row : system.rows) {
                for (std::int32_t* word : RowWords(row))
                    WriteInt32(os, *word);
            }
        }
    }
}
