// The parts of a MusicXML document and everything inside their measures. Each
// reader visits the children of its element in document order and handles them
// by tag name; unknown elements are passed over.

#include "fileio/XmlDataFile.h"

#include "fileio/MusicXmlReading.h"
#include "fileio/MusicXmlVocabulary.h"
#include "fileio/XmlDocument.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

using musicxml::Attribute;
using musicxml::ImportedAttributes;
using musicxml::ImportedDirection;
using musicxml::ImportedLyric;
using musicxml::ImportedMeasure;
using musicxml::ImportedNote;
using musicxml::ImportedPart;
using musicxml::ImportedPitch;
using musicxml::ImportedSlur;
using musicxml::ImportedTied;
using musicxml::Inside;
using musicxml::IntAttribute;
using musicxml::Name;

namespace {

bool Is(const QString& tag, const char* name) { return tag == QLatin1String(name); }

float RealAttribute(const CXmlDocument& xml, const char* name) {
    return static_cast<float>(CXmlDataFile::TextToReal(Attribute(xml, name)));
}

int IntText(const CXmlDocument& xml) { return CXmlDataFile::TextToInt(xml.XmlElementText()); }

// Calls the handler with the tag name of every child element of the level, in order.
template <class Handler>
void VisitChildren(CXmlDocument& xml, Handler handle) {
    // The tag name is taken before the handler runs, and the search goes on from where the handler
    // leaves the document. A handler used here must therefore stay on the child; one that moves
    // needs the overload with a position name.
    while (xml.XmlFindNext())
        handle(xml.XmlTagName());
}

// The same for handlers that go into the child: its position is kept under the
// name and taken up again before the next child is looked for.
template <class Handler>
void VisitChildren(CXmlDocument& xml, const char* positionName, Handler handle) {
    // Visits nest, for example a measure's around a note's around its notations', so each level
    // passes a name of its own. With a shared name the inner visit would replace the position that
    // the outer one still has to return to.
    const QString position = Name(positionName);
    VisitChildren(xml, [&](const QString& tag) {
        xml.XmlSavePosition(position);
        handle(tag);
        // A return inside the handler leaves just the handler, so the position is restored then
        // too and the remaining children are still visited.
        xml.XmlRestorePosition(position);
    });
}

// Goes into the current element and reads its children of the names given, as
// integers, into their fields; of several children of one name the last wins.
void ReadIntChildren(CXmlDocument& xml, std::initializer_list<std::pair<const char*, std::int32_t*>> fields) {
    // A field whose child is missing is not touched, so the caller decides beforehand what it
    // holds in that case: a value carried on or a reset.
    Inside(xml, [&] {
        VisitChildren(xml, [&](const QString& tag) {
            for (const auto& [name, field] : fields) {
                if (Is(tag, name))
                    *field = IntText(xml);
            }
        });
    });
}

// The step, octave and alter of a "pitch", or, with the prefix "display-", the
// display step and octave of an "unpitched", which stand for its pitch.
void ReadPitch(CXmlDocument& xml, ImportedPitch& pitch, const QString& prefix = QString()) {
    // With "display-" the names become "display-step" and "display-octave", while "alter" is
    // matched without the prefix. Children that are missing leave the pitch as it was, which for a
    // new note is step C in octave 5.
    const QString step = prefix + QLatin1String("step");
    const QString octave = prefix + QLatin1String("octave");
    VisitChildren(xml, [&](const QString& tag) {
        if (tag == step)
            pitch.step = xml.XmlElementText();
        else if (tag == octave)
            pitch.octave = IntText(xml);
        else if (Is(tag, "alter"))
            pitch.alter = IntText(xml);
    });
}

// A triplet, three notes in the time of two, gives actualNotes 3 and normalNotes 2. A note without
// this element keeps 0 in both.
void ReadTimeModification(CXmlDocument& xml, ImportedNote& note) {
    VisitChildren(xml, "timemodification", [&](const QString& tag) {
        if (Is(tag, "actual-notes"))
            note.actualNotes = IntText(xml);
        else if (Is(tag, "normal-notes"))
            note.normalNotes = IntText(xml);
        else if (Is(tag, "normal-type"))
            note.normalType = xml.XmlElementText();
    });
}

// A lyric at the position; the syllables before the last elision are kept
// apart, joined into one.
ImportedLyric ReadLyric(CXmlDocument& xml) {
    // For the children text "a", elision, text "b", elision, text "c", the lyric ends with "c" as
    // its text and with "a" and "b" joined before the elision.
    ImportedLyric lyric;
    lyric.defaultY = IntAttribute(xml, "default-y");
    lyric.relativeX = IntAttribute(xml, "relative-x");
    lyric.justify = IntAttribute(xml, "justify");
    lyric.number = Attribute(xml, "number");
    Inside(xml, [&] {
        VisitChildren(xml, [&](const QString& tag) {
            if (Is(tag, "syllabic")) {
                lyric.syllabic = xml.XmlElementText();
            } else if (Is(tag, "text")) {
                lyric.text = xml.XmlElementText();
            } else if (Is(tag, "elision")) {
                // Replaced at each elision, unlike the joined text, so it ends as the syllabic in
                // force at the last elision.
                lyric.syllabicBeforeElision = lyric.syllabic;
                lyric.textBeforeElision = musicxml::JoinElided(lyric.textBeforeElision, lyric.text);
                // Cleared so that an elision with no text after it does not leave the same
                // syllable both before and after the elision.
                lyric.text.clear();
                lyric.elision = 1;
            }
        });
    });
    return lyric;
}

// Reads attributes alone and does not move in the document, so it can be called from a visit while
// the slur is the current element. The fields not set here keep their initial values.
ImportedSlur ReadSlur(const CXmlDocument& xml) {
    ImportedSlur slur;
    slur.number = IntAttribute(xml, "number");
    slur.bezierX = IntAttribute(xml, "bezier-x");
    slur.bezierY = IntAttribute(xml, "bezier-y");
    slur.defaultX = IntAttribute(xml, "default-x");
    slur.defaultY = IntAttribute(xml, "default-y");
    slur.type = Attribute(xml, "type");
    return slur;
}

// A "tie" or a "tied" mark.
ImportedTied ReadTied(const CXmlDocument& xml) {
    ImportedTied tied;
    tied.type = Attribute(xml, "type");
    return tied;
}

// Slurs and tied marks are collected in document order, since a note can end one and begin
// another. The dynamics have a single set of fields, so a later "dynamics" element replaces an
// earlier one.
void ReadNotations(CXmlDocument& xml, ImportedNote& note) {
    VisitChildren(xml, "notations", [&](const QString& tag) {
        if (Is(tag, "slur")) {
            note.slurs.push_back(ReadSlur(xml));
        } else if (Is(tag, "tied")) {
            note.tiedMarks.push_back(ReadTied(xml));
        } else if (Is(tag, "dynamics")) {
            note.dynamicsDefaultY = IntAttribute(xml, "default-y");
            note.dynamicsRelativeX = IntAttribute(xml, "relative-x");
            note.dynamicsPlacement = Attribute(xml, "placement");
            note.dynamicsText = xml.XmlElementText();
        }
    });
}

void ReadMetronome(CXmlDocument& xml, ImportedDirection& direction) {
    // Set before the children are visited, so a metronome without usable children still counts as
    // a mark, with the initial quarter = 120.
    direction.hasMetronome = 1;
    VisitChildren(xml, "metronome", [&](const QString& tag) {
        if (Is(tag, "beat-unit"))
            direction.beatUnit = xml.XmlElementText();
        else if (Is(tag, "beat-unit-dot"))
            ++direction.beatUnitDots;
        else if (Is(tag, "per-minute"))
            direction.perMinute = IntText(xml);
    });
}

// The tempo of the "sound" element at the position; 0 when it gives none.
double SoundTempo(const CXmlDocument& xml) { return CXmlDataFile::TextToReal(Attribute(xml, "tempo")); }

} // namespace

