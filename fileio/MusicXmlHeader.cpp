// The score header and the part list of a MusicXML document. Every reader searches
// forward from where the reader before it left the position, so header elements
// are found when they come in the schema's order.

#include "fileio/XmlDataFile.h"

#include "fileio/MusicXmlReading.h"
#include "fileio/XmlDocument.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

using musicxml::Attribute;
using musicxml::ImportedCreditPage;
using musicxml::ImportedCreditWords;
using musicxml::ImportedDefaults;
using musicxml::ImportedPartGroup;
using musicxml::ImportedScorePart;
using musicxml::Inside;
using musicxml::IntAttribute;
using musicxml::Name;

namespace {

// A damaged document may name any page; more pages than this are not made.
constexpr int kMaxCreditPages = 1000;

// Narrows the parsed number to float, the type of the fields it fills. It serves both as the
// conversion that FindReal hands to FindValue and as a direct call on attribute texts in ReadFont.
float Real(const QString& text) { return static_cast<float>(CXmlDataFile::TextToReal(text)); }

// The next element of the name, converted into the field; the field keeps its
// value when there is none.
template <class Field, class Convert>
bool FindValue(CXmlDocument& xml, const char* name, Field& field, Convert convert) {
    // The early return leaves the field at whatever its record was created with, so an optional
    // element needs no default here. An element that is present but empty still counts as found,
    // and its converted text replaces the field.
    if (!xml.XmlFindNext(Name(name)))
        return false;
    field = convert(xml.XmlElementText());
    return true;
}

bool FindText(CXmlDocument& xml, const char* name, QString& field) {
    return FindValue(xml, name, field, [](const QString& text) { return text; });
}

bool FindInt(CXmlDocument& xml, const char* name, std::int32_t& field) {
    return FindValue(xml, name, field, &CXmlDataFile::TextToInt);
}

bool FindReal(CXmlDocument& xml, const char* name, float& field) { return FindValue(xml, name, field, &Real); }

// The same for the next element of the name; false when there is none.
template <class Body>
bool FindInside(CXmlDocument& xml, const char* name, Body body) {
    if (!xml.XmlFindNext(Name(name)))
        return false;
    // The children are searched by the body, and its searches stay inside this element. The result
    // tells that the element was there, not that the body found anything in it.
    Inside(xml, body);
    return true;
}

// A field of a record and the "type" text that names it.
template <class Record, class Field>
struct TypedField {
    const char* type;
    // A pointer to member, so one constant table serves any record of the type; FieldOfType binds
    // it to the record at hand.
    Field Record::*field;
};

// The field of the record that the type names; null for a type outside the table.
template <class Record, class Field>
Field* FieldOfType(std::span<const TypedField<Record, Field>> table, Record& record, const QString& type) {
    // The comparison is exact, so case and spaces count: "light barline" matches its row, "Light
    // barline" gives null. The returned pointer refers into the caller's record and is valid as
    // long as that record stays in place.
    for (const TypedField<Record, Field>& entry : table) {
        if (type == QLatin1String(entry.type))
            return &(record.*(entry.field));
    }
    return nullptr;
}

using AppearanceValue = TypedField<ImportedDefaults, float>;

// The stated size must equal the number of rows. A spare row would be filled with a null type and
// a null member pointer, which FieldOfType must not dereference.
constexpr std::array<AppearanceValue, 10> kLineWidths = {{{"stem", &ImportedDefaults::stemWidth},
                                                          {"beam", &ImportedDefaults::beamWidth},
                                                          {"staff", &ImportedDefaults::staffWidth},
                                                          {"light barline", &ImportedDefaults::lightBarlineWidth},
                                                          {"heavy barline", &ImportedDefaults::heavyBarlineWidth},
                                                          {"leger", &ImportedDefaults::legerWidth},
                                                          {"ending", &ImportedDefaults::endingWidth},
                                                          {"wedge", &ImportedDefaults::wedgeWidth},
                                                          {"enclosure", &ImportedDefaults::enclosureWidth},
                                                          {"tuplet bracket", &ImportedDefaults::tupletBracketWidth}}};

constexpr std::array<AppearanceValue, 2> kNoteSizes = {
    {{"grace", &ImportedDefaults::graceNoteSize}, {"cue", &ImportedDefaults::cueNoteSize}}};

// Kept apart from the line widths because "beam" occurs in both: as a line-width it sets
// beamWidth, as a distance beamDistance. The element name picks the table, the type then picks the
// row.
constexpr std::array<AppearanceValue, 2> kDistances = {
    {{"hyphen", &ImportedDefaults::hyphenDistance}, {"beam", &ImportedDefaults::beamDistance}}};

using CreditSlot = TypedField<ImportedCreditPage, ImportedCreditWords>;

constexpr std::array<CreditSlot, 7> kCreditSlots = {{{"page number", &ImportedCreditPage::pageNumber},
                                                     {"title", &ImportedCreditPage::title},
                                                     {"subtitle", &ImportedCreditPage::subtitle},
                                                     {"composer", &ImportedCreditPage::composer},
                                                     {"arranger", &ImportedCreditPage::arranger},
                                                     {"lyricist", &ImportedCreditPage::lyricist},
                                                     {"rights", &ImportedCreditPage::rights}}};

// The credit slot a "credit-type" names; null for a type without a slot.
ImportedCreditWords* SlotOf(ImportedCreditPage& page, const QString& type) {
    // The template arguments are spelled out because they can't be deduced from a std::array;
    // ReadAppearanceValues already holds a span and can leave them out.
    return FieldOfType<ImportedCreditPage, ImportedCreditWords>(kCreditSlots, page, type);
}

// Every following appearance element of the name into the value its type names.
void ReadAppearanceValues(CXmlDocument& xml, const char* name, std::span<const AppearanceValue> table,
                          ImportedDefaults& defaults) {
    // Runs until no element of the name follows. A type outside the table is skipped, and when a
    // type is repeated the later value replaces the earlier one.
    while (xml.XmlFindNext(Name(name))) {
        if (float* value = FieldOfType(table, defaults, Attribute(xml, "type")))
            *value = Real(xml.XmlElementText());
    }
}

// Expects the position to be on the font element. Both outputs are replaced whichever attributes
// are present, unlike with the Find functions, which keep a field when nothing is found.
void ReadFont(const CXmlDocument& xml, QString& family, float& size) {
    family = Attribute(xml, "font-family");
    size = Real(Attribute(xml, "font-size"));
}

// The texts inside one credit: the first "credit-words" after a known
// "credit-type" fills its slot, every other one goes to the further words.
void ReadCreditContent(CXmlDataFile& reader, CXmlDocument& xml, ImportedCreditPage& page) {
    const auto appendFurther = [&] { reader.ReadCreditWords(xml, page.furtherWords.emplace_back()); };
    // Each round takes at most one type with its words and one further words element, and the loop
    // ends after a round that finds neither. For the type "title" followed by words A and B, round
    // one puts A in the title slot and B in the further words, and round two finds nothing.
    for (bool found = true; found;) {
        found = false;
        if (xml.XmlFindNext(Name("credit-type"))) {
            found = true;
            // The slot has to be looked up before the search for the words, since that search
            // moves the position off the "credit-type" whose text is needed. Null is kept and
            // handled below, so words of an unknown type aren't lost.
            ImportedCreditWords* slot = SlotOf(page, xml.XmlElementText());
            if (xml.XmlFindNext(Name("credit-words"))) {
                if (slot != nullptr)
                    reader.ReadCreditWords(xml, *slot);
                else
                    appendFurther();
            }
        }
        if (xml.XmlFindNext(Name("credit-words"))) {
            found = true;
            appendFurther();
        }
    }
}

// A "display-text" with its font family and space attributes.
bool FindDisplayText(CXmlDocument& xml, QString& fontFamily, QString& space, QString& text) {
    // On a miss the three outputs stay as they are. On a hit all three are replaced together, so
    // the font and space attributes belong to the same element as the text.
    if (!xml.XmlFindNext(Name("display-text")))
        return false;
    fontFamily = Attribute(xml, "font-family");
    space = Attribute(xml, "xml:space");
    text = xml.XmlElementText();
    return true;
}

// A group's display keeps the last "display-text" of its alternation with
// "accidental-text" elements.
void ReadGroupDisplay(CXmlDocument& xml, QString& fontFamily, QString& space, QString& text) {
    FindDisplayText(xml, fontFamily, space, text);
    // Each "accidental-text" is only a stepping stone to the "display-text" after it, and its own
    // text isn't kept. When the alternation ends with an accidental, the inner search finds
    // nothing and the previous text stays.
    while (xml.XmlFindNext(Name("accidental-text")))
        FindDisplayText(xml, fontFamily, space, text);
}

void ReadPartName(CXmlDocument& xml, ImportedScorePart& part) { part.partName = xml.XmlElementText(); }

void ReadPartNameDisplay(CXmlDocument& xml, ImportedScorePart& part) {
    Inside(xml, [&] {
        // Here the first "display-text" is kept, with the first "accidental-text" after it,
        // whereas ReadGroupDisplay goes on to the last.
        FindDisplayText(xml, part.nameDisplayFontFamily, part.nameDisplaySpace, part.nameDisplayText);
        FindText(xml, "accidental-text", part.nameDisplayAccidental);
    });
}

void ReadPartAbbreviation(CXmlDocument& xml, ImportedScorePart& part) {
    part.partAbbreviation = xml.XmlElementText();
}

void ReadScoreInstrument(CXmlDocument& xml, ImportedScorePart& part) {
    part.instrumentId = Attribute(xml, "id");
    Inside(xml, [&] { FindText(xml, "instrument-name", part.instrumentName); });
}

void ReadMidiInstrument(CXmlDocument& xml, ImportedScorePart& part) {
    part.midiInstrumentId = Attribute(xml, "id");
    Inside(xml, [&] {
        FindInt(xml, "midi-channel", part.midiChannel);
        FindText(xml, "midi-name", part.midiName);
        FindText(xml, "midi-bank", part.midiBank);
        FindInt(xml, "midi-program", part.midiProgram);
        // A second "volume" within the same instrument goes to its own field. With one volume of
        // 80, volume becomes 80 and secondVolume keeps its value.
        if (FindInt(xml, "volume", part.volume))
            FindInt(xml, "volume", part.secondVolume);
    });
}

// A "part-group" start opens a group from the last part read; a stop closes the
// latest group of its number at the last part read, and adds nothing itself.
void ReadGroupMark(CXmlDataFile& reader, CXmlDocument& xml, std::vector<ImportedPartGroup>& groups,
                   const QString& lastPart) {
    const QString type = Attribute(xml, "type");
    const int number = IntAttribute(xml, "number");
    if (type == QLatin1String("stop")) {
        // The search runs from the back because a number can be used again once its group is
        // closed. With start 1, stop 1, start 1, stop 1, the second stop must reach the second
        // group and not reopen the end of the first.
        const auto started = std::find_if(groups.rbegin(), groups.rend(),
                                          [number](const ImportedPartGroup& group) { return group.number == number; });
        // A stop whose number matches no group is dropped.
        if (started != groups.rend())
            started->stopPart = lastPart;
        return;
    }
    ImportedPartGroup group;
    group.type = type;
    group.number = number;
    // The start mark comes before the parts of its group, so startPart is the part before the
    // first member, while stopPart is the last member. For the marks start, P1, P2, stop at the
    // head of the list, the group gets startPart P0 and stopPart P2.
    if (type == QLatin1String("start"))
        group.startPart = lastPart;
    // The attributes are read above, while the position is still on the "part-group" itself; its
    // children are read from inside it.
    Inside(xml, [&] { reader.ReadPartGroup(xml, group); });
    groups.push_back(std::move(group));
}

} // namespace

