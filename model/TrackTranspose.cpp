/*
 * Turns interval and octave preset numbers into the shifts that the pitch and key conversions add
 * or subtract, and stores presets and shifts together as one binary record. The two presets are
 * set independently of each other. Reading takes the shifts as stored and does not derive them
 * from the preset numbers again.
 */
#include "model/TrackTranspose.h"

#include "model/RecordIo.h"

#include <istream>
#include <ostream>

namespace {

// The semitone shift leads from written to sounding pitch, but the key shift from sounding to
// written key, so their directions are opposite.
struct IntervalPreset {
    int stepShift;
    int semitoneShift;
    int keyShift;
};

// Presets 1..20 of the interval list.
constexpr IntervalPreset kIntervals[20] = {
    {0, -1, -5}, {0, 1, 5},   {1, 2, -2},   {1, 1, 5},   {-6, -9, 3},  {-5, -8, -4}, {-5, -9, 3},
    {-5, -7, 1}, {-4, -7, 1}, {-4, -8, -4}, {-4, -6, -6}, {-3, -5, -1}, {-3, -6, 6},  {-3, -4, 4},
    {-2, -3, -3}, {-2, -4, 4}, {-2, -2, 2},  {-1, -1, -5}, {-1, -2, 2},  {-1, 0, 0}};

// Octave shifts of presets 1..6.
constexpr int kOctaves[6] = {1, -1, 2, -2, 3, -3};

// Rows: key shifts -6..6 (0 has no row); columns: keys -7..7.
constexpr int kOctaveCorrections[13][15] = {
    {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0},    // -6
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},    // -5
    {0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0},    // -4
    {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0},    // -3
    {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, -1, 0, 0}, // -2
    {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0},    // -1
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},    // 0
    {0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0},    // 1
    {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},    // 2
    {0, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 1},    // 3
    {0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0},    // 4
    {0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0},   // 5
    {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0},    // 6
};

} // namespace

// Preset 19 gives -2 semitones and key shift 2: written pitch 62 sounds as 60, and key 0 is
// written as 2. An unlisted number is still remembered, with all three shifts at 0.
void CTrackTranspose::SetInterval(int preset) {
    m_intervalPreset = preset;
    const IntervalPreset shifts = (preset >= 1 && preset <= 20) ? kIntervals[preset - 1] : IntervalPreset{0, 0, 0};
    m_stepShift = shifts.stepShift;
    m_semitoneShift = shifts.semitoneShift;
    m_keyShift = shifts.keyShift;
}

// Preset 3 gives 2 octaves, which adds 24 to a written pitch.
int CTrackTranspose::SetOctave(int preset) {
    m_octavePreset = preset;
    m_octaveShift = (preset >= 1 && preset <= 6) ? kOctaves[preset - 1] : 0;
    return m_octaveShift;
}

int CTrackTranspose::TransposeKey(int key) const {
    if (m_keyShift == 0)
        return key;
    // One step of 12 folds the sum back into -6..6 for keys -7..7: key 4 with shift 5 gives 9,
    // then -3. With no shift the key returns unfolded, so 7 stays 7.
    int written = key + m_keyShift;
    if (written < -6)
        written += 12;
    if (written >= 7)
        written -= 12;
    return written;
}

int CTrackTranspose::GetOctaveCorrection(int key, int keyShift) const {
    if (m_semitoneShift == 0 || key == 0)
        return 0;
    // Keeps both table indices in bounds. Key shift 2 with key 3 reads row 8, column 10, which
    // holds 1.
    if (keyShift < -6 || keyShift > 6 || key < -7 || key > 7)
        return 0;
    return kOctaveCorrections[keyShift + 6][key + 7];
}

// The field order is the record layout, seven little-endian values of four bytes, and must match
// Write. m_reserved plays no part in the shifts or in equality, but without it the key shift would
// be read from the wrong place.
void CTrackTranspose::Read(std::istream& is) {
    for (std::int32_t* field : {&m_intervalPreset, &m_octavePreset, &m_stepShift, &m_semitoneShift,
                                &m_octaveShift, &m_reserved, &m_keyShift}) {
        std::uint8_t bytes[4];
        ReadBytes(is, bytes, sizeof bytes);
        *field = static_cast<std::int32_t>(midi::record::LoadLE32(bytes));
    }
}

void CTrackTranspose::Write(std::ostream& os) const {
    // m_reserved goes back out as it was read.
    for (std::int32_t field : {m_intervalPreset, m_octavePreset, m_stepShift, m_semitoneShift,
                               m_octaveShift, m_reserved, m_keyShift}) {
        std::uint8_t bytes[4];
        midi::record::StoreLE32(bytes, static_cast<std::uint32_t>(field));
        WriteBytes(os, bytes, sizeof bytes);
    }
}
