/*
 * Turns a typed code of note digits into rhythm candidates by filling format tables, and a chosen
 * code of one to three notes into octave variants. Generate picks the path: a code with a duration
 * mark or more than five notes goes to the suffix tables, any other is cut at its note digits and
 * combined. Each builder clears its row before filling it, so dictionary matches have to be
 * appended afterwards. Layout gives the records their rectangles, which hit testing then reads to
 * move the two selections. Rebuilding a row mostly leaves its selection index alone; the
 * selected-code getters reset one that no longer fits.
 */
#include "shell/RhythmCandidateEngine.h"

#include "fileio/UserDict.h"
#include "platform/PathUtils.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

// Formats name their pieces "%1", "%2", ... in order: the typed notes of a
// combination, or the digit values of a fixed set.
QString FillFormat(const char* format, const std::vector<QString>& pieces) {
    // With the pieces "5" and "6", "%1T.%2F" gives "5T.6F". A piece may carry its own octave mark,
    // so "5'" in "%1T" gives "5'T". A placeholder numbered past the pieces is copied as plain
    // text.
    QString text;
    for (const char* at = format; *at != '\0'; ++at) {
        // At the last character this reads the terminating zero, which is no digit, so a trailing
        // "%" is copied as it stands.
        const char next = at[1];
        if (*at == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < pieces.size()) {
            text += pieces[static_cast<std::size_t>(next - '1')];
            // Steps over the placeholder's digit; the loop's own increment steps over the percent
            // sign.
            ++at;
        } else {
            text += QLatin1Char(*at);
        }
    }
    return text;
}

// The code at the selection; a selection out of the row becomes 0 and gives nothing.
QString SelectedCode(const std::vector<RhythmCandidate>& row, std::int32_t& selected) {
    if (selected < 0 || static_cast<std::size_t>(selected) >= row.size()) {
        // The index is written back through the reference, so the owner's selection is repaired as
        // well, even when the row is empty.
        selected = 0;
        return {};
    }
    return row[static_cast<std::size_t>(selected)].code;
}

// Whether the point lies in the record, marking it hit or not.
bool HitRecord(RhythmCandidate& record, int x, int y) {
    record.hit = record.rect.Contains(x, y) ? 1 : 0;
    return record.hit != 0;
}

// Lines the records up from x 0, each starting where the one before ends, and
// moves them down.
void PackLine(std::vector<RhythmCandidate>& row, std::size_t begin, std::size_t end, int down) {
    int left = 0;
    for (std::size_t i = begin; i < end; ++i) {
        platform::Rect& rect = row[i].rect;
        // The braced value is complete before it is assigned, so right minus left is still the old
        // width. Widths of 75 and 80 become 0 to 75 and 75 to 155.
        rect = {left, rect.top + down, left + rect.right - rect.left, rect.bottom + down};
        left = rect.right;
    }
}

// 0 is a rest and counts as a note here; 8 and 9 do not, being the typing keys for the octave
// marks.
bool IsNoteDigit(QChar c) { return c >= u'0' && c <= u'7'; }

// The marks that say a code already has its duration, extension, dot, slash or triplet.
constexpr QStringView kDurationMarks = u"TFE-./S";
// What does not count as a note when a typed group is judged too long.
constexpr QStringView kNotNoteCharacters = u"TFE/S',89 ";

bool ContainsAnyOf(const QString& text, QStringView characters) {
    for (QChar c : characters)
        if (text.contains(c))
            return true;
    return false;
}