// Replaces the parts of the score, but the directions found on the way are appended to the score's
// one list for all parts. Returns 1 when at least one part was found, otherwise 0.
int CXmlDataFile::ReadParts(CXmlDocument& xml) {
    m_score.parts.clear();
    while (xml.XmlFindNext(Name("part"))) {
        ImportedPart part;
        part.id = Attribute(xml, "id");
        Inside(xml, [&] { ReadMeasures(xml, part); });
        // Added after its measures are read: until then the size of the list is this part's own
        // index, which ReadMeasures writes into the directions.
        m_score.parts.push_back(std::move(part));
    }
    return m_score.parts.empty() ? 0 : 1;
}

// Reads the measures of one part and ties the directions found in them to their place. It has to
// run before the part joins the score's list. Returns 1 when the part has a measure, otherwise 0.
int CXmlDataFile::ReadMeasures(CXmlDocument& xml, ImportedPart& part) {
    // A part without its own divisions goes on with those of the part before.
    part.divisions = m_score.currentDivisions;
    while (xml.XmlFindNext(Name("measure"))) {
        ImportedMeasure measure;
        // Without a number the measure keeps -1.
        const QString number = Attribute(xml, "number");
        if (!number.isEmpty())
            measure.number = TextToInt(number);
        const QString implicit = Attribute(xml, "implicit");
        if (!implicit.isEmpty())
            measure.implicit = implicit;
        measure.width = RealAttribute(xml, "width");
        // Directions from this index on come from the measure about to be read, as
        // ReadMeasureContent appends to the end of the shared list.
        const std::size_t firstDirection = m_score.directions.size();
        Inside(xml, [&] { ReadMeasureContent(xml, measure); });
        // Measures stand in document order, whatever their numbers say.
        for (std::size_t d = firstDirection; d < m_score.directions.size(); ++d) {
            // Neither the part nor the measure is in its list yet, so both sizes are zero-based
            // indices of the current ones. A direction in the third measure of the second part
            // gets part 1 and measureIndex 2.
            m_score.directions[d].part = static_cast<int>(m_score.parts.size());
            m_score.directions[d].measureIndex = static_cast<int>(part.measures.size());
        }
        part.measures.push_back(std::move(measure));
    }
    return part.measures.empty() ? 0 : 1;
}

