/*
 * Hands the inherited player a copy of one pattern as its only voice, prepared with the pattern's
 * tempo before the timer starts.
 */
#include "accomp/ChordPlayer.h"

namespace midi {

bool CChordPlayer::Play(const CChordBase& pattern, int channel, int keyOffset) {
    if (pattern.ArrDatas.empty())
        return false;
    std::vector<Voice> voices(1);
    voices.front().events = pattern.ArrDatas;
    voices.front().channel = channel;
    voices.front().keyOffset = keyOffset;
    Prepare(std::move(voices), PatternTempo(pattern));
    return StartTimer();
}

} // namespace midi
