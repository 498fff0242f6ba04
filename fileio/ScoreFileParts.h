#pragma once

class CInstrumentGroups;
class CPageSize;
class CPluginHost;

namespace midi {
class CSongAccompaniment;
class CPlayRanges;
} // namespace midi

// The objects outside the song whose sections a score file carries: the song's
// play ranges, the paper size, the instrument groups and the song's
// accompaniment record; and the audio engine through which the tracks' plug-in slots save and
// load their banks (null without one). The shell owns them; a reader fills them,
// a writer saves them.
struct ScoreFileParts {
    midi::CPlayRanges& playRanges;
    CPageSize& paper;
    CInstrumentGroups& groups;
    midi::CSongAccompaniment& accompaniment;
    CPluginHost* pluginHost = nullptr;
};
