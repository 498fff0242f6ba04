// The lyric text rules on any text: automatic separation keeps every character
// that is not a separator, the syllable at any caret is one the row has, and
// the text given to a track keeps its events sound and reads back the same.
#include "model/LyricText.h"
#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SongChecks.h"
#include "tests/support/TrackBuilder.h"

#include <QString>

#include <vector>

namespace {

// The first byte chooses how the rest is a text: even, UTF-8; odd, UTF-16
// units as they come (lone surrogates included). The second chooses the row.
QString TextOf(nvfuzz::Input data) {
    const nvfuzz::Input rest = data.subspan(2);
    if ((data[0] & 1) == 0)
        return QString::fromUtf8(reinterpret_cast<const char*>(rest.data()), static_cast<qsizetype>(rest.size()));
    QString text;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        text += QChar(static_cast<char16_t>(rest[i] | (rest[i + 1] << 8)));
    return text;
}

// A song whose track 1 has three notes in its first measure, analysed.
struct Song {
    CMusicScore song;
    midi::CMidiTrack* track = nullptr;

    Song() {
        nvtest::AddTrack(song);
        track = &nvtest::AddTrack(song);
        track->AssignChannel(0);
        track->Lyrics().Reset();
        for (const int tick : {0, 96, 192})
            track->InsertNote(tick, nvtest::NoteOnEvent(0, 60, 100, 96));
        CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, 2);
        CMeasureAnalyzer(song).AnalyzeTrack(1);
    }
};

void CheckTrackTakes(const QString& text, int verse) {
    Song made;
    midi::CTrackLyrics& lyrics = made.track->Lyrics();
    lyrics.SetVerseText(text, verse);
    const std::vector<midi::LyricSyllable>& syllables = lyrics.GetVerses().at(static_cast<std::size_t>(verse)).syllables;
    nvfuzz::Require(!syllables.empty(), "a row given a text has no syllable");
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        const bool placed = syllables[i].measure >= 0;
        nvfuzz::Require(placed == (i < 3), "the syllables are not on the notes in order");
    }
    const QString written = lyrics.GetVerseText(verse);
    for (int position = 0; position <= text.size(); ++position) {
        const int syllable = LyricText::SyllableIndexAtPoint(text, position);
        nvfuzz::Require(syllable >= 0 && syllable < static_cast<int>(syllables.size()),
                        "the syllable at a caret is not one of the row's");
    }
    for (int syllable = 0; syllable <= static_cast<int>(syllables.size()); ++syllable) {
        const int start = lyrics.GetSyllableTextPosition(verse, syllable);
        nvfuzz::Require(start >= 0 && start <= written.size(), "a syllable starts outside its row's text");
    }
    lyrics.SetVerseText(written, verse);
    nvfuzz::Require(lyrics.GetVerseText(verse) == written, "a row's text reads back changed");
    lyrics.WriteVerseToLyricEvents();
    nvfuzz::CheckSong(made.song);
}

} // namespace

NV_FUZZ_READER(lyric_text) {
    if (size < 2)
        return 0;
    const nvfuzz::Input input(data, size);
    const QString text = TextOf(input);
    const int verse = data[1] % midi::CTrackLyrics::kVerseCount;

    const QString separated = LyricText::AutoSeparate(text);
    const QString plain = LyricText::RemoveSeparators(text);
    nvfuzz::Require(LyricText::RemoveSeparators(separated) == plain, "automatic separation lost or added a character");
    nvfuzz::Require(LyricText::RemoveSeparators(plain) == plain, "removing the separators twice changed the text");
    nvfuzz::Require(plain.isEmpty() == separated.isEmpty(), "an empty text separated into something");
    nvfuzz::Require(LyricText::AutoSeparate(separated) == separated, "separating twice changed the text");
    CheckTrackTakes(text, verse);
    CheckTrackTakes(separated, verse);
    return 0;
}