// The header readers return 1 when their element is found and 0 when it isn't. They depend on
// being called in document order: a reader called late finds its element already behind the
// position.
int CXmlDataFile::ReadWork(CXmlDocument& xml) {
    return FindInside(xml, "work", [&] {
        FindText(xml, "work-number", m_score.workNumber);
        FindText(xml, "work-title", m_score.workTitle);
    });
}

int CXmlDataFile::ReadMovementNumber(CXmlDocument& xml) {
    return FindInt(xml, "movement-number", m_score.movementNumber);
}

int CXmlDataFile::ReadMovementTitle(CXmlDocument& xml) {
    return FindText(xml, "movement-title", m_score.movementTitle);
}

int CXmlDataFile::ReadIdentification(CXmlDocument& xml) {
    return FindInside(xml, "identification", [&] {
        // Only the first two creators are looked at.
        for (int creator = 0; creator < 2 && xml.XmlFindNext(Name("creator")); ++creator) {
            // A creator of another type uses up one of the two turns: after an arranger and a
            // composer, a lyricist in third place isn't read. Of two creators with the same type,
            // the later one stays.
            const QString type = Attribute(xml, "type");
            if (type == QLatin1String("composer"))
                m_score.composer = xml.XmlElementText();
            else if (type == QLatin1String("lyricist"))
                m_score.lyricist = xml.XmlElementText();
        }
        FindText(xml, "rights", m_score.rights);
        FindInside(xml, "encoding", [&] {
            FindText(xml, "software", m_score.encodingSoftware);
            FindText(xml, "encoding-date", m_score.encodingDate);
        });
    });
}

