/*
 * Turns typed note codes into records and puts them into the current track, a free note's rows or
 * the hint lines. Parse splits the code at blanks, ParseItem reads each piece character by
 * character, and FinishItem works out ticks and merges ties before the records join m_items. Notes
 * wait as pending until a duration letter reaches them, so one letter can serve several notes.
 * Each Parse replaces the items of the one before, and InsertItems works on what the last one
 * left.
 */
#include "shell/NoteCodeParser.h"

#include "model/MeasureAnalyzer.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "shell/DocumentObserver.h"
#include "shell/NoteCodeChars.h"
#include "shell/NoteInput.h"
#include "shell/WindowLayer.h"
#include "shell/SongAccess.h"
#include "shell/SongDocument.h"
#include "shell/WorkState.h"
#include "symbols/NoteCodeRows.h"
#include "texts/LangTexts.h"

#include <algorithm>

namespace {

constexpr int kBlankClass = 8;
constexpr int kTextClass = 9;
constexpr int kBracketClass = 12;
// What the duration letters give (NoteCodeDurationIndex) beyond a duration code.
constexpr int kDashLetter = 3;
constexpr int kDotLetter = 7;
constexpr int kTripletLetter = 8;
constexpr int kQuarterDuration = 3;
// The hint lines of typed codes, by what was typed last.
constexpr int kFirstCharacterHintRow = 1757;
constexpr int kCodeOrderHintRow = 1758;
constexpr int kAfterBlankHintRow = 1759;
constexpr int kChordHintRow = 1760;
constexpr int kAfterShortNoteHintRow = 1761;
constexpr int kAfterShortestNoteHintRow = 1762;
constexpr int kAfterNoteHintRow = 1763;
constexpr int kDurationLettersHintRow = 1764;
constexpr int kOctaveMarksHintRow = 1765;

// Typed codes put their notes in one after the other without the views
// following each; the batch ends however the insertion does.
class CNoteCodeBatch {
public:
    // The batch mode lasts as long as this object, so its scope decides which insertions run
    // without the views following.
    explicit CNoteCodeBatch(CWorkState& work) : m_work(work) { m_work.SetBatchMode(CWorkState::kBatchNoteCodes); }
    ~CNoteCodeBatch() { m_work.SetBatchMode(CWorkState::kBatchIdle); }
    CNoteCodeBatch(const CNoteCodeBatch&) = delete;
    CNoteCodeBatch& operator=(const CNoteCodeBatch&) = delete;

private:
    CWorkState& m_work;
};

// The dots after the position, at most the limit, the position moved past them.
int ReadDots(const QString& item, qsizetype& i, int limit) {
    // The position ends on the last dot taken, not after it, because the caller's loop makes the
    // final step itself.
    int dots = 0;
    while (dots < limit && i + 1 < item.size() && IsNoteCodeDot(item[i + 1])) {
        ++dots;
        ++i;
    }
    return dots;
}

} // namespace

void CNoteCodeParser::ResetWorkItem(NoteCodeItem& work) {
    work.step = 0;
    work.octave = 5;
    work.duration = kQuarterDuration;
    // No prefix gives 2, so it marks a note typed without an accidental.
    work.accidental = 2;
    work.ticks = 0;
    work.tie = 0;
    work.dots = 0;
    work.triplet = 0;
    work.chordMark = 0;
    work.skip = 0;
    work.text.clear();
}

int CNoteCodeParser::PushNote(NoteCodeItem& work, std::vector<NoteCodeItem>& records, int& tiePending, int& pending) {
    // The tie holds only if the record just before has the same pitch. The flag is cleared either
    // way, so a tie mark followed by another pitch does not reach a later note.
    if (tiePending == 1 && !records.empty() && IsSameNoteCodePitch(records.back(), work))
        work.tie = 1;
    tiePending = 0;
    records.push_back(work);
    ResetWorkItem(work);
    ++pending;
    return 1;
}

// With blanks kept, "12 3" gives "12", " " and "3"; without them, "12" and "3". Two blanks in a
// row leave an empty piece, which parses to no records. As pieces are parsed separately, a
// duration letter does not reach back over a blank.
void CNoteCodeParser::SplitItems(const QString& code, bool keepBlanks) {
    m_split.clear();
    qsizetype from = 0;
    for (qsizetype blank = code.indexOf(u' '); blank >= 0; blank = code.indexOf(u' ', from)) {
        m_split.append(code.mid(from, blank - from));
        if (keepBlanks)
            m_split.append(QStringLiteral(" "));
        from = blank + 1;
    }
    if (from < code.size())
        m_split.append(code.mid(from));
}

