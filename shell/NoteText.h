#pragma once

#include "platform/Reported.h"

#include <QString>

#include <string>
#include <vector>

class CMeasureInfo;
class CMusicScore;
namespace midi {
class CMidiTrack;
class CNoteOnMessage;
} // namespace midi

// One written note, chord, rest or triplet note of a track's note text.
struct NoteTextItem {
    // The note-ons written: one note, or a chord's notes lowest first; none for a rest.
    std::vector<int> events;
    // In 32nds (8 a quarter); -1 once merged into the item before.
    int length = 0;
    // 1 for a note of a triplet group.
    int triplet = 0;
    // From 0; -1 once merged.
    int measure = 0;

    bool IsMerged() const { return length == -1; }
};

// The items of a track from its beat analysis and triplet groups, measure by
// measure up to its bar count (less a bar that only its last note's end
// reaches), with the pieces of a note or chord cut at beats and bar lines
// merged into one item of their summed length. Hidden tie pieces of the
// analysis add nothing; their length is already in the piece before them.
std::vector<NoteTextItem> CollectNoteTextItems(const midi::CMidiTrack& track, const CMeasureInfo& grid);

// The typed code of one note and its length, without the separating blank.
void WriteNoteCode(const midi::CNoteOnMessage& note, int length, std::string& out);
// A track's block of note text: the header "TRK(音轨" (code page 936) with its
// position when asked, the items' tokens with " | " at every change of measure
// and a line feed before every fifth measure, and the closing " | \n\n".
void WriteTrackNoteText(const midi::CMidiTrack& track, int position, const std::vector<NoteTextItem>& items,
                         std::string& out, int withHeader);

// The note text of the listed tracks of the song (song indices), one block each
// with its header when more than one is listed, lengths times the scale,
// written to the file whole. 1 when written; 0 with the box naming the file
// when it could not be.
platform::Reported<int> ExportNoteText(CMusicScore& song, const QString& path, const std::vector<int>& trackIndices,
                                       float scale);
// The whole text file in the ANSI code page, line ends as single line feeds.
// Anything but a regular file with something in it is refused unread: the box
// names the file and why.
platform::Reported<QString> ReadTextFile(const QString& path);
