/*
 * Works out how high each layer of a numbered-notation chord stands. FillChordLayers turns an
 * analysed entry into a list of note pointers by layer, and CChordLayerSpacing turns that list
 * into heights. Step sets the distance between two neighbours from their octave dots, and Rises,
 * Reach and LayerAt all sum those steps through ForEachRise, so drawing, page room and clicks
 * agree. The pointers are borrowed from the track's events and must not outlive them.
 */
#include "model/ChordLayerSpacing.h"

#include "model/MidiEvent.h"
#include "model/MidiMessage.h"
#include "model/MidiTrack.h"
#include "model/NotationLayout.h"
#include "model/NotationStructure.h"
#include "model/NoteOnMessage.h"

#include <algorithm>

namespace midi {

namespace {

// The least gap around an octave dot, of the digit height: dots set closer by
// the layout would touch their digit or each other.
constexpr float kLeastDotGap = 0.1f;

// Null stands for a negative or too large index as well as for an event that is no note on; the
// kind test is what makes the downcast valid.
const CNoteOnMessage* NoteOnAt(const CMidiTrack& track, int event) {
    if (event < 0 || event >= static_cast<int>(track.GetEvents().size()))
        return nullptr;
    const CMidiMessage* message = track.GetEvents()[static_cast<std::size_t>(event)].GetMessage();
    if (message == nullptr || message->GetKind() != CMidiMessage::Kind::kNoteOn)
        return nullptr;
    return static_cast<const CNoteOnMessage*>(message);
}

int HighDots(const CNoteOnMessage* note) { return note != nullptr ? note->GetHighOctaveDots() : 0; }

// Octave 5 is the one without dots, so octave 3 has two below.
int LowDots(const CNoteOnMessage* note) {
    return note != nullptr && note->GetOctave() < 5 ? 5 - note->GetOctave() : 0;
}

} // namespace

ChordLayerNotes ChordLayersOf(const CMidiTrack& track, const AnalysisNote& entry) {
    ChordLayerNotes layers;
    FillChordLayers(track, entry, layers);
    return layers;
}

void FillChordLayers(const CMidiTrack& track, const AnalysisNote& entry, ChordLayerNotes& layers) {
    // Drops the layers of the previous entry but keeps the vector's storage.
    layers.assign(1, NoteOnAt(track, entry.EvIndex));
    for (const AnalysisChordNote& member : entry.members) {
        // Layer 0 belongs to the entry's own note, so a member may not replace it.
        if (member.UpLayer < 1)
            continue;
        const auto layer = static_cast<std::size_t>(member.UpLayer);
        // Members may come in any order and leave gaps: layers 1 and 3 give a list of four with
        // null at 2. If two members share a layer, the later one stays.
        if (layers.size() <= layer)
            layers.resize(layer + 1, nullptr);
        layers[layer] = NoteOnAt(track, member.EvIndex);
    }
}

// The members are initialised in the order the class declares them, and later ones use
// m_digitHeight and m_roomAbove, so those must stay declared first.
CChordLayerSpacing::CChordLayerSpacing(int digitHeight, const NotationLayout& layout, const NumberedGlyphInk& ink)
    : m_digitHeight(static_cast<float>(digitHeight)),
      m_roomAbove(m_digitHeight * layout.chordNoteSpaceAbove),
      m_evenStep(m_digitHeight + m_roomAbove + m_digitHeight * layout.chordNoteSpaceBelow),
      m_ink(ink),
      m_highGap(std::max(layout.highOctaveDotOffsetY, kLeastDotGap) * m_digitHeight),
      m_lowGap(std::max(layout.lowOctaveDotOffsetY, kLeastDotGap) * m_digitHeight),
      m_dotStep(std::max(m_digitHeight * layout.octaveDotGap, ink.dotHeight + kLeastDotGap * m_digitHeight)) {}

float CChordLayerSpacing::DotReach(int dots, float gap) const {
    if (dots <= 0)
        return 0.0f;
    // With a gap of 2, dots 2 high and a step of 4, three dots reach 2 + 2 + 8 = 12.
    return gap + m_ink.dotHeight + static_cast<float>(dots - 1) * m_dotStep;
}

float CChordLayerSpacing::Step(const CNoteOnMessage* lower, const CNoteOnMessage* upper) const {
    // Each stack of dots between the two digits stands nearer its own digit
    // than the other: the space between the digits holds the longer stack
    // twice, with a clear gap between the stacks.
    const float reach = std::max(DotReach(HighDots(lower), m_highGap), DotReach(LowDots(upper), m_lowGap));
    const float apart = std::max(m_highGap, m_lowGap);
    // With digit ink 12 high, a reach of 4 and a gap of 2, the dots need 12 + 8 + 2 = 22, which
    // beats an even step of 20. Without dots they need 14 and the even step holds.
    return std::max(m_evenStep, m_ink.digitBottom - m_ink.digitTop + 2.0f * reach + apart);
}

std::vector<float> CChordLayerSpacing::Rises(std::span<const CNoteOnMessage* const> layers) const {
    std::vector<float> rises;
    rises.reserve(layers.size());
    ForEachRise(layers, [&rises](float rise) { rises.push_back(rise); });
    return rises;
}

float CChordLayerSpacing::Reach(std::span<const CNoteOnMessage* const> layers) const {
    if (layers.empty())
        return 0.0f;
    // DotReach counts from the digit's ink, which starts digitTop below the cell's top;
    // subtracting it gives the height above the cell.
    const float dots = DotReach(HighDots(layers.back()), m_highGap) - m_ink.digitTop;
    float top = 0.0f;
    // Each call overwrites the last, leaving the top layer's base line.
    ForEachRise(layers, [&top](float rise) { top = rise; });
    return top + m_digitHeight + std::max(m_roomAbove, dots);
}

int CChordLayerSpacing::LayerAt(float height, std::span<const CNoteOnMessage* const> layers) const {
    const std::vector<float> rises = Rises(layers);
    // A layer without a note still has a cell and can be returned. A height exactly on a cell's
    // edge belongs to no layer.
    for (std::size_t layer = 0; layer < rises.size(); ++layer) {
        if (rises[layer] < height && height < rises[layer] + m_digitHeight)
            return static_cast<int>(layer);
    }
    return -1;
}

} // namespace midi
