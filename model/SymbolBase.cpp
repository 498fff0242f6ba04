/*
 * The common part of a score symbol: comparing, copying and shifting it, and turning its state
 * into two binary records, one for the score file and one for memory. Neither record carries field
 * names or tags, so each writer and its reader form a pair that must walk the same fields in the
 * same order. The file record is gated by the context's version at several points, while the base
 * memory record has one fixed layout followed by two texts. The memory functions pass an offset
 * along, which lets a class append its own part after the base part.
 */
#include "model/SymbolBase.h"

#include "model/RecordIo.h"

#include <istream>
#include <ostream>

namespace {

// The stored placement field held the old placed-on-the-page flag before this version.
constexpr int kPlacementVersion = 831;
// Versions from which the record holds the sounds flag, class value, first
// reserved word and printable flag, and then the second reserved word.
constexpr int kFlagsVersion = 905;
constexpr int kSecondReservedVersion = 990;

} // namespace

CSymbolBase::CSymbolBase() = default;

CSymbolBase::~CSymbolBase() = default;

// The kind, colour, texts, page rectangle, page role and printable flag are not compared, so two
// symbols that differ just in these count as equal. The doubles are compared exactly, without a
// tolerance.
int CSymbolBase::IsEqual(const CSymbolBase& other) const {
    return m_trackIndex == other.m_trackIndex && m_tick == other.m_tick && m_xOffset == other.m_xOffset &&
                   m_yOffset == other.m_yOffset && m_width == other.m_width && m_height == other.m_height &&
                   m_placement == other.m_placement && m_sounds == other.m_sounds
               ? 1
               : 0;
}

int CSymbolBase::AppendPlayEvents(midi::CTrackPlayList& list, const midi::CMidiTrack& track,
                                  const CSymbolScene* scene) const {
    (void)list;
    (void)track;
    (void)scene;
    return 1;
}

// A symbol without a length of its own ends on its start tick, and the setter below drops the
// value it is given.
int CSymbolBase::GetEndTick() const { return m_tick; }

void CSymbolBase::SetEndTick(int tick) { (void)tick; }

// Restores the limits, the own mark and the extra text only; position, track, colour and name keep
// their values.
void CSymbolBase::Reset() {
    m_sizeLimits.SetHandleSize(6, 6);
    m_sizeLimits.SetSizeLimits(1, 1, -1, -1);
    m_ownMark = false;
    m_extraText.clear();
}

void CSymbolBase::CopyFrom(const CSymbolBase& other) {
    Reset();
    m_sizeLimits = other.m_sizeLimits;
    m_ownMark = other.m_ownMark;
    m_kind = other.m_kind;
    // The name, text and colour go through virtual calls, so a class that overrides them takes
    // part in the copy.
    SetName(other.GetName());
    SetExtraText(other.GetExtraText());
    SetColor(other.m_colour);
    m_pageRect = other.m_pageRect;
    m_pageRole = other.m_pageRole;
    m_trackIndex = other.m_trackIndex;
    m_tick = other.m_tick;
    m_xOffset = other.m_xOffset;
    m_yOffset = other.m_yOffset;
    m_width = other.m_width;
    m_height = other.m_height;
    m_placement = other.m_placement;
    m_sounds = other.m_sounds;
    m_printable = other.m_printable;
    m_reserved2 = other.m_reserved2;
}

// Page edges are whole pixels, so each delta is cut towards zero first: a dx of 0.9 moves a page
// symbol by nothing. Both edges get the same cut delta, which keeps the size. A symbol on a tick
// keeps the fraction in its offsets and stays on its tick, whereas the overload that takes a scene
// snaps again.
void CSymbolBase::MoveBy(double dx, double dy) {
    if (m_pageRole != kOnTick) {
        m_pageRect.left += static_cast<int>(dx);
        m_pageRect.right += static_cast<int>(dx);
        m_pageRect.top += static_cast<int>(dy);
        m_pageRect.bottom += static_cast<int>(dy);
        return;
    }
    m_xOffset += dx;
    m_yOffset += dy;
}

