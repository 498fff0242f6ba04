#pragma once

#include "model/FileContext.h"
#include "model/NotationLayout.h"

#include <cstdint>
#include <iosfwd>

// What a score file holds of the application state: the painter's zoom and the
// note-input state at the save in the view block of the "MANA" chunk, and the
// numbered-notation layout and the score type in a section of their own. The app
// gives the writer the values to store, and gives the reader the values that a
// file without some of them leaves as they are; after the read it takes over the
// zoom, the layout and the score type.
struct ScoreFileAppState {
    NotationLayout layout;
    std::int32_t scoreType = 0;
    float zoom = 1.0f;
    std::int32_t octaveShift = 5;
    std::int32_t durationIndex = 3;
    std::int32_t durationModifier = 0;
    std::int32_t workMode = 0;

    friend bool operator==(const ScoreFileAppState&, const ScoreFileAppState&) = default;
};

namespace fileio {

// The section of the notation layout and the score type, for the context's
// format version.
void WriteAppStateSection(std::ostream& os, const ScoreFileAppState& state, const midi::FileContext& context);
// Reads the section into the state's layout and score type. A damaged section
// changes nothing; values outside their ranges are brought into them; files
// without a score type, and files of the second product variant, give 0; files
// without the later values keep the state's.
void ReadAppStateSection(std::istream& is, ScoreFileAppState& state, const midi::FileContext& context);

} // namespace fileio