// The formats of a suffixed one-note code, by its kind: the typed duration plain,
// an octave up and an octave down, each with its dotted and triplet forms.
const std::vector<const char*>& SuffixFormats(int kind) {
    // The rows follow the order of kKindMarks in ClassifySuffixCode, kinds 1 to 6, and the two
    // have to change together. Kinds 0 and 7 have no row, so the caller deals with them before
    // asking.
    static const std::array<std::vector<const char*>, 6> kRows = {{
        {"%1-", "%1--", "%1---", "%1'-", "%1'--", "%1'---", "%1,-", "%1,--", "%1,---"},
        {"%1.", "%1T.", "%1F.", "%1'.", "%1'T.", "%1'F.", "%1,.", "%1,T.", "%1,F."},
        {"%1S", "%1TS", "%1FS", "%1'S", "%1'TS", "%1'FS", "%1,S", "%1,TS", "%1,FS"},
        {"%1T", "%1T.", "%1TS", "%1'T", "%1'T.", "%1'TS", "%1,T", "%1,T.", "%1,TS"},
        {"%1F", "%1F.", "%1FS", "%1'F", "%1'F.", "%1'FS", "%1,F", "%1,F.", "%1,FS"},
        {"%1E", "%1'E", "%1,E"},
    }};
    return kRows[static_cast<std::size_t>(kind - 1)];
}

// The rhythm figures of one to five typed notes.
const std::vector<const char*>& NotePartFormats(std::size_t partCount) {
    // Row n - 1 holds the figures of n notes. The index is unchecked: CombineNoteParts lets only
    // one to five parts through. A space inside a format goes into the candidate's code unchanged.
    static const std::array<std::vector<const char*>, 5> kRows = {{
        {"%1", "%1T", "%1T.", "%1F", "%1E", "%1.", "%1-", "%1--", "%1---", "%1'", "%1,"},
        {"%1%2", "%1%2T", "%1%2F", "%1%2E", "%1.%2T", "%1T%2.", "%1T.%2F", "%1F%2T.", "%1F.%2E", "%1E%2F."},
        {"%1%2%3", "%1T%2 %3T", "%1T%2%3F", "%1%2F%3T", "%1%2%3TS", "%1%2%3FS", "%1F%2T%3F", "%1T.%2%3E",
         "%1.%2%3F"},
        {"%1%2%3%4", "%1%2T %3%4T", "%1%2%3%4F", "%1%2%3%4E", "%1F.%2E%3%4F", "%1F%2F.%3E%4F", "%1%2F%3F.%4E",
         "%1T %2 %3%4F", "%1%2F %3 %4T"},
        {"%1%2%3%4%5", "%1E%2E%3F%4F%5F", "%1F%2E%3E%4F%5F", "%1F%2F%3E%4E%5F", "%1F%2F%3F%4E%5E",
         "%1F%2F %3 %4F%5F"},
    }};
    return kRows[partCount - 1];
}

// The fixed rhythm sets: every rule of the typed digit count whose numbers hold
// the digits read as one decimal number (any number when it lists none) adds its
// formats, in table order.
struct FixedPatternRule {
    // Compared before the numbers, because a leading rest vanishes from the decimal number: 0 then
    // 5 reads as 5, yet has to stay a two-digit entry.
    std::size_t digitCount;
    std::vector<int> numbers;
    std::vector<const char*> formats;
};

const std::vector<FixedPatternRule>& FixedPatternRules() {
    // Rules add up rather than exclude each other. The digits 1 and 5 read as 15, which takes the
    // eight formats of the open two-digit rule and the six of the rule listing 15, fourteen in
    // all.
    static const std::vector<FixedPatternRule> kRules = {
        {1, {}, {"%1", "%1T", "%1F", "%1E", "%1.", "%1T.", "%1F."}},
        {1, {1, 2, 3}, {"%1'", "%1'T", "%1'F", "%1'E"}},
        {1, {5, 6, 7}, {"%1,", "%1,T", "%1,F", "%1,E"}},
        {2, {}, {"%1%2", "%1.%2T", "%1%2T", "%1T.%2F", "%1T%2", "%1 %2T", "%1%2F", "%1%2E"}},
        {2, {51, 52, 61, 62, 71, 72}, {"%1,%2T", "%1%2'T", "%1,T.%2F"}},
        {2, {11, 12, 13, 21, 22, 23, 31, 32, 33}, {"%1'%2'T", "%1'T.%2'F"}},
        {2,
         {15, 16, 17, 25, 26, 27, 35, 36, 37},
         {"%1%2,T", "%1'%2T", "%1.%2,T", "%1'.%2T", "%1T.%2,F", "%1'T.%2F"}},
        {2, {56, 65, 67, 76}, {"%1,%2,T", "%1,T.%2,F"}},
        {3, {}, {"%1%2%3", "%1T%2 %3T", "%1F%2T%3F", "%1%2F%3T", "%1T%2%3F", "%1%2%3T", "%1%2%3TS", "%1%2%3FS"}},
        {3, {561, 562, 671}, {"%1,T%2, %3T", "%1,%2,F%3T", "%1,T%2,%3F", "%1,%2,%3TS"}},
        {4,
         {},
         {"%1%2%3%4", "%1%2%3%4T", "%1%2%3%4F", "%1,%2,%3,%4,F", "%1'%2'%3'%4'F", "%1%2%3%4E", "%1,%2,%3,%4,E",
          "%1'%2'%3'%4'E"}},
    };
    return kRules;
}