// Reads the letter at the position with its dots, dashes or triplet mark and gives the result to
// the last pending records. The position is left on the last character used. In "12E" both notes
// get duration 0; in "1--" the note gets 3 + 2 = 5 and two dash records follow it.
void CNoteCodeParser::ApplyDuration(const QString& item, qsizetype& i, std::vector<NoteCodeItem>& records,
                                    int pending, int lastStep) const {
    int duration = NoteCodeDurationIndex(item[i]);
    int dots = 0;
    int dashes = 0;
    int triplet = 0;
    if (duration <= 2) {
        dots = ReadDots(item, i, 2);
        // Dots and the triplet mark exclude each other: after "E." an "S" is not read here, and
        // ParseItem then skips it because nothing is pending.
        if (dots == 0 && i + 1 < item.size() && IsNoteCodeTriplet(item[i + 1])) {
            triplet = 1;
            ++i;
        }
    } else if (duration == kDashLetter) {
        // A dot after the dash makes a dotted quarter of it.
        dots = ReadDots(item, i, 2);
        // The dash letter's code and the quarter's are both 3, so with a dot the duration is
        // already right.
        if (dots == 0) {
            dashes = 1;
            while (i + 1 < item.size() && item[i + 1] == u'-') {
                ++dashes;
                ++i;
            }
            duration = kQuarterDuration + dashes;
        }
    } else if (duration == kDotLetter) {
        duration = kQuarterDuration;
        // The letter is itself the first dot, so one more at most may follow: "." gives 1 and ".."
        // gives 2.
        dots = 1 + ReadDots(item, i, 1);
    } else if (duration == kTripletLetter) {
        duration = kQuarterDuration;
        triplet = 1;
    }
    NoteCodeItem dash;
    ResetWorkItem(dash);
    // Carrying the last step lets a tied note after the dashes be compared with the dash record,
    // which is then the one before it.
    dash.step = lastStep;
    dash.skip = 1;
    dash.text = QStringLiteral("-");
    // Pending notes are the newest records: with 5 records and 2 pending, first is 3 and the loop
    // visits 4 and 3. Each pushed note raises both counts, so the subtraction cannot go below 0.
    const std::size_t first = records.size() - static_cast<std::size_t>(pending);
    for (std::size_t r = records.size(); r-- > first;) {
        records[r].duration = duration;
        if (dots != 0)
            records[r].dots = dots;
        if (triplet == 1)
            records[r].triplet = 1;
    }
    // The dashes go in after the loop, so they keep the plain quarter of a reset item. They all
    // stand at the end: "12--" gives both notes, then four dashes.
    for (int note = 0; note < pending; ++note)
        records.insert(records.end(), static_cast<std::size_t>(dashes), dash);
}

// Builds up one note in the work item until PushNote stores it and resets it. A prefix therefore
// applies to the next note alone: in "#12" the 1 is sharpened and the 2 is not.
void CNoteCodeParser::ParseItem(const QString& item) {
    NoteCodeItem work;
    ResetWorkItem(work);
    std::vector<NoteCodeItem> records;
    int pending = 0;
    int tiePending = 0;
    int lastStep = 0;
    for (qsizetype i = 0; i < item.size(); ++i) {
        const QChar c = item[i];
        if (IsNoteCodeTie(c)) {
            // The notes before the tie keep what they have.
            tiePending = 1;
            pending = 0;
            continue;
        }
        // Prefixes are tested before the classes, which know nothing of them and would drop them
        // as unknown characters.
        if (const int accidental = NoteCodeAccidentalPrefix(c); accidental >= 0) {
            work.accidental = accidental;
            continue;
        }
        const int kind = NoteCodeItemClass(c);
        if (kind < 0) {
            // A duration letter with no note waiting, and a character of no class, are passed over
            // without any report.
            if (pending != 0 && NoteCodeDurationIndex(c) >= 0) {
                ApplyDuration(item, i, records, pending, lastStep);
                pending = 0;
            }
            continue;
        }
        if (kind <= 7) {
            work.step = kind;
            work.skip = 0;
        } else {
            // Blanks, text notes, bar lines and brackets stand on step 1 and
            // show their character.
            work.step = 1;
            work.text = QString(c);
            if (kind == kBlankClass) {
                work.triplet = 0;
            } else if (kind == kTextClass) {
                work.skip = 0;
            } else {
                work.skip = 1;
                if (kind == kBracketClass) {
                    work.chordMark = 1;
                    ++m_chordBrackets;
                }
            }
        }
        // Marks after a note add up from octave 5: "1''" gives 7 and "1," gives 4. The limits
        // apply to the sum, so six commas give 0.
        for (int mark = 0; i + 1 < item.size() && (mark = NoteCodeOctaveMark(item[i + 1])) >= 0; ++i)
            work.octave += mark == 1 ? 1 : -1;
        work.octave = std::clamp(work.octave, 0, 10);
        lastStep = work.step;
        PushNote(work, records, tiePending, pending);
    }
    FinishItem(records);
    m_items.insert(m_items.end(), records.begin(), records.end());
}

