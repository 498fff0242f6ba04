#pragma once

#include <memory>

namespace midi {

// What the song model needs of the score symbols a track owns: the symbols
// subsystem's symbol base implements it.
class CTrackSymbol {
public:
    virtual ~CTrackSymbol() = default;
    virtual std::unique_ptr<CTrackSymbol> CloneSymbol() const = 0;
    // The index of the track that holds the symbol.
    virtual void SetTrackIndex(int index) = 0;
    virtual void SetSelected(int selected) = 0;
};

} // namespace midi