// The notes of a code of exactly `count` notes, cut just before every note digit
// but the first.
std::optional<std::vector<QString>> SplitNotes(const QString& code, int count) {
    // Also turns away codes with octave marks or chord brackets and a lone rest, since those count
    // as 0 notes and the callers ask for at least one.
    if (CRhythmCandidateEngine::CountNoteDigits(code) != count)
        return std::nullopt;
    std::vector<QString> notes;
    // Text before the first digit stays with the first note, since the first piece starts at 0 and
    // not at the digit. "1T2.3" is cut into "1T", "2." and "3".
    qsizetype start = 0;
    bool seenDigit = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (!IsNoteDigit(code[i]))
            continue;
        if (seenDigit) {
            notes.push_back(code.mid(start, i - start));
            start = i;
        }
        seenDigit = true;
    }
    // The last note has no digit after it to close it, so it is added here; the result then holds
    // exactly `count` pieces.
    notes.push_back(code.mid(start));
    return notes;
}

QString ComposeNotes(const std::vector<QString>& notes, const std::vector<QString>& marks) {
    QString code;
    // Needs at least as many marks as notes, since marks[i] is not checked.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        QString note = notes[i];
        if (!note.isEmpty()) {
            const QChar first = note[0];
            // The mark goes directly after the digit and so before any duration letter: "5T" with
            // "'" becomes "5'T".
            note.replace(first, QString(first) + marks[i]);
        }
        code += note;
    }
    return code;
}

// The octave marks of each variant of one, two or three notes; the first entry,
// without marks, is the code itself. A rest of two notes is never marked.
const std::vector<std::vector<QString>>& VariantMarks(const std::vector<QString>& notes) {
    // Every inner list has one mark per note, as ComposeNotes requires. The tables are static
    // because callers receive a reference to them.
    static const std::vector<std::vector<QString>> kOneNote = {{""}, {",,"}, {","}, {"'"}, {"''"}};
    static const std::vector<std::vector<QString>> kFirstRest = {{"", ""}, {"", ","}, {"", "'"}};
    static const std::vector<std::vector<QString>> kSecondRest = {{"", ""}, {",", ""}, {"'", ""}};
    static const std::vector<std::vector<QString>> kNoRest = {{"", ""},  {",", ","}, {"'", "'"},
                                                              {",", ""}, {"", "'"},  {"", ","},
                                                              {"'", ""}, {",", "'"}, {"'", ","}};
    static const std::vector<std::vector<QString>> kThreeNotes = {
        {"", "", ""},   {",", ",", ","}, {"'", "'", "'"}, {",", ",", ""},  {"", "", "'"},
        {"'", "", "'"}, {"'", "'", ""},  {"", ",", ","},  {"", "'", "'"},
    };
    static const std::vector<std::vector<QString>> kNone;
    switch (notes.size()) {
    case 1: return kOneNote;
    case 2: {
        // Tells a rest by its leading 0. The code "10" thus yields "10", "1,0" and "1'0", while
        // two rests have nothing to move and yield no variants, not even the code itself.
        const bool firstIsRest = notes[0].startsWith(u'0');
        const bool secondIsRest = notes[1].startsWith(u'0');
        if (firstIsRest)
            return secondIsRest ? kNone : kFirstRest;
        return secondIsRest ? kSecondRest : kNoRest;
    }
    case 3: return kThreeNotes;
    default: return kNone;
    }
}

} // namespace