void CNoteCodeParser::FinishItem(std::vector<NoteCodeItem>& records) const {
    // All ticks must be known before ties are merged, since merging moves ticks between records
    // and the final removal looks for 0.
    for (NoteCodeItem& record : records)
        record.ticks = m_noteInput.GetDurationTicks(record);
    if (records.size() >= 2) {
        // A tie continues the note it follows, past dashes and plain quarters,
        // which never start a tie of their own.
        std::size_t anchor = 0;
        for (std::size_t r = 1; r < records.size(); ++r) {
            NoteCodeItem& record = records[r];
            if (record.tie == 1) {
                if (IsSameNoteCodePitch(record, records[anchor])) {
                    // In "1+1+1" the anchor stays on the first note, which collects the ticks of
                    // all three; the other two drop to 0 and are removed below.
                    records[anchor].ticks += record.ticks;
                    record.ticks = 0;
                } else {
                    anchor = r;
                }
            } else if (record.duration != kQuarterDuration) {
                anchor = r;
            }
        }
    }
    // Besides merged ties, this drops any record whose duration came out as 0 ticks.
    std::erase_if(records, [](const NoteCodeItem& record) { return record.ticks == 0; });
}

void CNoteCodeParser::Parse(const QString& code, bool keepBlanks) {
    m_items.clear();
    m_preview.ClearRows();
    SplitItems(code, keepBlanks);
    for (const QString& item : std::as_const(m_split))
        ParseItem(item);
}

platform::Reported<int> CNoteCodeParser::InputText(const QString& code) {
    Parse(code, false);
    // Leaving here means no edit is opened for a code without notes.
    if (m_items.empty())
        return {0, {}};
    return InsertItems();
}

platform::Reported<int> CNoteCodeParser::InsertItems() {
    std::optional<platform::MessageBoxRequest> refusal;
    {
        // The inner block ends the edit before the observer hears of the cursor.
        CSongEdit edit = m_song.OpenDocument().Edit();
        midi::CMidiTrack* track = edit.CurrentTrack();
        // The copy has no notation yet, and the notes already in a beat are
        // found there.
        if (track != nullptr)
            CMeasureAnalyzer(m_song.GetMusicScore()).AnalyzeTrack(m_song.GetMusicScore().GetCurrentTrack());
        {
            // Its own block ends the batch before the commit, so the work state is idle again by
            // then.
            const CNoteCodeBatch batch(m_work);
            for (const NoteCodeItem& record : m_items) {
                platform::Reported<int> inserted = m_noteInput.InsertNoteCodeItem(record, track);
                // Only the first message is kept for the user; the remaining records are still
                // inserted, and the result is 1 even with a refusal.
                if (!refusal)
                    refusal = std::move(inserted.box);
            }
        }
        edit.Commit();
    }
    m_windows.Observer().InputCursorMoved(m_work.CursorTick());
    return {1, std::move(refusal)};
}

int CNoteCodeParser::ParseForPreview(const QString& code, CFreeNoteCtrl& freeNote) {
    // Parse adds to this count without clearing it, so it has to start from 0 here.
    m_chordBrackets = 0;
    Parse(code, true);
    // Blanks were kept, so they become rows too; each row goes in at the current size, which is
    // the end.
    for (const NoteCodeItem& record : m_items)
        freeNote.InsertRow(static_cast<int>(freeNote.GetRows().size()), NoteCodeItemToFreeNoteRow(record));
    return m_items.empty() ? 0 : 1;
}

void CNoteCodeParser::ParseForFreeNote(const QString& code) { Parse(code, false); }

void CNoteCodeParser::BuildHints(const QString& code, QStringList& lines) {
    if (!m_combination) {
        BuildHintLines(code, lines);
        return;
    }
    // In combination mode the candidates fill the lines, and the dictionary matches are added
    // after them.
    m_candidates.Generate(code, lines);
    m_candidates.AddDictionaryMatches(code);
}

void CNoteCodeParser::BuildHintLines(const QString& code, QStringList& lines) {
    if (lines.size() < 4)
        return;
    const CLangTexts& texts = g_LangTexts();
    const QString chordHint = texts.Row(kChordHintRow);
    for (QString& line : lines)
        line.clear();
    lines[0] = texts.Row(CRhythmCandidateEngine::kHintHeadRow);
    // Only the last character picks the hints, so "1E" and "35E" show the same lines.
    const QChar last = code.isEmpty() ? QChar() : code.back();
    if (code.isEmpty()) {
        lines[1] = texts.Row(kFirstCharacterHintRow);
        lines[3] = texts.Row(kCodeOrderHintRow);
    } else if (last == u' ') {
        lines[1] = texts.Row(kAfterBlankHintRow);
        lines[3] = chordHint;
    } else if (last == u'T' || last == u'F') {
        lines[1] = texts.Row(kAfterShortNoteHintRow);
        lines[3] = chordHint;
    } else if (last == u'E') {
        lines[1] = texts.Row(kAfterShortestNoteHintRow);
        lines[3] = chordHint;
    } else if (last == u'8' || last == u'9') {
        lines[3] = chordHint;
    } else {
        lines[1] = texts.Row(kAfterNoteHintRow);
        lines[2] = texts.Row(kDurationLettersHintRow);
        lines[3] = texts.Row(kOctaveMarksHintRow);
    }
}
