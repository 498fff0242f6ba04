#pragma once

#include <span>
#include <vector>

struct NotationLayout;

namespace midi {

class CMidiTrack;
class CNoteOnMessage;
struct AnalysisNote;

// The ink of a note font's glyphs that a chord's spacing hangs on, as the
// glyph painter measures it: the digits' ink in their cell of the digit
// height, from the cell's top, and the height of an octave dot's ink.
struct NumberedGlyphInk {
    float digitTop = 0.0f;
    float digitBottom = 0.0f;
    float dotHeight = 0.0f;
    friend bool operator==(const NumberedGlyphInk&, const NumberedGlyphInk&) = default;
};

// A chord's notes by layer from the lowest (null where a layer has none).
using ChordLayerNotes = std::vector<const CNoteOnMessage*>;
// The layers of an analysed entry: its own note at 0, its members at their layers.
ChordLayerNotes ChordLayersOf(const CMidiTrack& track, const AnalysisNote& entry);
// The same into `layers`, whose storage a scan over many entries reuses.
void FillChordLayers(const CMidiTrack& track, const AnalysisNote& entry, ChordLayerNotes& layers);

// Where numbered notation stands a chord's digits and their octave dots: the
// one rule by which the row painter draws a chord, the page layout keeps room
// over it and a click finds its layer. Two layers stand a chord step apart,
// or further when the octave dots between their digits need it. Heights are
// in pixels up from the lowest layer's base line.
class CChordLayerSpacing {
public:
    CChordLayerSpacing(int digitHeight, const NotationLayout& layout, const NumberedGlyphInk& ink);

    // The gaps between a digit's ink and the ink of its octave dots above and
    // below; the distance between a stack's dots; how far a stack of dots
    // reaches from the digit's ink.
    float HighDotGap() const { return m_highGap; }
    float LowDotGap() const { return m_lowGap; }
    float DotStep() const { return m_dotStep; }
    float DotReach(int dots, float gap) const;

    // The distance between the base lines of two layers without octave dots
    // between them.
    float EvenStep() const { return m_evenStep; }
    // The distance between the base lines of two neighbouring layers.
    float Step(const CNoteOnMessage* lower, const CNoteOnMessage* upper) const;
    // Each layer's base line, the lowest at 0.
    std::vector<float> Rises(std::span<const CNoteOnMessage* const> layers) const;
    // How far the chord reaches up: its top digit's cell with the chord room
    // above it, or the top of its octave dots, whichever is higher.
    float Reach(std::span<const CNoteOnMessage* const> layers) const;
    // The layer whose digit cell holds the height strictly inside; -1 for none.
    int LayerAt(float height, std::span<const CNoteOnMessage* const> layers) const;

    // Two spacings that place every chord alike.
    friend bool operator==(const CChordLayerSpacing&, const CChordLayerSpacing&) = default;

private:
    // Hands each layer's base line, the lowest first, to `take`.
    template <typename Take>
    void ForEachRise(std::span<const CNoteOnMessage* const> layers, Take take) const {
        float rise = 0.0f;
        for (std::size_t layer = 0; layer < layers.size(); ++layer) {
            if (layer > 0)
                rise += Step(layers[layer - 1], layers[layer]);
            take(rise);
        }
    }

    float m_digitHeight;
    float m_roomAbove;
    float m_evenStep;
    NumberedGlyphInk m_ink;
    float m_highGap;
    float m_lowGap;
    float m_dotStep;
};

} // namespace midi