// Notes, backups and forwards go into one list in document order, because the time of a note
// follows from all the steps before it. Directions go to the score's list and refer back to this
// one by record index.
int CXmlDataFile::ReadMeasureContent(CXmlDocument& xml, ImportedMeasure& measure) {
    // A direction stands after the records read before it; its part and measure
    // are the caller's to fill in.
    const auto addDirection = [&](ImportedDirection direction) {
        // Two notes and a backup before the direction give 3, so it stands where the time cursor
        // is after these three records.
        direction.recordIndex = static_cast<int>(measure.notes.size());
        m_score.directions.push_back(std::move(direction));
    };
    VisitChildren(xml, "measure", [&](const QString& tag) {
        if (Is(tag, "attributes")) {
            Inside(xml, [&] { ReadMeasureAttributes(xml, measure); });
        } else if (Is(tag, "backup")) {
            ImportedNote backup;
            backup.backup = 1;
            ReadBackupDuration(xml, backup.backupDuration);
            measure.notes.push_back(std::move(backup));
        } else if (Is(tag, "forward")) {
            ImportedNote forward;
            forward.forward = 1;
            Inside(xml, [&] {
                // A forward without a duration keeps the initial duration of 2, so durationPresent
                // is what tells a value that was read from the initial one.
                if (xml.XmlFindNext(Name("duration"))) {
                    forward.duration = IntText(xml);
                    forward.durationPresent = 1;
                }
            });
            measure.notes.push_back(std::move(forward));
        } else if (Is(tag, "note")) {
            ImportedNote note;
            // These are attributes of the "note" element itself, so they are read before going
            // inside, where the current element is a child.
            note.defaultX = IntAttribute(xml, "default-x");
            note.defaultY = IntAttribute(xml, "default-y");
            Inside(xml, [&] { ReadNote(xml, note); });
            measure.notes.push_back(std::move(note));
        } else if (Is(tag, "direction")) {
            ImportedDirection direction;
            ReadDirection(xml, direction);
            addDirection(std::move(direction));
        } else if (Is(tag, "sound")) {
            ImportedDirection sound;
            sound.soundTempo = SoundTempo(xml);
            // A "sound" of the measure is kept for its tempo alone and dropped without one. A
            // "direction" is added in either case, even when it carries no tempo.
            if (sound.soundTempo > 0.0)
                addDirection(std::move(sound));
        }
    });
    return 1;
}

