#pragma once

#include <memory>

namespace midi {

// What a track needs of the score symbols it owns: the symbols subsystem's
// symbol base implements it.
class CTrackSymbol {
public:
    virtual ~CTrackSymbol() = default;
    virtual std::unique_ptr<CTrackSymbol> CloneSymbol() const = 0;
};

} // namespace midi
