#pragma once

#include <cstdint>
#include <memory>

namespace midi {
class CMidiTrack;
}

// The kinds of score symbols, as stored at the head of each symbol record.
enum SymbolKind : std::int32_t {
    kSymbolSelf = 1,
    kSymbolBarLine = 2,
    kSymbolGraph = 3,
    kSymbolLine = 4,
    kSymbolArc = 5,
    kSymbolLabel = 6,
    kSymbolFreeNote = 7,
    kSymbolOrnament = 8,
    kSymbolPicture = 9,
    kSymbolMultiBar = 11,
    kSymbolSymbol = 12,
    kSymbolMeter = 17,
    kSymbolFreeStaffNote = 21,
};

// The base of every score symbol a track owns: where it sits in time and on the
// row, how it looks, and the operations the track applies to ranges of symbols.
// The concrete symbols (signs, lines, arcs, labels, free notes, ...) derive from it.
class CSymbolBase {
public:
    explicit CSymbolBase(SymbolKind kind) : m_kind(kind) {}
    virtual ~CSymbolBase() = default;

    virtual std::unique_ptr<CSymbolBase> Clone() const = 0;
    // Bytes of the symbol's clipboard record.
    virtual int GetMemorySize() const = 0;
    // Symbols that sound (free notes, ornaments) add their notes to the track's play list.
    virtual void AppendPlayEvents(midi::CMidiTrack& track) { (void)track; }
    // Symbols with a size of their own (signs) take a new one.
    virtual void SetSize(int size) { (void)size; }
    virtual void SetColor(std::uint32_t colour) { m_colour = colour; }
    virtual void Move(float dx, float dy) {
        m_xOffset += dx;
        m_yOffset += dy;
    }

    SymbolKind GetKind() const { return m_kind; }
    // Graphs, lines, arcs and pictures span from their tick to an end tick.
    bool IsSpanning() const {
        return m_kind == kSymbolGraph || m_kind == kSymbolLine || m_kind == kSymbolArc || m_kind == kSymbolPicture;
    }
    int GetTrackIndex() const { return m_trackIndex; }
    void SetTrackIndex(int index) { m_trackIndex = index; }
    int GetTick() const { return m_tick; }
    void SetTick(int tick) { m_tick = tick; }
    int GetEndTick() const { return m_endTick; }
    void SetEndTick(int tick) { m_endTick = tick; }
    float GetXOffset() const { return m_xOffset; }
    float GetYOffset() const { return m_yOffset; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    void SetExtent(float width, float height) {
        m_width = width;
        m_height = height;
    }
    // 1 above the row, 2 below it.
    int GetPlacement() const { return m_placement; }
    void SetPlacement(int placement) { m_placement = placement; }
    std::uint32_t GetColor() const { return m_colour; }
    int IsSelected() const { return m_selected; }
    void SetSelected(int selected) { m_selected = selected; }

protected:
    CSymbolBase(const CSymbolBase&) = default;
    CSymbolBase& operator=(const CSymbolBase&) = default;

private:
    SymbolKind m_kind;
    std::int32_t m_trackIndex = -1;
    std::int32_t m_tick = 0;
    std::int32_t m_endTick = 0;
    float m_xOffset = 0.0f;
    float m_yOffset = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
    std::int32_t m_placement = 1;
    std::uint32_t m_colour = 0;
    std::int32_t m_selected = 0;
};
