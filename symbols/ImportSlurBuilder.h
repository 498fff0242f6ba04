#pragma once

#include "model/MidiTrack.h"

// The slurs of a MusicXML import: an arching slur (a graph symbol of catalogue
// code 53) from the earlier of two notes of a track to the later one.
class CImportSlurBuilder : public midi::CSlurBuilder {
public:
    static constexpr std::int32_t kSlurCode = 53;

    std::unique_ptr<CSymbolBase> BuildSlur(const midi::CMidiTrack& track, const midi::NotePair& notes) override;
};
