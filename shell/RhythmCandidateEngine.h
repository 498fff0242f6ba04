#pragma once

#include "platform/Rect.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace fileio {
class CUserDict;
}

// One rhythm candidate offered for a typed note code.
struct RhythmCandidate {
    // Shown before the code in the numbered listing; empty for every candidate the
    // engine makes.
    QString caption;
    // What is shown as notes and what is entered when the candidate is chosen.
    QString code;
    // Its place in the note edit control, set by the candidate layout.
    platform::Rect rect;
    // 1 when the last mouse hit test found the point inside rect.
    std::int32_t hit = 0;
    // 1 for a match of the user dictionary, 0 for a generated candidate.
    std::int32_t fromDictionary = 0;

    friend bool operator==(const RhythmCandidate&, const RhythmCandidate&) = default;
};

// The rhythm candidates of a typed numbered-notation code: the main row (codes
// that give the typed notes durations or octave marks, then the user
// dictionary's scripts for the typed text) with its selection, and the
// octave-variant row of the selected candidate with its selection.
//
// Thread: the rows and selections are this object's own and unlocked. Its owner
// (the note-code parser) and every caller run on the window thread only; MIDI
// input reaches note entry through the window thread's queue, never directly.
class CRhythmCandidateEngine {
public:
    // The width in pixels of a code's figure as the note edit control draws it.
    using CodeWidthMeasurer = std::function<int(const QString& code)>;

    // The top of the variant row; the main row's two lines lie above it.
    static constexpr int kVariantRowTop = 92;
    // The text table's row of the hint lines' first line ("输入代码提示: ... 结束输入: 回车").
    static constexpr int kHintHeadRow = 1756;

    // The dictionary is read on every AddDictionaryMatches and must outlive the
    // engine. The key labels start as those of choosing after Space.
    explicit CRhythmCandidateEngine(const fileio::CUserDict& dictionary);

    // Rebuilds the main row from the code and rewrites the hint lines (at least
    // four, else nothing is built); a code that already carries a duration mark,
    // or holds more than five notes, takes the suffix path and leaves the hint
    // lines alone. An empty code keeps the row and shows the input hint.
    void Generate(const QString& code, QStringList& hintLines);
    // Appends one candidate per dictionary script whose input equals the code,
    // letter case ignored, in dictionary order.
    void AddDictionaryMatches(const QString& code);
    // "%d.%s %s    " per candidate of the main row: position from 1, caption, code.
    QString BuildDisplayText() const;

    // True for a code of more than five notes, or one with a duration, dot,
    // triplet, slash or extension mark.
    static bool IsSuffixedOrLongCode(const QString& code);
    // The typing shortcuts "8" (an octave down) and "9" (up) as "," and "'".
    static QString NormaliseOctaveKeys(const QString& code);
    // For a two-character code of a note digit and one mark: 1 "-", 2 ".", 3 "S",
    // 4 "T", 5 "F", 6 "E", 7 "/"; 0 otherwise.
    static int ClassifySuffixCode(const QString& code);
    // The code's duration kept, plain, an octave up and an octave down, with its
    // dotted and triplet forms; an unclassified code becomes the only candidate,
    // selected.
    void GenerateSuffixVariants(const QString& code);
    // The code cut into notes and combined; returns the main row's new count.
    int GenerateFromNoteParts(const QString& code);
    // The rhythm figures of one to five notes; more give none. Returns the count.
    int CombineNoteParts(const std::vector<QString>& parts);

    // The notes of a code the variant row can move: 0 when it has octave marks
    // or chord brackets, or is a lone rest.
    static int CountNoteDigits(const QString& code);
    static bool IsSingleNoteCode(const QString& code);
    // The code cut just before its second (and third) note digit; false unless it
    // holds exactly that many notes.
    static bool SplitTwoNotes(const QString& code, QString& first, QString& second);
    static bool SplitThreeNotes(const QString& code, QString& first, QString& second, QString& third);
    // Each note with every occurrence of its first character followed by its mark, joined.
    static QString ComposeTwoNotes(const QString& first, const QString& second, const QString& firstMark,
                                   const QString& secondMark);
    static QString ComposeThreeNotes(const QString& first, const QString& second, const QString& third,
                                     const QString& firstMark, const QString& secondMark, const QString& thirdMark);
    // Fill the variant row for a code of one, two or three notes; return its count.
    int BuildOneNoteVariants(const QString& code);
    int BuildTwoNoteVariants(const QString& code);
    int BuildThreeNoteVariants(const QString& code);
    // Fills the variant row for a code of one, two or three notes and empties
    // it for any other; returns its count.
    int BuildVariantsFor(const QString& code);
    // The selected variant's code; an index out of the row is reset to 0 and
    // gives the empty text.
    QString SelectedVariantCode();