// Separates attributes at the start of a measure from those in its middle, where a new key must
// not act backwards. If the measure starts with fifths 1 and a key with fifths -2 follows a note,
// attributes.fifths stays 1 and laterFifths becomes -2.
void CXmlDataFile::ReadMeasureAttributes(CXmlDocument& xml, ImportedMeasure& measure) {
    // Backups and grace notes do not count as a step into the measure, but a rest or a forward
    // does.
    const bool midMeasure = std::any_of(measure.notes.begin(), measure.notes.end(), [](const ImportedNote& record) {
        return record.backup == 0 && record.grace == 0;
    });
    if (!midMeasure) {
        ReadAttributes(xml, measure.attributes);
        return;
    }
    // The key of the measure's start stays in force in the measure.
    ImportedAttributes read = measure.attributes;
    // The copy starts from the measure's values so that anything the element leaves out goes on
    // unchanged. The flag is cleared in it so that, once set again, it can only mean a key in this
    // very element.
    read.keyPresent = 0;
    ReadAttributes(xml, read);
    if (read.keyPresent != 0) {
        measure.laterKeyPresent = 1;
        measure.laterFifths = read.fifths;
    }
    // Puts back the three key fields; divisions, time, clefs and transposition read in mid-measure
    // do replace those of the measure. Of the later key the fifths are kept and the mode is
    // dropped.
    read.keyPresent = measure.attributes.keyPresent;
    read.fifths = measure.attributes.fifths;
    read.mode = measure.attributes.mode;
    measure.attributes = std::move(read);
}

// Changes the values that the element names and leaves the others alone, so several "attributes"
// elements of a measure add up in one record. Divisions above 0 also become the score's current
// ones, which the next part starts with.
void CXmlDataFile::ReadAttributes(CXmlDocument& xml, ImportedAttributes& attributes) {
    VisitChildren(xml, "attributes", [&](const QString& tag) {
        if (Is(tag, "divisions")) {
            // Kept as written; a value below 1 divides nothing and leaves the
            // divisions in force.
            attributes.divisions = IntText(xml);
            if (attributes.divisions > 0)
                m_score.currentDivisions = attributes.divisions;
        } else if (Is(tag, "key")) {
            attributes.keyPresent = 1;
            Inside(xml, [&] {
                // The mode is looked for after the fifths, the order in which MusicXML gives them.
                // If either is missing, its field keeps its value.
                if (xml.XmlFindNext(Name("fifths")))
                    attributes.fifths = IntText(xml);
                if (xml.XmlFindNext(Name("mode")))
                    attributes.mode = xml.XmlElementText();
            });
        } else if (Is(tag, "time")) {
            attributes.timePresent = 1;
            // A 6/8 time gives beats 6 and beatType 8.
            ReadIntChildren(xml, {{"beats", &attributes.beats}, {"beat-type", &attributes.beatType}});
        } else if (Is(tag, "clef")) {
            const int number = IntAttribute(xml, "number");
            // There are two clef slots: numbers 0 and 1 go to the first, 2 goes to the second. Any
            // other number, such as 3, is passed over without touching either slot.
            if (number != 0 && number != 1 && number != 2)
                return;
            const bool first = number != 2;
            (first ? attributes.clef1Number : attributes.clef2Number) = number;
            QString& sign = first ? attributes.clef1Sign : attributes.clef2Sign;
            std::int32_t& line = first ? attributes.clef1Line : attributes.clef2Line;
            Inside(xml, [&] {
                VisitChildren(xml, first ? "clef1" : "clef2", [&](const QString& child) {
                    if (Is(child, "sign"))
                        sign = xml.XmlElementText();
                    else if (Is(child, "line"))
                        line = IntText(xml);
                });
            });
        } else if (Is(tag, "transpose")) {
            attributes.transposePresent = 1;
            // Reset first, because the record may hold an earlier transposition of the measure.
            // After an octave change of -1, a "transpose" with just chromatic -2 must end as -2
            // and 0, not as -2 and -1.
            attributes.chromatic = 0;
            attributes.octaveChange = 0;
            ReadIntChildren(xml, {{"chromatic", &attributes.chromatic}, {"octave-change", &attributes.octaveChange}});
        }
    });
}