void CSymbolBase::WriteToFile(std::ostream& os, const midi::FileContext& context) const {
    const SymbolSizeLimits& limits = m_sizeLimits;
    // ReadFromFile takes these words in exactly this order, starting with the kind. A word added
    // or moved here shifts every later field of the record for the reader.
    for (std::int32_t word : {static_cast<std::int32_t>(m_kind), limits.handleWidth, limits.handleHeight,
                              limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight, m_pageRect.left,
                              m_pageRect.top, m_pageRect.right, m_pageRect.bottom, m_pageRole, m_trackIndex, m_tick})
        WriteInt32(os, word);
    WriteLittleEndian32(os, m_colour);
    for (double value : {m_xOffset, m_yOffset, m_width, m_height})
        WriteDouble(os, value);
    WriteInt32(os, m_placement);
    if (context.Holds(kFlagsVersion)) {
        for (std::int32_t word : {m_sounds, m_classValue, m_reserved1, m_printable})
            WriteInt32(os, word);
    }
    if (context.Holds(kSecondReservedVersion))
        WriteInt32(os, m_reserved2);
    WriteString(os, m_name, false, context.codePage);
    WriteString(os, m_extraText, false, context.codePage);
}

void CSymbolBase::ReadFromFile(std::istream& is, const midi::FileContext& context) {
    // The kind and, further down, the colour are read through signed locals, because ReadInt32
    // fills a std::int32_t and the members have other types.
    std::int32_t kind = m_kind;
    ReadInt32(is, kind);
    m_kind = static_cast<SymbolKind>(kind);
    SymbolSizeLimits& limits = m_sizeLimits;
    for (std::int32_t* word : {&limits.handleWidth, &limits.handleHeight, &limits.minWidth, &limits.minHeight,
                               &limits.maxWidth, &limits.maxHeight, &m_pageRect.left, &m_pageRect.top,
                               &m_pageRect.right, &m_pageRect.bottom, &m_pageRole, &m_trackIndex, &m_tick})
        ReadInt32(is, *word);
    std::int32_t colour = static_cast<std::int32_t>(m_colour);
    ReadInt32(is, colour);
    m_colour = static_cast<std::uint32_t>(colour);
    for (double* value : {&m_xOffset, &m_yOffset, &m_width, &m_height})
        ReadDouble(is, *value);

    if (context.Holds(kPlacementVersion)) {
        // The page role was read with the words above and is corrected here for track symbols.
        // Role 1 with placement 0 becomes role 0 with placement 1, while role 0 with placement 2
        // stays on the staff rows.
        ReadInt32(is, m_placement);
        // Symbols of a track always hang on its ticks and are drawn in some row.
        if (context.symbolSource == midi::FileContext::kTrackSymbols) {
            if (m_pageRole != kOnTick) {
                m_pageRole = kOnTick;
                m_placement = kNumberedRows;
            }
            if (m_placement == kNoRow)
                m_placement = kNumberedRows;
        }
    } else {
        // The field held the page flag, which named the page item.
        ReadInt32(is, m_pageRole);
        // The value just read replaces the page role taken from the earlier words, and the
        // placement follows from it: role 0 gives the numbered rows, role 3 gives no row.
        m_placement = m_pageRole == kOnTick ? kNumberedRows : kNoRow;
    }

    if (context.Holds(kFlagsVersion)) {
        for (std::int32_t* word : {&m_sounds, &m_classValue, &m_reserved1, &m_printable})
            ReadInt32(is, *word);
    } else {
        // Records without these words get the values a new symbol has; printable must be 1 here,
        // or symbols of older files would be left out of print.
        m_sounds = 0;
        m_classValue = 0;
        m_reserved1 = 0;
        m_printable = 1;
    }
    if (context.Holds(kSecondReservedVersion))
        ReadInt32(is, m_reserved2);
    m_name = ReadString(is, false, context.codePage);
    m_extraText = ReadString(is, false, context.codePage);
}

