#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class CMeasureInfo;

// A clef that takes effect at a measure. It is also the 20-byte file record.
struct ClefItem {
    enum Kind : std::int32_t { kTreble = 0, kBass = 1, kAlto = 2, kTenor = 3, kPercussion = 4 };

    std::int32_t measure = 0;
    std::int32_t kind = kTreble;
    std::int32_t reserved1 = 0;
    std::int32_t change = 1;
    std::int32_t reserved2 = 0;

    friend bool operator==(const ClefItem&, const ClefItem&) = default;
};

// The clefs of a track's staff, sorted by measure; item 0 is the measure-0 item
// that carries the track's initial clef.
class CClef : public midi::CFileOperater {
public:
    CClef();
    virtual ~CClef() = default;
    CClef(const CClef&) = default;
    CClef& operator=(const CClef&) = default;

    int SetInitialClef(int kind);
    // 1 when an item of the same measure was replaced, 0 when the item was
    // inserted, -1 (list unchanged) for a negative measure.
    int SetClefAt(int measure, const ClefItem& item);
    int RemoveClefAt(int measure);
    // The item in effect at the measure (left untouched when no item is).
    int GetClefItemAt(int measure, ClefItem& item) const;
    int IsClefChangeAt(int measure) const;
    // Gives the measure before a clef change room for the clef glyph.
    int UpdateMeasureHeadWidth(CMeasureInfo& grid, int measure) const;
    int CopyFrom(const CClef& other);
    const std::vector<ClefItem>& GetItems() const { return m_items; }

    // From format version 930 on; older files give one measure-0 item of the
    // track's clef.
    int Read(std::istream& is, int trackClef, const midi::FileContext& context);
    void Write(std::ostream& os, const midi::FileContext& context) const;

    // The staff positions (half gaps from the middle line, positive downwards) of
    // a key signature's accidentals in a clef; returns the list's size.
    static int LayoutKeySignature(int key, int kind, int& glyph, std::vector<int>& positions);
    // -1, 0 or +1: what the key signature does to a scale step 1..7 of C.
    static int GetKeyAlteration(int step, int key, int mode);

private:
    std::vector<ClefItem> m_items;
};