// Expects to be inside the "note" element already. Elements that are absent leave the initial
// values, so a grace note, which has no "duration" in MusicXML, keeps duration 2 with
// durationPresent 0.
void CXmlDataFile::ReadNote(CXmlDocument& xml, ImportedNote& note) {
    VisitChildren(xml, "note", [&](const QString& tag) {
        if (Is(tag, "rest")) {
            note.rest = 1;
            note.measureRest = Attribute(xml, "measure") == QLatin1String("yes") ? 1 : 0;
        } else if (Is(tag, "grace")) {
            note.grace = 1;
        } else if (Is(tag, "chord")) {
            note.pitch.chord = 1;
        } else if (Is(tag, "pitch")) {
            Inside(xml, [&] { ReadPitch(xml, note.pitch); });
        } else if (Is(tag, "unpitched")) {
            note.unpitched = 1;
            Inside(xml, [&] { ReadPitch(xml, note.pitch, QStringLiteral("display-")); });
        } else if (Is(tag, "duration")) {
            note.duration = IntText(xml);
            note.durationPresent = 1;
        } else if (Is(tag, "tie")) {
            note.tieMarks.push_back(ReadTied(xml));
        } else if (Is(tag, "voice")) {
            note.voice = IntText(xml);
        } else if (Is(tag, "type")) {
            note.type = xml.XmlElementText();
        } else if (Is(tag, "time-modification")) {
            Inside(xml, [&] { ReadTimeModification(xml, note); });
        } else if (Is(tag, "accidental")) {
            note.accidental = xml.XmlElementText();
        } else if (Is(tag, "dot")) {
            // Each dot is an empty element of its own, so a double-dotted note ends with 2.
            ++note.dots;
        } else if (Is(tag, "stem")) {
            note.stemDefaultX = RealAttribute(xml, "default-x");
            note.stemDefaultY = RealAttribute(xml, "default-y");
            note.stem = xml.XmlElementText();
        } else if (Is(tag, "notehead")) {
            note.noteheadFilled = Attribute(xml, "filled");
            note.notehead = xml.XmlElementText();
        } else if (Is(tag, "staff")) {
            note.staff = TextToTruncatedInt(xml.XmlElementText());
        } else if (Is(tag, "lyric")) {
            // A note sung in several verses has one "lyric" for each, told apart by the number
            // attribute.
            note.lyrics.push_back(ReadLyric(xml));
        } else if (Is(tag, "notations")) {
            Inside(xml, [&] { ReadNotations(xml, note); });
        }
    });
}

// Unlike ReadNote, goes into the element itself, so the caller must stand on the "direction" and
// not inside it. The part, measure and record index are left to the callers.
void CXmlDataFile::ReadDirection(CXmlDocument& xml, ImportedDirection& direction) {
    Inside(xml, [&] {
        VisitChildren(xml, "direction", [&](const QString& tag) {
            if (Is(tag, "direction-type")) {
                Inside(xml, [&] {
                    // Takes the first metronome of a "direction-type"; words, dynamics and other
                    // marks in it are passed over. Its tempo and that of a "sound" are stored side
                    // by side, without choosing between them here.
                    if (xml.XmlFindNext(Name("metronome")))
                        Inside(xml, [&] { ReadMetronome(xml, direction); });
                });
            } else if (Is(tag, "offset")) {
                direction.offset = IntText(xml);
            } else if (Is(tag, "voice")) {
                direction.voice = IntText(xml);
            } else if (Is(tag, "staff")) {
                direction.staff = IntText(xml);
            } else if (Is(tag, "sound")) {
                direction.soundTempo = SoundTempo(xml);
            }
        });
    });
}

// Looks at the first child alone, which in MusicXML is the duration. If there is no child or it is
// another element, the result is 0 and the backup moves the time by nothing. The return value is 1
// in either case.
int CXmlDataFile::ReadBackupDuration(CXmlDocument& xml, int& duration) {
    duration = 0;
    Inside(xml, [&] {
        if (xml.XmlFindNext() && Is(xml.XmlTagName(), "duration"))
            duration = IntText(xml);
    });
    return 1;
}