CRhythmCandidateEngine::CRhythmCandidateEngine(const fileio::CUserDict& dictionary) : m_dictionary(dictionary) {
    // Reads m_selectAfterSpace, which its member initialiser has already set to true, so the digit
    // labels are included.
    BuildKeyLabels();
}

void CRhythmCandidateEngine::Generate(const QString& code, QStringList& hintLines) {
    // Tested before the hint lines are counted, so a suffixed code gets its candidates however few
    // lines the caller passes.
    if (IsSuffixedOrLongCode(code)) {
        GenerateSuffixVariants(code);
        return;
    }
    if (hintLines.size() < 4)
        return;
    for (QString& line : hintLines)
        line.clear();
    // "输入：请输入音符的数字:12345670  选择：空格加数字序号"
    constexpr int kFirstCharacterHintRow = 1766;
    // Only the first two lines are written again; the others stay cleared.
    hintLines[0] = g_LangTexts().Row(kHintHeadRow);
    if (code.isEmpty()) {
        hintLines[1] = g_LangTexts().Row(kFirstCharacterHintRow);
        return;
    }
    // Has to come before the display text, which lists the row as it stands. Dictionary matches
    // appended later are therefore not in this line.
    GenerateFromNoteParts(code);
    hintLines[1] = BuildDisplayText();
}

void CRhythmCandidateEngine::AddDictionaryMatches(const QString& code) {
    QStringList scripts;
    // The scripts are appended without looking for duplicates, so a script equal to a generated
    // code appears twice.
    m_dictionary.LookupUserDict(code, scripts);
    for (const QString& script : scripts)
        AddCandidate(script, 1);
}

QString CRhythmCandidateEngine::BuildDisplayText() const {
    QString text;
    // Caption and code are filled in by one call, so a percent sign inside either is not taken for
    // a placeholder. With an empty caption the first entry reads "1. 5T" and four spaces.
    for (std::size_t i = 0; i < m_candidates.size(); ++i)
        text += QStringLiteral("%1.%2 %3    ").arg(i + 1).arg(m_candidates[i].caption, m_candidates[i].code);
    return text;
}

bool CRhythmCandidateEngine::IsSuffixedOrLongCode(const QString& code) {
    // A code of up to five characters cannot hold more than five notes, so the count is skipped.
    // "1'2'3'" has six characters but three notes and goes on to the mark test; "123456" is long.
    if (code.size() > 5) {
        qsizetype notes = 0;
        for (QChar c : code)
            if (!kNotNoteCharacters.contains(c))
                ++notes;
        if (notes > 5)
            return true;
    }
    return ContainsAnyOf(code, kDurationMarks);
}

QString CRhythmCandidateEngine::NormaliseOctaveKeys(const QString& code) {
    QString text = code;
    text.replace(u'8', u',');
    text.replace(u'9', u'\'');
    return text;
}

int CRhythmCandidateEngine::ClassifySuffixCode(const QString& code) {
    // The first character is a digit and the code contains a duration mark, so that mark has to be
    // the second character. The search below therefore always finds it and gives 1 to 7.
    if (code.size() != 2 || !IsNoteDigit(code[0]) || !IsSuffixedOrLongCode(code))
        return 0;
    constexpr QStringView kKindMarks = u"-.STFE/";
    return static_cast<int>(kKindMarks.indexOf(code[1])) + 1;
}

