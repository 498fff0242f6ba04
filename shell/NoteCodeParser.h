#pragma once

#include "model/NoteCodeItem.h"
#include "platform/Reported.h"
#include "shell/RhythmCandidateEngine.h"
#include "symbols/FreeNoteCtrl.h"

#include <QString>
#include <QStringList>

#include <vector>

class CNoteInput;
class CWindowLayer;
class CSongAccess;
class CWorkState;

// The parser of typed numbered-notation codes: a scale digit with accidental
// prefixes and octave marks, then a duration letter for the notes waiting for
// one, several notes an item, items between blanks. It inserts what it parses
// at the note-input cursor of the current track, shows it as free-note rows for
// a preview, leaves it for a free note to be built from, and gives the hint
// lines under a typed code.
//
// Window thread only: every caller, the keyboard windows and the import of a
// note-text file, runs there, and notes played on a MIDI keyboard reach it
// only after the input thread has handed them over. The records and items of
// the last parse are this object's own.
class CNoteCodeParser {
public:
    // What the parser reaches; none is owned.
    struct Services {
        const CSongAccess& song;
        CWorkState& work;
        CNoteInput& noteInput;
        CWindowLayer& windows;
        // Whose scripts are offered among the candidates.
        const fileio::CUserDict& dictionary;
    };
    explicit CNoteCodeParser(const Services& services)
        : m_song(services.song), m_work(services.work), m_noteInput(services.noteInput), m_windows(services.windows),
          m_candidates(services.dictionary) {}
    CNoteCodeParser(const CNoteCodeParser&) = delete;
    CNoteCodeParser& operator=(const CNoteCodeParser&) = delete;

    // Every note of the code goes in at the note-input cursor of the current
    // track, as one undo step, and the views follow the cursor. A code without
    // a record changes nothing. 1 when the step was recorded, else 0, with the
    // box of the first note the track refused; the notes after it still went in.
    platform::Reported<int> InputText(const QString& code);
    // Appends one row per record of the code, blanks kept as blank rows, to
    // the free note; the chord brackets are counted afresh. 1 when the code
    // gave a record, else 0.
    int ParseForPreview(const QString& code, CFreeNoteCtrl& freeNote);
    // Leaves the code's records, blanks dropped, in Items().
    void ParseForFreeNote(const QString& code);

    // The items between blanks, each blank an item of its own with keepBlanks.
    void SplitItems(const QString& code, bool keepBlanks);
    const QStringList& SplitList() const { return m_split; }
    // Appends the item's records to Items().
    void ParseItem(const QString& item);
    // The records of the last parse.
    const std::vector<NoteCodeItem>& Items() const { return m_items; }
    // The "[" and "]" met since the last preview.
    int ChordBracketCount() const { return m_chordBrackets; }

    // The working record goes to the item's records, tied to the record before
    // when a tie waits and the pitch is the same; the tie no longer waits, one
    // more note waits for its duration. Returns 1.
    static int PushNote(NoteCodeItem& work, std::vector<NoteCodeItem>& records, int& tiePending, int& pending);
    static void ResetWorkItem(NoteCodeItem& work);
    // The records' lengths, tied notes merged into the note they continue, and
    // the records left without length dropped.
    void FinishItem(std::vector<NoteCodeItem>& records) const;

    // The free note whose rows show the last parse; the keyboard window draws it.
    CFreeNoteCtrl& PreviewNote() { return m_preview; }
    const CFreeNoteCtrl& PreviewNote() const { return m_preview; }

    // The rhythm candidates of the typed codes.
    CRhythmCandidateEngine& Candidates() { return m_candidates; }
    const CRhythmCandidateEngine& Candidates() const { return m_candidates; }

    // With the combination on (from the start: no window turns it off) the
    // hints are the rhythm candidates of the code with the dictionary's
    // scripts for it, and line 1 lists the candidates; off, the typing hints.
    void BuildHints(const QString& code, QStringList& lines);
    bool CombinationOn() const { return m_combination; }
    void SetCombination(bool on) { m_combination = on; }
    // The four typing hints by the code's last character, in the interface's
    // language; nothing with fewer than four lines.
    static void BuildHintLines(const QString& code, QStringList& lines);

private:
    // Empties the records and the preview's rows and parses every item.
    void Parse(const QString& code, bool keepBlanks);
    // The duration letter at the position, with the dots, dashes and triplet
    // mark after it, given to the notes waiting for it; the position moves past
    // what was read.
    void ApplyDuration(const QString& item, qsizetype& i, std::vector<NoteCodeItem>& records, int pending,
                       int lastStep) const;
    // Inserts the records at the cursor with the views held still.
    platform::Reported<int> InsertItems();

    const CSongAccess& m_song;
    CWorkState& m_work;
    CNoteInput& m_noteInput;
    CWindowLayer& m_windows;
    std::vector<NoteCodeItem> m_items;
    QStringList m_split;
    CFreeNoteCtrl m_preview{kOnTick, kNumberedRows};
    CRhythmCandidateEngine m_candidates;
    int m_chordBrackets = 0;
    bool m_combination = true;
};
