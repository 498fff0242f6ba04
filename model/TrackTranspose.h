#pragma once

#include "model/FileOperater.h"

#include <cstdint>
#include <iosfwd>

// How a transposing instrument's written notation relates to the sounding
// pitches of its track: an interval preset and an octave preset. The notes keep
// their sounding pitches; notation and note entry convert through this.
class CTrackTranspose : public midi::CFileOperater {
public:
    void CopyFrom(const CTrackTranspose& other) { *this = other; }

    // Presets 1..20 of the interval list; any other number sets no shift.
    void SetInterval(int preset);
    // Presets 1..6 of the octave list; returns the octave shift.
    int SetOctave(int preset);

    int ToSoundingPitch(int pitch) const { return pitch + m_semitoneShift + 12 * m_octaveShift; }
    int ToWrittenPitch(int pitch) const { return pitch - 12 * m_octaveShift - m_semitoneShift; }
    // The written key signature for a sounding one.
    int TransposeKey(int key) const;
    // -1, 0 or 1: the octave by which a note written in the key is moved for
    // display when the key is shifted.
    int GetOctaveCorrection(int key, int keyShift) const;

    void Read(std::istream& is);
    void Write(std::ostream& os) const;

    int GetIntervalPreset() const { return m_intervalPreset; }
    int GetOctavePreset() const { return m_octavePreset; }
    int GetStepShift() const { return m_stepShift; }
    int GetSemitoneShift() const { return m_semitoneShift; }
    int GetOctaveShift() const { return m_octaveShift; }
    int GetKeyShift() const { return m_keyShift; }

    friend bool operator==(const CTrackTranspose& a, const CTrackTranspose& b) {
        return a.m_intervalPreset == b.m_intervalPreset && a.m_octavePreset == b.m_octavePreset &&
               a.m_stepShift == b.m_stepShift && a.m_semitoneShift == b.m_semitoneShift &&
               a.m_octaveShift == b.m_octaveShift && a.m_keyShift == b.m_keyShift;
    }

private:
    std::int32_t m_intervalPreset = 0;
    std::int32_t m_octavePreset = 0;
    std::int32_t m_stepShift = 0;
    std::int32_t m_semitoneShift = 0;
    std::int32_t m_octaveShift = 0;
    std::int32_t m_reserved = 0;
    std::int32_t m_keyShift = 0;
};
