/*
 * Keeps a staff's clefs as a list of measure-tagged items, edits and looks them up, and stores
 * them in the score file. The edits rely on measure order, because the lookup walks from the front
 * and stops at the first later measure. Read and Write share one version gate and one field order,
 * so a change to either needs the same change in the other. Two static helpers work without the
 * list: they turn a key signature into accidental positions and into the alteration of a step.
 */
#include "model/Clef.h"

#include "model/MeasureInfo.h"

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>
#include <stdexcept>

namespace {

constexpr int kClefVersion = 930;
constexpr int kItemSize = 20;
constexpr int kClefGlyphWidth = 280;
constexpr int kPlainTrailingWidth = 50;
constexpr int kSharpGlyph = 35;
constexpr int kFlatGlyph = 98;

// Positions of the seven sharps (F C G D A E B) and flats (B E A D G C F) per clef.
constexpr std::array<std::array<int, 7>, 4> kSharpPositions = {{{-4, -1, -5, -2, 1, -3, 0},
                                                                {-2, 1, -3, 0, 3, -1, 2},
                                                                {-3, 0, -4, -1, 2, -2, 1},
                                                                {2, -2, 1, -3, 0, -4, -1}}};
constexpr std::array<std::array<int, 7>, 4> kFlatPositions = {{{0, -3, 1, -2, 2, -1, 3},
                                                               {2, -1, 3, 0, 4, 1, 5},
                                                               {1, -2, 2, -1, 3, 0, 4},
                                                               {-1, -4, 0, -3, 1, -2, 2}}};
// Steps count from C = 1. A key of n accidentals alters the first n entries, and the flats run
// through the sharps' order backwards.
constexpr std::array<int, 7> kSharpSteps = {4, 1, 5, 2, 6, 3, 7};
constexpr std::array<int, 7> kFlatSteps = {7, 3, 6, 2, 5, 1, 4};

} // namespace

CClef::CClef() : m_items{ClefItem{}} {}

int CClef::SetInitialClef(int kind) {
    const ClefItem initial{0, kind, 0, 1, 0};
    if (m_items.empty())
        m_items.push_back(initial);
    else
        m_items.front() = initial;
    // SetClefAt and GetClefItemAt stop at the first later measure, so they need this order. A
    // stable sort keeps the new front item ahead of any other item of measure 0.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const ClefItem& a, const ClefItem& b) { return a.measure < b.measure; });
    return 1;
}

int CClef::SetClefAt(int measure, const ClefItem& item) {
    // Item 0 must stay the item of measure 0.
    if (measure < 0)
        return -1;
    // Ends one past the last item of an earlier measure: with items at 0, 4 and 8, measure 6 gives
    // index 2.
    std::size_t insertAt = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].measure == measure) {
            m_items[i] = item;
            return 1;
        }
        if (m_items[i].measure > measure)
            break;
        insertAt = i + 1;
    }
    // The item is stored as passed, so its own measure must equal the argument or the list loses
    // its order.
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(insertAt), item);
    return 0;
}

int CClef::RemoveClefAt(int measure) {
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [measure](const ClefItem& item) { return item.measure == measure; });
    if (it == m_items.end())
        return 0;
    m_items.erase(it);
    return 1;
}

int CClef::GetClefItemAt(int measure, ClefItem& item) const {
    if (m_items.empty())
        return 0;
    if (m_items.size() == 1) {
        item = m_items.front();
        return 1;
    }
    // The last item copied before a later measure turns up is the one in effect: with items at 0
    // and 4, measure 3 ends with item 0.
    for (const ClefItem& candidate : m_items) {
        if (candidate.measure > measure)
            return 1;
        item = candidate;
    }
    return 0;
}

int CClef::IsClefChangeAt(int measure) const {
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [measure](const ClefItem& item) { return item.measure == measure; });
    return it == m_items.end() ? 0 : it->change;
}

int CClef::UpdateMeasureHeadWidth(CMeasureInfo& grid, int measure) const {
    if (measure <= 0)
        return 0;
    if (measure > grid.GetMeasureCount())
        throw std::invalid_argument("measure past the bar grid");
    // Both cases write the margin, so calling this again after a clef change was removed narrows
    // the measure back to 50. A measure equal to the count is accepted, as it touches the last
    // measure.
    grid.GetMeasure(measure - 1).rightMargin = IsClefChangeAt(measure) == 1 ? kClefGlyphWidth : kPlainTrailingWidth;
    return 1;
}

int CClef::CopyFrom(const CClef& other) {
    m_items = other.m_items;
    return 1;
}

void CClef::Write(std::ostream& os, const midi::FileContext& context) const {
    // Older versions get nothing at all, not even a count, which matches Read leaving the stream
    // untouched for them.
    if (!context.Holds(kClefVersion))
        return;
    WriteLittleEndian32(os, static_cast<std::uint32_t>(m_items.size()));
    for (const ClefItem& item : m_items) {
        for (std::int32_t field : {item.measure, item.kind, item.reserved1, item.change, item.reserved2})
            WriteInt32(os, field);
    }
}

int CClef::Read(std::istream& is, int trackClef, const midi::FileContext& context) {
    m_items.clear();
    if (!context.Holds(kClefVersion)) {
        ClefItem item;
        item.kind = trackClef;
        m_items.push_back(item);
        return 1;
    }
    const std::uint32_t count = ReadLittleEndian32(is);
    // The count is checked against the bytes left before anything is stored. On failure the list
    // stays empty and only the stream state tells, as the result is 1 either way.
    if (!is || !CountFits(is, count, kItemSize))
        return 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        ClefItem item;
        for (std::int32_t* field : {&item.measure, &item.kind, &item.reserved1, &item.change, &item.reserved2})
            ReadInt32(is, *field);
        m_items.push_back(item);
    }
    return 1;
}

// Appends to the positions without clearing them, so the result includes what the caller already
// had there. Key 2 in treble appends -4 and -1 and sets glyph 35; key 0 or an unsupported kind
// such as percussion changes nothing.
int CClef::LayoutKeySignature(int key, int kind, int& glyph, std::vector<int>& positions) {
    if (key == 0 || key > 7 || key < -7 || kind < ClefItem::kTreble || kind > ClefItem::kTenor)
        return static_cast<int>(positions.size());
    const auto& table = key > 0 ? kSharpPositions : kFlatPositions;
    glyph = key > 0 ? kSharpGlyph : kFlatGlyph;
    const auto& sequence = table[static_cast<std::size_t>(kind)];
    positions.insert(positions.end(), sequence.begin(), sequence.begin() + std::abs(key));
    return static_cast<int>(positions.size());
}

int CClef::GetKeyAlteration(int step, int key, int mode) {
    if (mode < 0 || mode > 3 || key == 0 || key > 7 || key < -7)
        return 0;
    const auto& order = key > 0 ? kSharpSteps : kFlatSteps;
    // Key -3 searches 7, 3, 6 only: step 6 gives -1, step 2 gives 0.
    const bool altered = std::find(order.begin(), order.begin() + std::abs(key), step) != order.begin() + std::abs(key);
    return altered ? (key > 0 ? 1 : -1) : 0;
}