void CRhythmCandidateEngine::GenerateSuffixVariants(const QString& code) {
    // Comes before the classification, and an octave mark makes the code longer than two
    // characters: "5-8" becomes "5-,", is kind 0, and is offered just as it is.
    QString text = NormaliseOctaveKeys(code);
    int kind = ClassifySuffixCode(text);
    if (kind == 0) {
        SetSingleCandidate(text);
        return;
    }
    // Kind 7 has no row of formats, so the slash is replaced by a duration letter and the code
    // classified again: "5/" becomes "5T", kind 4.
    if (kind == 7) {
        // Slashes stand for the flags of an eighth, sixteenth or thirty-second.
        if (text.contains(QStringLiteral("///")))
            text.replace(QStringLiteral("///"), QStringLiteral("E"));
        else if (text.contains(QStringLiteral("//")))
            text.replace(QStringLiteral("//"), QStringLiteral("F"));
        else
            text.replace(QStringLiteral("/"), QStringLiteral("T"));
        kind = ClassifySuffixCode(text);
    }
    m_candidates.clear();
    // Only the digit is passed on, because the formats already contain the mark. For "5T" the row
    // starts "5T", "5T.", "5TS" and goes on with the same three an octave up and down.
    const std::vector<QString> digit = {QString::number(StringToInt(text.left(1)))};
    for (const char* format : SuffixFormats(kind))
        AddCandidate(FillFormat(format, digit));
}

int CRhythmCandidateEngine::GenerateFromNoteParts(const QString& code) {
    const QString text = NormaliseOctaveKeys(code);
    QString marked;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The first character gets no separator in front, which would make an empty first part.
        // "158" becomes "15,", then "1|5,", and the two parts "1" and "5," give candidates such as
        // "15,T".
        if (i > 0 && IsNoteDigit(text[i]))
            marked += u'|';
        marked += text[i];
    }
    return CombineNoteParts(SplitString(marked, QStringLiteral("|")));
}

int CRhythmCandidateEngine::CombineNoteParts(const std::vector<QString>& parts) {
    // Cleared before the count is checked, so no parts or more than five leave an empty row
    // instead of the previous code's candidates.
    m_candidates.clear();
    if (!parts.empty() && parts.size() <= 5)
        for (const char* format : NotePartFormats(parts.size()))
            AddCandidate(FillFormat(format, parts));
    return static_cast<int>(m_candidates.size());
}

int CRhythmCandidateEngine::CountNoteDigits(const QString& code) {
    // One octave mark or bracket anywhere makes the whole code count as 0, which keeps the variant
    // row from adding a second mark.
    if (ContainsAnyOf(code, u",'[]"))
        return 0;
    int count = 0;
    for (QChar c : code)
        if (IsNoteDigit(c))
            ++count;
    // Only a rest on its own is refused, with or without a duration: "0" and "0T" give 0, but "05"
    // gives 2.
    if (count == 1 && code.startsWith(u'0'))
        return 0;
    return count;
}

bool CRhythmCandidateEngine::IsSingleNoteCode(const QString& code) { return CountNoteDigits(code) == 1; }

bool CRhythmCandidateEngine::SplitTwoNotes(const QString& code, QString& first, QString& second) {
    // The output strings are written only on success; after false they still hold what the caller
    // put in.
    const std::optional<std::vector<QString>> notes = SplitNotes(code, 2);
    if (!notes)
        return false;
    first = (*notes)[0];
    second = (*notes)[1];
    return true;
}

bool CRhythmCandidateEngine::SplitThreeNotes(const QString& code, QString& first, QString& second, QString& third) {
    const std::optional<std::vector<QString>> notes = SplitNotes(code, 3);
    if (!notes)
        return false;
    first = (*notes)[0];
    second = (*notes)[1];
    third = (*notes)[2];
    return true;
}

QString CRhythmCandidateEngine::ComposeTwoNotes(const QString& first, const QString& second, const QString& firstMark,
                                                const QString& secondMark) {
    return ComposeNotes({first, second}, {firstMark, secondMark});
}