int CXmlDataFile::ReadDefaults(CXmlDocument& xml) {
    ImportedDefaults& defaults = m_score.defaults;
    return FindInside(xml, "defaults", [&] {
        FindInside(xml, "scaling", [&] {
            FindReal(xml, "millimeters", defaults.millimeters);
            FindReal(xml, "tenths", defaults.tenths);
        });
        FindInside(xml, "page-layout", [&] {
            FindInt(xml, "page-height", defaults.pageHeight);
            FindInt(xml, "page-width", defaults.pageWidth);
            // One "page-margins" is read, the first, and its type is stored beside the four
            // margins to tell which pages they are for.
            if (xml.XmlFindNext(Name("page-margins"))) {
                defaults.pageMarginsType = Attribute(xml, "type");
                Inside(xml, [&] {
                    FindInt(xml, "left-margin", defaults.leftMargin);
                    FindInt(xml, "right-margin", defaults.rightMargin);
                    FindInt(xml, "top-margin", defaults.topMargin);
                    FindInt(xml, "bottom-margin", defaults.bottomMargin);
                });
            }
        });
        FindInside(xml, "system-layout", [&] {
            FindInside(xml, "system-margins", [&] {
                FindInt(xml, "left-margin", defaults.systemLeftMargin);
                FindInt(xml, "right-margin", defaults.systemRightMargin);
            });
            FindInt(xml, "system-distance", defaults.systemDistance);
            FindInt(xml, "top-system-distance", defaults.topSystemDistance);
            FindInside(xml, "system-dividers", [&] {
                if (xml.XmlFindNext(Name("left-divider")))
                    defaults.leftDividerPrintObject = Attribute(xml, "print-object");
                if (xml.XmlFindNext(Name("right-divider")))
                    defaults.rightDividerPrintObject = Attribute(xml, "print-object");
            });
        });
        FindInside(xml, "staff-layout", [&] {
            // This distance uses TextToTruncatedInt where the other integer layout values go
            // through FindInt and TextToInt, so replacing the call with FindInt would change the
            // conversion.
            FindValue(xml, "staff-distance", defaults.staffDistance, &CXmlDataFile::TextToTruncatedInt);
        });
        FindInside(xml, "appearance", [&] {
            ReadAppearanceValues(xml, "line-width", kLineWidths, defaults);
            ReadAppearanceValues(xml, "note-size", kNoteSizes, defaults);
            ReadAppearanceValues(xml, "distance", kDistances, defaults);
        });
        if (xml.XmlFindNext(Name("music-font")))
            ReadFont(xml, defaults.musicFontFamily, defaults.musicFontSize);
        if (xml.XmlFindNext(Name("word-font")))
            ReadFont(xml, defaults.wordFontFamily, defaults.wordFontSize);
    });
}