    // Fills the main row with the fixed rhythm set of one to four digit values
    // (0 to 7); any other count, or a single value above 7, changes nothing. The
    // selection is kept.
    void SetFixedPatterns(const std::vector<int>& digits);
    // The code as the only candidate, selected.
    void SetSingleCandidate(const QString& code);

    // Choosing after Space: the candidates are picked by a digit typed after
    // Space, so the digit labels come first. Takes effect on BuildKeyLabels.
    bool SelectAfterSpace() const { return m_selectAfterSpace; }
    void SetSelectAfterSpace(bool on) { m_selectAfterSpace = on; }
    // Space was typed and the next digit picks a candidate.
    bool SpacePending() const { return m_spacePending; }
    void SetSpacePending(bool pending) { m_spacePending = pending; }
    // The key names that pick the candidate (and the variant) of the same index:
    // "0" to "9" first when choosing after Space, then F1 to F12 and the letters.
    void BuildKeyLabels();
    // The index of the label equal to the key name, case kept; -1 for none.
    int FindKeyLabel(const QString& keyName) const;
    // Empty past the labels: those candidates are drawn unlabelled.
    QString KeyLabelAt(int index) const;
    int KeyLabelCount() const { return static_cast<int>(m_keyLabels.size()); }

    // Empties the main row and selects its first place; the variant row stays.
    void ClearCandidates();
    // The selected candidate's code; a selection out of the row is reset to 0
    // and gives the empty text.
    QString SelectedCandidateCode();

    // Places the main row in the note edit control's client area of that width:
    // each candidate as wide as its figure (at least 60) and its key label, the
    // first line packed from x 0 while the running width stays below the area,
    // every later candidate on the second line. Returns the first line's count.
    int LayoutCandidates(const CodeWidthMeasurer& measure, int areaWidth);
    // Places the variant row on one line under the separator; returns its count.
    int LayoutVariants(const CodeWidthMeasurer& measure);
    // The line under the main row that tells how to choose: by a digit after
    // Space, else by the window's choice mode (0 a click inserts, else a
    // double click).
    QString ChoiceHintText(int choiceMode) const;
    // Selects the candidate under the point (resetting the variant selection)
    // and the variant under it, and marks which records were hit. A point on
    // no record keeps both selections.
    void HitTestCandidates(int x, int y);

    const std::vector<RhythmCandidate>& Candidates() const { return m_candidates; }
    const std::vector<RhythmCandidate>& Variants() const { return m_variants; }
    // May lie outside the row: then nothing is selected.
    int SelectedCandidate() const { return m_selectedCandidate; }
    void SetSelectedCandidate(int index) { m_selectedCandidate = index; }
    int SelectedVariant() const { return m_selectedVariant; }
    void SetSelectedVariant(int index) { m_selectedVariant = index; }

private:
    // Fills the variant row for a code of exactly that many notes; returns its count.
    int BuildVariants(const QString& code, int noteCount);
    void AddCandidate(const QString& code, std::int32_t fromDictionary = 0);
    void AddVariant(const QString& code);
    // Where a row lies and how wide its records are at least.
    struct RowMetrics {
        int top;
        int bottom;
        int minimumWidth;
        // Label room for the first nine records and for the rest, truncated
        // together with the figure's width.
        double narrowLabelRoom;
        double wideLabelRoom;
    };
    // Gives every record of the row its rectangle at x 0: as wide as its figure,
    // at least the minimum, and its key label.
    static void SizeRow(std::vector<RhythmCandidate>& row, const RowMetrics& metrics,
                        const CodeWidthMeasurer& measure);

    const fileio::CUserDict& m_dictionary;
    std::vector<RhythmCandidate> m_candidates;
    std::int32_t m_selectedCandidate = 0;
    std::vector<RhythmCandidate> m_variants;
    std::int32_t m_selectedVariant = 0;
    QStringList m_keyLabels;
    bool m_selectAfterSpace = true;
    bool m_spacePending = false;
};