QString CRhythmCandidateEngine::ComposeThreeNotes(const QString& first, const QString& second, const QString& third,
                                                  const QString& firstMark, const QString& secondMark,
                                                  const QString& thirdMark) {
    return ComposeNotes({first, second, third}, {firstMark, secondMark, thirdMark});
}

int CRhythmCandidateEngine::BuildOneNoteVariants(const QString& code) { return BuildVariants(code, 1); }

int CRhythmCandidateEngine::BuildTwoNoteVariants(const QString& code) { return BuildVariants(code, 2); }

int CRhythmCandidateEngine::BuildThreeNoteVariants(const QString& code) { return BuildVariants(code, 3); }

int CRhythmCandidateEngine::BuildVariantsFor(const QString& code) {
    // A count of 0, for marked codes and lone rests, falls through to the clearing below just as
    // four or more notes do.
    const int noteCount = CountNoteDigits(code);
    if (noteCount >= 1 && noteCount <= 3)
        return BuildVariants(code, noteCount);
    m_variants.clear();
    return 0;
}

int CRhythmCandidateEngine::BuildVariants(const QString& code, int noteCount) {
    m_variants.clear();
    const std::optional<std::vector<QString>> notes = SplitNotes(code, noteCount);
    if (!notes)
        return 0;
    // The first set of marks is empty, so the code itself leads the row. "5T" gives "5T", "5,,T",
    // "5,T", "5'T" and "5''T". The selected variant index is not touched.
    for (const std::vector<QString>& marks : VariantMarks(*notes))
        AddVariant(ComposeNotes(*notes, marks));
    return static_cast<int>(m_variants.size());
}

// Not const, because an index outside the row is set back to 0 in the member.
QString CRhythmCandidateEngine::SelectedVariantCode() { return SelectedCode(m_variants, m_selectedVariant); }

void CRhythmCandidateEngine::SetFixedPatterns(const std::vector<int>& digits) {
    if (digits.empty() || digits.size() > 4)
        return;
    std::vector<QString> values;
    int number = 0;
    for (int digit : digits) {
        // All digits are checked before the row is cleared, so a refused call leaves the old
        // candidates in place.
        if (digit < 0 || digit > 7)
            return;
        values.push_back(QString::number(digit));
        // Builds the number the rules list: 5, 6, 1 gives 5, then 56, then 561.
        number = number * 10 + digit;
    }
    m_candidates.clear();
    for (const FixedPatternRule& rule : FixedPatternRules()) {
        if (rule.digitCount != digits.size())
            continue;
        if (!rule.numbers.empty() && std::find(rule.numbers.begin(), rule.numbers.end(), number) == rule.numbers.end())
            continue;
        for (const char* format : rule.formats)
            AddCandidate(FillFormat(format, values));
    }
}

void CRhythmCandidateEngine::SetSingleCandidate(const QString& code) {
    m_candidates.clear();
    AddCandidate(code);
    m_selectedCandidate = 0;
}

void CRhythmCandidateEngine::AddCandidate(const QString& code, std::int32_t fromDictionary) {
    RhythmCandidate candidate;
    candidate.code = code;
    candidate.fromDictionary = fromDictionary;
    m_candidates.push_back(std::move(candidate));
}

void CRhythmCandidateEngine::AddVariant(const QString& code) {
    RhythmCandidate variant;
    variant.code = code;
    m_variants.push_back(std::move(variant));
}

void CRhythmCandidateEngine::BuildKeyLabels() {
    m_keyLabels.clear();
    // With the digits, index 0 is "0" and F1 is index 10, 34 labels in all; without them F1 is
    // index 0. A change of the setting moves every index, so the labels have to be built again
    // after it.
    if (m_selectAfterSpace)
        for (int digit = 0; digit <= 9; ++digit)
            m_keyLabels << QString::number(digit);
    for (int key = 1; key <= 12; ++key)
        m_keyLabels << QStringLiteral("F%1").arg(key);
    for (QChar letter : QStringView(u"HJKMNPQRUVWY"))
        m_keyLabels << QString(letter);
}

