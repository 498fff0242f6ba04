#pragma once

#include <memory>

namespace midi {

class CMidiTrack;

// What the song model needs of the score symbols a track owns: the symbols
// subsystem's symbol base implements it.
class CTrackSymbol {
public:
    virtual ~CTrackSymbol() = default;
    virtual std::unique_ptr<CTrackSymbol> CloneSymbol() const = 0;
    // The index of the track that holds the symbol.
    virtual void SetTrackIndex(int index) = 0;
    virtual void SetSelected(int selected) = 0;
    // Adds the notes the symbol sounds to its track's play list.
    virtual void AppendPlayEvents(CMidiTrack& track) = 0;
};

} // namespace midi