int CXmlDataFile::ReadCredits(CXmlDocument& xml) {
    const QString credit = Name("credit");
    int largestPage = 0;
    bool found = false;
    // The first pass only measures, so that the pages can be made in one step before any is
    // filled. Credits on pages 1 and 3 make three pages, and page 2 keeps its default content.
    while (xml.XmlFindNext(credit)) {
        found = true;
        largestPage = std::max(largestPage, IntAttribute(xml, "page"));
    }
    // With no page number above zero there is nothing to place: creditPages is left as it was, and
    // the result only tells whether a credit was seen.
    if (largestPage == 0)
        return found;
    m_score.creditPages.assign(static_cast<std::size_t>(std::min(largestPage, kMaxCreditPages)), ImportedCreditPage());
    // The first pass ended behind the last credit, so without the rewind the second pass would
    // find none. The second pass leaves the position behind the credits again, ready for the part
    // list.
    xml.XmlRewindLevel();
    while (xml.XmlFindNext(credit)) {
        // A credit without a page among numbered ones, or on a page of a damaged
        // document that was not made, has nowhere to go and is passed over.
        const int page = IntAttribute(xml, "page");
        // Pages count from 1 and the vector from 0, so this check also guards the index page - 1
        // below. For a largest page of 5000, 1000 pages are made and the credit on page 5000 is
        // skipped.
        if (page < 1 || page > static_cast<int>(m_score.creditPages.size()))
            continue;
        Inside(xml, [&] { ReadCreditContent(*this, xml, m_score.creditPages[static_cast<std::size_t>(page - 1)]); });
    }
    return 1;
}

