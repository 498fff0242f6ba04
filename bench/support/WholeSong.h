#pragma once

#include <string>

class CMusicScore;
class CPagesManager;

namespace nvbench {

// What a run handled of a song, counted from what was laid out, beside the
// bars the song's content runs to: a measure limit below the song's length
// shows as fewer bars handled than the song has.
struct HandledSong {
    // Every bar of the song was laid out.
    bool IsWhole() const { return bars >= songBars && lastBar >= songBars; }
    // "bars 502 laid out (to bar 502) for the song's 500, notes 42000".
    std::string Text() const;
    // Why the run is refused: the bars left out and the measure limit.
    std::string CutText(const CMusicScore& song) const;

    int songBars = 0;
    // The bars laid out, the number (from 1) of the last of them, and the
    // notes in them of the tracks laid out there.
    int bars = 0, lastBar = 0, notes = 0;
};

// The bars on the systems of the layout's pages and the notes of their track
// rows' tracks in those bars.
HandledSong PagesHandled(const CMusicScore& song, const CPagesManager& pages);
// The bars the song's views draw (up to the measure limit) and the notes of all
// its tracks in them, shown or not.
HandledSong ViewsHandled(const CMusicScore& song);
// What a file's read or write took of the song: the bars its content runs to
// and the notes of all its tracks, shown or not.
HandledSong ContentHandled(const CMusicScore& song);

// The song's measure limit becomes its length in bars, as a user sets the
// limit for a long song, so that none of it is cut.
void LimitToLength(CMusicScore& song, int bars);
// The same for a song whose length is that of its content, in its own metre.
void LimitToContent(CMusicScore& song);

} // namespace nvbench