int CSymbolBase::GetBaseMemorySize(const midi::FileContext& context) const {
    // The 88 fixed bytes are ten 32-bit words (40), four doubles (32) and four more words (16), as
    // WriteBaseToMemory lays them out. A field added there needs the constant raised too.
    return kMemoryFixedSize + GetAnsiRecordSize(m_name, context.codePage) +
           GetAnsiRecordSize(m_extraText, context.codePage);
}

int CSymbolBase::GetMemorySize(const midi::FileContext& context) const { return GetBaseMemorySize(context); }

// The page rectangle, page role, class value, first reserved word and own mark are not part of
// this record, so a symbol read back from it keeps whatever the receiving object held for them.
void CSymbolBase::WriteBaseToMemory(midi::MutableBytes buffer, int& offset, const midi::FileContext& context) const {
    const SymbolSizeLimits& limits = m_sizeLimits;
    for (std::int32_t word : {static_cast<std::int32_t>(m_kind), limits.handleWidth, limits.handleHeight,
                              limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight, m_trackIndex,
                              m_tick, static_cast<std::int32_t>(m_colour)})
        midi::record::WriteLE32(buffer, offset, word);
    for (double value : {m_xOffset, m_yOffset, m_width, m_height})
        WriteToBuffer(buffer, offset, &value, sizeof value);
    for (std::int32_t word : {m_placement, m_sounds, m_printable, m_reserved2})
        midi::record::WriteLE32(buffer, offset, word);
    WriteStringToBuffer(buffer, offset, m_name, false, context.codePage);
    WriteStringToBuffer(buffer, offset, m_extraText, false, context.codePage);
}

void CSymbolBase::ReadBaseFromMemory(midi::ConstBytes buffer, int& offset, const midi::FileContext& context) {
    // Everything is read before anything is stored, so that a record past the
    // buffer's end leaves the symbol as it was.
    int at = offset;
    std::int32_t words[10];
    for (std::int32_t& word : words)
        word = midi::record::ReadLE32(buffer, at);
    double values[4];
    for (double& value : values)
        ReadFromBuffer(buffer, at, &value, sizeof value);
    std::int32_t flags[4];
    for (std::int32_t& word : flags)
        word = midi::record::ReadLE32(buffer, at);
    QString name = ReadStringFromBuffer(buffer, at, false, context.codePage);
    QString extraText = ReadStringFromBuffer(buffer, at, false, context.codePage);

    // The indices follow the writer's order: word 0 is the kind, 1 to 6 the size limits, 7 the
    // track, 8 the tick and 9 the colour.
    m_kind = static_cast<SymbolKind>(words[0]);
    m_sizeLimits = {words[1], words[2], words[3], words[4], words[5], words[6]};
    m_trackIndex = words[7];
    m_tick = words[8];
    m_colour = static_cast<std::uint32_t>(words[9]);
    m_xOffset = values[0];
    m_yOffset = values[1];
    m_width = values[2];
    m_height = values[3];
    m_placement = flags[0];
    m_sounds = flags[1];
    m_printable = flags[2];
    m_reserved2 = flags[3];
    m_name = std::move(name);
    m_extraText = std::move(extraText);
    // The caller's offset moves only now, past both texts, so a class can go on reading its own
    // part from there.
    offset = at;
}

int CSymbolBase::WriteToMemory(midi::MutableBytes buffer, const midi::FileContext& context) const {
    int offset = 0;
    WriteBaseToMemory(buffer, offset, context);
    return offset;
}

std::unique_ptr<CSymbolBase> CSymbolBase::ReadFromMemory(midi::ConstBytes buffer, int& bytesRead,
                                                         const midi::FileContext& context) {
    int offset = 0;
    ReadBaseFromMemory(buffer, offset, context);
    bytesRead = offset;
    // The class is abstract and cannot make a copy of itself, so the result of the read is this
    // object's own state.
    return nullptr;
}