// The position must be on the "credit-words" element. The listed fields are overwritten, so when
// two credits of a page name the same slot, the later one stays.
void CXmlDataFile::ReadCreditWords(CXmlDocument& xml, ImportedCreditWords& words) {
    words.defaultX = IntAttribute(xml, "default-x");
    words.defaultY = IntAttribute(xml, "default-y");
    words.fontSize = static_cast<float>(IntAttribute(xml, "font-size"));
    words.halign = Attribute(xml, "halign");
    words.valign = Attribute(xml, "valign");
    words.text = xml.XmlElementText();
}

int CXmlDataFile::ReadPartList(CXmlDocument& xml) {
    return FindInside(xml, "part-list", [&] {
        // The id of the last score part read: where a group starts and stops.
        QString lastPart = QStringLiteral("P0");
        // Walks the children without a name because parts and group marks are interleaved and
        // their order carries the grouping. A search by name would pass over the marks between two
        // parts.
        while (xml.XmlFindNext()) {
            const QString tag = xml.XmlTagName();
            if (tag == QLatin1String("score-part")) {
                ImportedScorePart part;
                part.id = Attribute(xml, "id");
                Inside(xml, [&] { ReadScorePart(xml, part); });
                // The id is copied before the part is moved into the list; after the move part.id
                // could no longer be relied on.
                lastPart = part.id;
                m_score.scoreParts.push_back(std::move(part));
            } else if (tag == QLatin1String("part-group")) {
                ReadGroupMark(*this, xml, m_score.partGroups, lastPart);
            }
        }
    });
}

void CXmlDataFile::ReadScorePart(CXmlDocument& xml, ImportedScorePart& part) {
    // Each round takes the first child of this priority that follows the last
    // one read, until none follows.
    struct Child {
        const char* name;
        void (*read)(CXmlDocument&, ImportedScorePart&);
    };
    static constexpr std::array<Child, 5> kChildren = {{{"part-name", &ReadPartName},
                                                        {"part-name-display", &ReadPartNameDisplay},
                                                        {"part-abbreviation", &ReadPartAbbreviation},
                                                        {"score-instrument", &ReadScoreInstrument},
                                                        {"midi-instrument", &ReadMidiInstrument}}};
    // The search starts again with "part-name" after every hit, and a child passed over by a
    // search isn't returned to. Since each hit moves the position forward, the rounds come to an
    // end. A repeated child is read into the same fields again, so of two "score-instrument"
    // elements the later id stays.
    const auto readNext = [&] {
        for (const Child& child : kChildren) {
            if (xml.XmlFindNext(Name(child.name))) {
                child.read(xml, part);
                return true;
            }
        }
        return false;
    };
    while (readNext()) {
    }
}

// Expects to run inside the "part-group" element. The searches follow the schema's order of its
// children, so a new one belongs at its place in that order, or it would move the position past
// children still to be read.
void CXmlDataFile::ReadPartGroup(CXmlDocument& xml, ImportedPartGroup& group) {
    FindText(xml, "group-name", group.groupName);
    FindInside(xml, "group-name-display", [&] {
        ReadGroupDisplay(xml, group.nameDisplayFontFamily, group.nameDisplaySpace, group.nameDisplayText);
    });
    FindText(xml, "group-abbreviation", group.groupAbbreviation);
    FindInside(xml, "group-abbreviation-display", [&] {
        ReadGroupDisplay(xml, group.abbreviationDisplayFontFamily, group.abbreviationDisplaySpace,
                         group.abbreviationDisplayText);
    });
    // Searched directly instead of through FindText because the element gives two values, its
    // "default-x" attribute and its text.
    if (xml.XmlFindNext(Name("group-symbol"))) {
        group.symbolDefaultX = IntAttribute(xml, "default-x");
        group.groupSymbol = xml.XmlElementText();
    }
    FindText(xml, "group-barline", group.groupBarline);
    FindText(xml, "group-time", group.groupTime);
}
