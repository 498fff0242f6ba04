#pragma once

#include "fileio/MusicXmlQuarters.h"

#include <QString>

#include <cstdint>
#include <vector>

// The MusicXML import's document model: a "score-partwise" document's values kept
// close to their MusicXML form (texts stay texts, numbers are converted with the
// XML layer's conversions), before anything becomes ticks, pitches or pages.
// Records are values; lists hold their records in document order. Fields the
// readers never fill keep their initial values and are carried like the others.
namespace musicxml {

// One "direction" with its tempo, or a tempo the measure gives by a "sound"
// element of its own. Where it stands is where the time cursor stands when the
// measure's records before it have moved it.
struct ImportedDirection {
    QString beatUnit = QStringLiteral("quarter");
    // The dots of the beat unit.
    std::int32_t beatUnitDots = 0;
    std::int32_t perMinute = 120;
    std::int32_t offset = 0;
    std::int32_t voice = 0;
    std::int32_t staff = 0;
    // The part (its index) and the measure (its place in the part) it belongs to.
    std::int32_t part = 0;
    std::int32_t measureIndex = 0;
    // How many records (notes, backups and forwards) of the measure come before it.
    std::int32_t recordIndex = 0;
    // Whether the direction holds a metronome mark.
    std::int32_t hasMetronome = 0;
    // The "tempo" of its "sound", in quarter notes per minute; 0 when it has none.
    double soundTempo = 0.0;
};

// The "defaults" element; lengths stay in MusicXML tenths.
struct ImportedDefaults {
    float millimeters = 1.0f;
    float tenths = 1.0f;
    std::int32_t pageHeight = 0;
    std::int32_t pageWidth = 0;
    QString pageMarginsType;
    std::int32_t leftMargin = 0;
    std::int32_t rightMargin = 0;
    std::int32_t topMargin = 0;
    std::int32_t bottomMargin = 0;
    std::int32_t systemLeftMargin = 0;
    std::int32_t systemRightMargin = 0;
    std::int32_t systemDistance = 0;
    std::int32_t topSystemDistance = 0;
    QString leftDividerPrintObject;
    QString rightDividerPrintObject;
    std::int32_t staffDistance = 0;
    float stemWidth = 0.0f;
    float beamWidth = 0.0f;
    float staffWidth = 0.0f;
    float lightBarlineWidth = 0.0f;
    float heavyBarlineWidth = 0.0f;
    float legerWidth = 0.0f;
    float endingWidth = 0.0f;
    float wedgeWidth = 0.0f;
    float enclosureWidth = 0.0f;
    float tupletBracketWidth = 0.0f;
    float graceNoteSize = 0.0f;
    float cueNoteSize = 0.0f;
    float hyphenDistance = 0.0f;
    float beamDistance = 0.0f;
    QString musicFontFamily;
    float musicFontSize = 0.0f;
    QString wordFontFamily;
    float wordFontSize = 0.0f;
};

// One credit text.
struct ImportedCreditWords {
    std::int32_t defaultX = 0;
    std::int32_t defaultY = 0;
    float fontSize = 0.0f;
    QString halign;
    QString valign;
    QString further1;
    QString further2;
    QString text;
};

// The credits of one page: the typed slots, then every other credit text.
struct ImportedCreditPage {
    ImportedCreditWords pageNumber;
    ImportedCreditWords title;
    ImportedCreditWords subtitle;
    ImportedCreditWords composer;
    ImportedCreditWords arranger;
    ImportedCreditWords lyricist;
    ImportedCreditWords rights;
    std::vector<ImportedCreditWords> furtherWords;
    std::vector<ImportedCreditWords> furtherList1;
    std::vector<ImportedCreditWords> furtherList2;
    std::vector<ImportedCreditWords> furtherList3;
};

// One "score-part" of the part list.
struct ImportedScorePart {
    QString id;
    QString partName;
    QString nameDisplayFontFamily;
    QString nameDisplaySpace;
    QString nameDisplayText;
    QString nameDisplayAccidental;
    QString partAbbreviation;
    QString instrumentId;
    QString instrumentName;
    QString midiInstrumentId;
    std::int32_t midiChannel = 0;
    QString midiName;
    QString midiBank;
    std::int32_t midiProgram = 0;
    std::int32_t volume = 127;
    std::int32_t secondVolume = 0;
};

// One "part-group" of the part list, from its start to its stop.
struct ImportedPartGroup {
    std::int32_t number = 0;
    QString type;
    QString startPart;
    QString stopPart;
    QString groupName;
    QString nameDisplaySpace;
    QString nameDisplayFontFamily;
    QString nameDisplayText;
    QString nameDisplayAccidental;
    QString groupAbbreviation;
    QString abbreviationDisplaySpace;
    QString abbreviationDisplayFontFamily;
    QString abbreviationDisplayText;
    QString abbreviationDisplayAccidental;
    std::int32_t symbolDefaultX = 0;
    QString groupSymbol;
    QString groupBarline;
    QString groupTime;
};

// The "attributes" of a measure.
struct ImportedAttributes {
    std::int32_t divisions = 0;
    std::int32_t keyPresent = 0;
    std::int32_t fifths = 0;
    QString mode = QStringLiteral("major");
    std::int32_t timePresent = 0;
    std::int32_t beats = 4;
    std::int32_t beatType = 4;
    std::int32_t clef1Number = 0;
    QString clef1Sign;
    std::int32_t clef1Line = 0;
    std::int32_t clef2Number = 0;
    QString clef2Sign;
    std::int32_t clef2Line = 0;
    // "transpose": how far the part sounds from where it is written, from this
    // measure on.
    std::int32_t transposePresent = 0;
    std::int32_t chromatic = 0;
    std::int32_t octaveChange = 0;
};

// The pitch of a note, and whether it joins the chord of the note before. An
// unpitched note keeps its display step and octave here.
struct ImportedPitch {
    std::int32_t chord = 0;
    QString step = QStringLiteral("C");
    std::int32_t octave = 5;
    std::int32_t alter = 0;
    QString further1 = QStringLiteral("C");
    std::int32_t further2 = 5;
    QString further3;
    std::int32_t further4 = 5;
};

// One "lyric" of a note; syllabic and text are the last syllable's, and the text
// before elision holds every syllable before the last elision, joined.
struct ImportedLyric {
    std::int32_t defaultY = 0;
    std::int32_t relativeX = 0;
    std::int32_t justify = 0;
    // The verse number.
    QString number;
    QString further;
    QString syllabic;
    QString text;
    std::int32_t elision = 0;
    QString syllabicBeforeElision;
    QString textBeforeElision;
};

// One "slur" of a note's notations.
struct ImportedSlur {
    std::int32_t further1 = 0;
    QString further2;
    QString further3;
    std::int32_t further4 = 0;
    QString type;
    std::int32_t bezierX = 0;
    std::int32_t bezierY = 0;
    std::int32_t defaultX = 0;
    std::int32_t defaultY = 0;
    std::int32_t number = 0;
    std::int32_t further5 = 0;
};

// One "tied" of a note's notations.
struct ImportedTied {
    QString type;
    std::int32_t further = 0;
};

// An entry of a list that no reader fills.
struct ImportedFurtherEntry {
    std::int32_t value1 = 0;
    QString text;
    std::int32_t value2 = 0;
};

// One "note", or one "backup" or "forward" step (backup or forward flag set).
struct ImportedNote {
    // Cleared for tied continuation notes, which the song building folds into
    // their starting note.
    std::int32_t active = 1;
    Quarters extraTiedQuarters;
    std::int32_t grace = 0;
    std::int32_t further1 = 0;
    std::int32_t further2 = 0;
    std::int32_t defaultX = 0;
    std::int32_t defaultY = 0;
    std::int32_t further3 = 0;
    std::int32_t rest = 0;
    std::int32_t measureRest = 0;
    // A forward's duration too.
    std::int32_t duration = 2;
    // Whether the note or forward has a "duration" element.
    std::int32_t durationPresent = 0;
    QString further4;
    QString type;
    QString accidental;
    std::int32_t voice = 0;
    std::int32_t dots = 0;
    std::int32_t backup = 0;
    std::int32_t backupDuration = 0;
    std::int32_t forward = 0;
    // An "unpitched" note of a percussion part.
    std::int32_t unpitched = 0;
    std::int32_t further5 = 0;
    std::int32_t further6 = 0;
    ImportedPitch pitch;
    std::vector<ImportedLyric> lyrics;
    std::vector<ImportedFurtherEntry> furtherEntries;
    std::vector<ImportedSlur> slurs;
    // The "tied" marks of the notations, which are drawn.
    std::vector<ImportedTied> tiedMarks;
    // The "tie" elements of the note, which are heard.
    std::vector<ImportedTied> tieMarks;
    std::int32_t dynamicsDefaultY = 0;
    std::int32_t dynamicsRelativeX = 0;
    QString dynamicsPlacement;
    QString dynamicsText;
    std::int32_t actualNotes = 0;
    std::int32_t normalNotes = 0;
    QString normalType;
    float stemDefaultX = 0.0f;
    float stemDefaultY = 0.0f;
    QString stem;
    std::int32_t further7 = 0;
    QString noteheadFilled;
    QString further8;
    QString notehead;
    std::int32_t further9 = 0;
    QString further10;
    std::int32_t staff = 0;
};

// One "measure" of a part.
struct ImportedMeasure {
    std::int32_t number = -1;
    QString implicit = QStringLiteral("no");
    float width = 0.0f;
    std::vector<ImportedNote> notes;
    // What is in force from the measure's start.
    ImportedAttributes attributes;
    // A key that changes after the measure's first note; the bar grid holds one
    // key per measure, so it is in force from the next measure on.
    std::int32_t laterKeyPresent = 0;
    std::int32_t laterFifths = 0;
};

// One "part", matched to the part list by position.
struct ImportedPart {
    QString id;
    std::vector<ImportedMeasure> measures;
    // The divisions in force where the part starts, until a measure declares its own.
    std::int32_t divisions = 1;
};

// The whole document.
struct ImportedScore {
    // The last divisions of 1 or more read; a part without its own takes them over.
    std::int32_t currentDivisions = 1;
    std::vector<ImportedDirection> directions;
    QString workTitle;
    QString workNumber;
    std::int32_t movementNumber = 0;
    QString movementTitle;
    QString composer;
    QString lyricist;
    QString rights;
    QString encodingSoftware;
    QString encodingDate;
    ImportedDefaults defaults;
    std::vector<ImportedCreditPage> creditPages = std::vector<ImportedCreditPage>(1);
    std::vector<ImportedScorePart> scoreParts;
    std::vector<ImportedPartGroup> partGroups;
    std::vector<ImportedPart> parts;
};

} // namespace musicxml