int CRhythmCandidateEngine::FindKeyLabel(const QString& keyName) const {
    return static_cast<int>(m_keyLabels.indexOf(keyName));
}

// An index outside the list, negative ones included, gives an empty string.
QString CRhythmCandidateEngine::KeyLabelAt(int index) const { return m_keyLabels.value(index); }

void CRhythmCandidateEngine::ClearCandidates() {
    m_candidates.clear();
    m_selectedCandidate = 0;
}

QString CRhythmCandidateEngine::SelectedCandidateCode() { return SelectedCode(m_candidates, m_selectedCandidate); }

void CRhythmCandidateEngine::SizeRow(std::vector<RhythmCandidate>& row, const RowMetrics& metrics,
                                     const CodeWidthMeasurer& measure) {
    constexpr int kNarrowLabelCount = 9;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int figure = std::max(measure(row[i].code), metrics.minimumWidth);
        const double labelRoom = i < kNarrowLabelCount ? metrics.narrowLabelRoom : metrics.wideLabelRoom;
        // The sum is cut to whole pixels: in the main row a figure of 60 takes 75 among the first
        // nine records and 82, from 82.5, after them. Top and bottom are set afresh, so repeated
        // layouts do not push the second line further down.
        row[i].rect = {0, metrics.top, static_cast<int>(figure + labelRoom), metrics.bottom};
    }
}

int CRhythmCandidateEngine::LayoutCandidates(const CodeWidthMeasurer& measure, int areaWidth) {
    constexpr int kLineStep = 42;
    SizeRow(m_candidates, {2, 40, 60, 15, 22.5}, measure);
    std::size_t firstLine = 0;
    int running = 0;
    for (const RhythmCandidate& candidate : m_candidates) {
        running += candidate.rect.right - candidate.rect.left;
        // A record that reaches the area's width exactly already moves down: in an area of 300,
        // three records of 75 stay and the fourth starts the second line. When the first record is
        // too wide, the first line is empty.
        if (running >= areaWidth)
            break;
        ++firstLine;
    }
    PackLine(m_candidates, 0, firstLine, 0);
    // The second line is not checked against the width. It spans 44 to 82, which ends above the
    // variant row at 92.
    PackLine(m_candidates, firstLine, m_candidates.size(), kLineStep);
    return static_cast<int>(firstLine);
}

int CRhythmCandidateEngine::LayoutVariants(const CodeWidthMeasurer& measure) {
    SizeRow(m_variants, {kVariantRowTop, kVariantRowTop + 40, 56, 16, 24}, measure);
    PackLine(m_variants, 0, m_variants.size(), 0);
    return static_cast<int>(m_variants.size());
}

void CRhythmCandidateEngine::HitTestCandidates(int x, int y) {
    // No early exit on a hit: every record has to be tested so that its mark from the previous
    // test is cleared. If several contained the point, the last would be selected.
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        if (HitRecord(m_candidates[i], x, y)) {
            m_selectedCandidate = static_cast<std::int32_t>(i);
            m_selectedVariant = 0;
        }
    }
    // Runs after the candidates, because a candidate hit sets the variant selection to 0 and a
    // variant hit has to outlast that.
    for (std::size_t i = 0; i < m_variants.size(); ++i)
        if (HitRecord(m_variants[i], x, y))
            m_selectedVariant = static_cast<std::int32_t>(i);
}

QString CRhythmCandidateEngine::ChoiceHintText(int choiceMode) const {
    // How a candidate is chosen: after Space, by double click, by single click.
    constexpr int kAfterSpaceRow = 1611;
    constexpr int kDoubleClickRow = 1612;
    constexpr int kSingleClickRow = 1613;
    // Tested first, so the choice mode has no influence while choosing after Space is on.
    if (m_selectAfterSpace)
        return g_LangTexts().Row(kAfterSpaceRow);
    return g_LangTexts().Row(choiceMode != 0 ? kDoubleClickRow : kSingleClickRow);
}
