/*
 * Checks what the XML reading stage of the import keeps from a MusicXML text, before any song is
 * built from it. Each test hands a fragment to the fixture, which wraps it in a root element, runs
 * the readers of CXmlDataFile over it in a fixed order and returns a reference into the model held
 * by the fixture. The tests then compare the model's fields with the values written in the
 * fragment. The header readers share one forward-moving position in the document, so the order of
 * both the calls and the elements decides what is found. A further read replaces the model, so
 * results of an earlier read have to be checked before it.
 */
#include "fileio/XmlDataFile.h"
#include "fileio/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using musicxml::ImportedDirection;
using musicxml::ImportedMeasure;
using musicxml::ImportedNote;
using musicxml::ImportedScore;

QString Text(const char* text) { return QString::fromUtf8(text); }

// Reads a "score-partwise" document of the given content with the readers in the
// order of the import.
class MusicXmlRead : public ::testing::Test {
protected:
    // Every read starts from a fresh document model.
    const ImportedScore& Read(const std::string& content) {
        // Assigning a new object drops what an earlier read in the same test left behind, such as
        // the divisions in force or the credit pages. It also means that references into parts,
        // measures or notes from an earlier read must not be used after this line.
        m_file = CXmlDataFile();
        CXmlDocument xml;
        // The checks in this function are EXPECT rather than ASSERT because a fatal assertion
        // returns without a value, which does not compile in a function that returns a reference.
        // A malformed fragment therefore reports a failure here and the reading still runs on.
        EXPECT_TRUE(xml.XmlSetDocument(QString::fromStdString("<score-partwise version=\"3.0\">" + content +
                                                               "</score-partwise>")));
        // The position is set to the start, moved to the root element and then into it, so that
        // the readers below begin among the root's children. Without entering, they would search
        // beside the root instead of inside it.
        xml.XmlRewind();
        EXPECT_TRUE(xml.XmlFindNext(QStringLiteral("score-partwise")));
        EXPECT_TRUE(xml.XmlEnter());
        // The readers run in the order in which the schema places their elements. Since a found
        // element becomes the starting point of the next search, swapping two calls would make
        // elements of a well-ordered document disappear from the result.
        m_file.ReadWork(xml);
        m_file.ReadMovementNumber(xml);
        m_file.ReadMovementTitle(xml);
        m_file.ReadIdentification(xml);
        m_file.ReadDefaults(xml);
        m_file.ReadCredits(xml);
        m_file.ReadPartList(xml);
        m_file.ReadParts(xml);
        // The reference points into m_file and not into the local document, so it outlives this
        // call. It stays usable until the next read or the end of the test.
        return m_file.Score();
    }

    // One part of one measure numbered 1 with the given content.
    const ImportedMeasure& ReadMeasure(const std::string& content) {
        // No part-list is written here, so the tests built on this helper also rely on parts being
        // read without one. The measure is the sole one, hence index 0 of part 0.
        const ImportedScore& score = Read("<part id=\"P1\"><measure number=\"1\">" + content + "</measure></part>");
        EXPECT_EQ(score.parts.size(), 1u);
        EXPECT_EQ(score.parts.at(0).measures.size(), 1u);
        // The size checks above do not stop the function, so at() is what guards the access: with
        // no part or no measure it throws, and the test fails instead of reading past the vector.
        return score.parts.at(0).measures.at(0);
    }

    // The notes of a one-measure part, backups included.
    const std::vector<ImportedNote>& ReadNotes(const std::string& content) { return ReadMeasure(content).notes; }

    // GoogleTest builds a new fixture object for each test, so nothing carries over between tests.
    // Being a member, the model lives long enough for the returned references.
    CXmlDataFile m_file;
};

// -- Score header -----------------------------------------------------------

TEST_F(MusicXmlRead, WorkMovementAndIdentification) {
    // The fragment holds small deviations on purpose: the lyricist comes before the composer, the
    // movement number has a letter behind its digit, there are two rights elements, and a supports
    // element stands before the software.
    const ImportedScore& score = Read(R"(
        <work><work-number>Op. 3</work-number><work-title>小河淌水</work-title></work>
        <movement-number>2a</movement-number>
        <movement-title>Allegro</movement-title>
        <identification>
            <creator type="lyricist">Li</creator><creator type="composer">Wang</creator>
            <rights>© 2024</rights><rights>second</rights>
            <encoding><supports element="print"/><software>Writer 1.0</software>
                <encoding-date>2024-05-01</encoding-date></encoding>
        </identification>)");
    EXPECT_EQ(score.workNumber, Text("Op. 3"));
    EXPECT_EQ(score.workTitle, Text("小河淌水"));
    // The number is taken from the leading digits, so "2a" reads as 2 and the letter is lost. The
    // work number, in contrast, is kept as text.
    EXPECT_EQ(score.movementNumber, 2);
    EXPECT_EQ(score.movementTitle, Text("Allegro"));
    EXPECT_EQ(score.lyricist, Text("Li"));
    EXPECT_EQ(score.composer, Text("Wang"));
    // The first rights element is the one kept; "second" does not replace it.
    EXPECT_EQ(score.rights, Text("© 2024"));
    EXPECT_EQ(score.encodingSoftware, Text("Writer 1.0"));
    EXPECT_EQ(score.encodingDate, Text("2024-05-01"));
}

// Only the first two creators are looked at, and only their two known types.
TEST_F(MusicXmlRead, OnlyTheFirstTwoCreatorsCount) {
    // One list of creators with the two names expected from it. An empty expectation means that
    // the field is left unfilled.
    struct Case {
        const char* creators;
        const char* composer;
        const char* lyricist;
    };
    // In the first case the arranger uses up one of the two places, so the composer in second
    // place is read and the lyricist in third is not. In the second case a missing type and a
    // capitalised "Composer" both fail to match, which shows that the comparison is
    // case-sensitive. In the third both places hold a composer and the later one, C2, overwrites
    // C1.
    for (const Case& c : {Case{R"(<creator type="arranger">A</creator><creator type="composer">C</creator>
                                  <creator type="lyricist">L</creator>)",
                               "C", ""},
                          Case{R"(<creator>X</creator><creator type="Composer">Y</creator>)", "", ""},
                          Case{R"(<creator type="composer">C1</creator><creator type="composer">C2</creator>)", "C2",
                               ""}}) {
        SCOPED_TRACE(c.creators);
        const ImportedScore& score = Read(std::string("<identification>") + c.creators + "</identification>");
        EXPECT_EQ(score.composer, Text(c.composer));
        EXPECT_EQ(score.lyricist, Text(c.lyricist));
    }
}

// Each reader searches forward from the element found last: a header element
// standing before an earlier one of the schema is not seen.
TEST_F(MusicXmlRead, HeaderElementsOutOfOrderAreNotSeen) {
    // The position moves to the work element first, which leaves the movement title behind it. The
    // identification is found next, beyond the defaults, so those are behind it as well. The part
    // list follows the identification and is still reached, which shows that a search without a
    // result does not use up the rest of the document.
    const ImportedScore& score = Read(R"(
        <movement-title>Early</movement-title>
        <work><work-title>W</work-title><work-number>7</work-number></work>
        <defaults><scaling><millimeters>7</millimeters></scaling></defaults>
        <identification><creator type="composer">Late</creator></identification>
        <part-list><score-part id="P1"/></part-list>)");
    // Inside the work element the number is looked for before the title. Here the title comes
    // first, so finding the number already passes it.
    EXPECT_EQ(score.workNumber, Text("7"));
    EXPECT_EQ(score.workTitle, QString()) << "stands before the number";
    EXPECT_EQ(score.movementTitle, QString());
    EXPECT_EQ(score.composer, Text("Late"));
    // 1 is the value a model has when no scaling was read; the 7 written in the fragment would
    // show here if the defaults had been found.
    EXPECT_FLOAT_EQ(score.defaults.millimeters, 1.0f) << "the defaults stand before the identification";
    ASSERT_EQ(score.scoreParts.size(), 1u);
}

// Measures in tenths are stored without converting them by the scaling. Page, margin and distance
// fields hold whole numbers and lose their fraction, while scaling, line widths, note sizes and
// font sizes keep theirs.
TEST_F(MusicXmlRead, DefaultsKeepTheirTenthsAsWritten) {
    const musicxml::ImportedDefaults& defaults = Read(R"(
        <defaults>
            <scaling><millimeters>7.2</millimeters><tenths>40</tenths></scaling>
            <page-layout><page-height>1683.78</page-height><page-width>1190.55</page-width>
                <page-margins type="even"><left-margin>70</left-margin><right-margin>71</right-margin>
                    <top-margin>72</top-margin><bottom-margin>73</bottom-margin></page-margins>
                <page-margins type="odd"><left-margin>1</left-margin></page-margins></page-layout>
            <system-layout><system-margins><left-margin>5</left-margin><right-margin>6</right-margin></system-margins>
                <system-distance>121</system-distance><top-system-distance>70.5</top-system-distance>
                <system-dividers><left-divider print-object="no"/><right-divider print-object="yes"/></system-dividers>
            </system-layout>
            <staff-layout><staff-distance>-65.9</staff-distance></staff-layout>
            <staff-layout><staff-distance>20</staff-distance></staff-layout>
            <appearance>
                <line-width type="stem">0.8333</line-width><line-width type="slur">9</line-width>
                <line-width type="light barline">1.25</line-width><line-width type="tuplet bracket">0.5</line-width>
                <note-size type="grace">60</note-size><note-size type="cue">75</note-size>
                <distance type="hyphen">60</distance><distance type="beam">8</distance>
            </appearance>
            <music-font font-family="Maestro" font-size="20.5"/>
            <word-font font-family="Times" font-size="10"/>
        </defaults>)")
                                                          .defaults;
    EXPECT_FLOAT_EQ(defaults.millimeters, 7.2f);
    EXPECT_FLOAT_EQ(defaults.tenths, 40.0f);
    // The fraction is cut and not rounded: 1683.78 gives 1683, where rounding would give 1684. The
    // page width goes from 1190.55 to 1190 in the same way.
    EXPECT_EQ(defaults.pageHeight, 1683);
    EXPECT_EQ(defaults.pageWidth, 1190);
    EXPECT_EQ(defaults.pageMarginsType, Text("even")) << "the first page-margins only";
    // The odd page-margins would have put 1 here if a later element overwrote an earlier one.
    EXPECT_EQ(defaults.leftMargin, 70);
    EXPECT_EQ(defaults.rightMargin, 71);
    EXPECT_EQ(defaults.topMargin, 72);
    EXPECT_EQ(defaults.bottomMargin, 73);
    EXPECT_EQ(defaults.systemLeftMargin, 5);
    EXPECT_EQ(defaults.systemRightMargin, 6);
    EXPECT_EQ(defaults.systemDistance, 121);
    EXPECT_EQ(defaults.topSystemDistance, 70);
    EXPECT_EQ(defaults.leftDividerPrintObject, Text("no"));
    EXPECT_EQ(defaults.rightDividerPrintObject, Text("yes"));
    EXPECT_EQ(defaults.staffDistance, -65) << "truncated toward zero, from the first staff-layout";
    EXPECT_FLOAT_EQ(defaults.stemWidth, 0.8333f);
    EXPECT_FLOAT_EQ(defaults.lightBarlineWidth, 1.25f);
    EXPECT_FLOAT_EQ(defaults.tupletBracketWidth, 0.5f);
    // No line-width of type "beam" is given, so the width keeps its 0. The "beam" entry of the
    // fragment is a distance and goes to beamDistance below; the same type name means a different
    // field in each list.
    EXPECT_FLOAT_EQ(defaults.beamWidth, 0.0f);
    EXPECT_FLOAT_EQ(defaults.graceNoteSize, 60.0f);
    EXPECT_FLOAT_EQ(defaults.cueNoteSize, 75.0f);
    EXPECT_FLOAT_EQ(defaults.hyphenDistance, 60.0f);
    EXPECT_FLOAT_EQ(defaults.beamDistance, 8.0f);
    EXPECT_EQ(defaults.musicFontFamily, Text("Maestro"));
    EXPECT_FLOAT_EQ(defaults.musicFontSize, 20.5f);
    EXPECT_EQ(defaults.wordFontFamily, Text("Times"));
    EXPECT_FLOAT_EQ(defaults.wordFontSize, 10.0f);
}

// The three lists of the appearance are read one after the other; an unknown
// type changes nothing.
TEST_F(MusicXmlRead, AppearanceListsFollowEachOther) {
    // The line widths are read first and leave the position at the slur entry, which is third in
    // the fragment. The note sizes are then searched from there and just the cue size is left. The
    // distances are searched from the cue size on, where nothing follows.
    const musicxml::ImportedDefaults& defaults = Read(R"(
        <defaults><appearance>
            <distance type="beam">8</distance><note-size type="grace">60</note-size>
            <line-width type="slur">2</line-width><note-size type="cue">75</note-size>
        </appearance></defaults>)")
                                                          .defaults;
    // The slur entry has a type without a field of its own. Looking at all the widths shows that
    // its 2 did not land in one of them by mistake.
    for (float width : {defaults.stemWidth, defaults.beamWidth, defaults.staffWidth, defaults.lightBarlineWidth,
                        defaults.heavyBarlineWidth, defaults.legerWidth, defaults.endingWidth, defaults.wedgeWidth,
                        defaults.enclosureWidth, defaults.tupletBracketWidth})
        EXPECT_FLOAT_EQ(width, 0.0f);
    EXPECT_FLOAT_EQ(defaults.graceNoteSize, 0.0f) << "before the last line-width";
    EXPECT_FLOAT_EQ(defaults.cueNoteSize, 75.0f);
    EXPECT_FLOAT_EQ(defaults.beamDistance, 0.0f) << "before the last note-size";
}

// -- Credits ----------------------------------------------------------------

TEST_F(MusicXmlRead, WithoutNumberedPagesOneEmptyCreditPageStays) {
    // The three fragments give no credit at all, a credit without a page attribute, and a credit
    // for page 0. Pages count from 1, so none of them names a page that could receive its words.
    for (const char* credits : {"",
                                R"(<credit><credit-type>title</credit-type><credit-words>T</credit-words></credit>)",
                                R"(<credit page="0"><credit-words>T</credit-words></credit>)"}) {
        SCOPED_TRACE(credits);
        const ImportedScore& score = Read(credits);
        // Code that looks at the first page can rely on its being there even when the document has
        // no credits. ASSERT is needed because the next lines index into the vector.
        ASSERT_EQ(score.creditPages.size(), 1u);
        EXPECT_EQ(score.creditPages[0].title.text, QString());
        EXPECT_TRUE(score.creditPages[0].furtherWords.empty());
    }
}

// A credit's type chooses a slot of its page for the credit's first words. Words that come later
// in the same credit, and words whose credit has no type or one without a slot, are collected in
// furtherWords in document order.
TEST_F(MusicXmlRead, CreditsFillTheSlotsOfTheirPages) {
    const ImportedScore& score = Read(R"(
        <credit page="1">
            <credit-type>title</credit-type>
            <credit-words default-x="595" default-y="1626" font-size="24" justify="center" halign="center"
                valign="top">春天</credit-words>
            <credit-words>在哪里</credit-words>
        </credit>
        <credit page="3"><credit-type>composer</credit-type>
            <credit-words font-size="10.5">Zhang</credit-words></credit>
        <credit page="1"><credit-words>loose</credit-words></credit>
        <credit page="1"><credit-type>part name</credit-type><credit-words>Flute</credit-words></credit>
        <credit page="1"><credit-type>subtitle</credit-type><credit-words>sub</credit-words>
            <credit-type>rights</credit-type><credit-words>©</credit-words></credit>)");
    // The highest page number used is 3, so three pages are made and page n lies at index n - 1.
    ASSERT_EQ(score.creditPages.size(), 3u);
    const musicxml::ImportedCreditPage& first = score.creditPages[0];
    EXPECT_EQ(first.title.text, Text("春天"));
    EXPECT_EQ(first.title.defaultX, 595);
    EXPECT_EQ(first.title.defaultY, 1626);
    EXPECT_FLOAT_EQ(first.title.fontSize, 24.0f);
    EXPECT_EQ(first.title.halign, Text("center"));
    EXPECT_EQ(first.title.valign, Text("top"));
    EXPECT_EQ(first.subtitle.text, Text("sub"));
    // The last credit names two types, "subtitle" and "rights". Its first words take the subtitle
    // slot, and the words after the second type are already its second words, so the rights slot
    // stays empty.
    EXPECT_EQ(first.rights.text, QString()) << "the words after the first are further words, whatever stands between";
    // The four come from four different credits: the second words of the title credit, the words
    // without a type, the words typed "part name", and the second words of the subtitle credit.
    ASSERT_EQ(first.furtherWords.size(), 4u);
    EXPECT_EQ(first.furtherWords[0].text, Text("在哪里")) << "the second words of the title credit";
    EXPECT_EQ(first.furtherWords[1].text, Text("loose"));
    EXPECT_EQ(first.furtherWords[2].text, Text("Flute"));
    EXPECT_EQ(first.furtherWords[3].text, Text("©"));

    // No credit names page 2. It exists just to keep page 3 at index 2, and its slots and its list
    // are empty.
    EXPECT_EQ(score.creditPages[1].composer.text, QString());
    EXPECT_TRUE(score.creditPages[1].furtherWords.empty());
    EXPECT_EQ(score.creditPages[2].composer.text, Text("Zhang"));
    // The size 10.5 is read as a whole number, so 10 is stored although the field is a float.
    EXPECT_FLOAT_EQ(score.creditPages[2].composer.fontSize, 10.0f);
}

// The first credit sets default-x to 10 and the second has no such attribute. The expected 0 shows
// that the slot is replaced as a whole, so no position of the old words is left on the new text.
TEST_F(MusicXmlRead, ALaterCreditOfTheSameTypeOverwritesTheSlot) {
    const ImportedScore& score = Read(R"(
        <credit page="1"><credit-type>title</credit-type><credit-words default-x="10">Old</credit-words></credit>
        <credit page="1"><credit-type>title</credit-type><credit-words>New</credit-words></credit>)");
    EXPECT_EQ(score.creditPages[0].title.text, Text("New"));
    EXPECT_EQ(score.creditPages[0].title.defaultX, 0) << "every field is assigned again";
}

// Credits of damaged documents: no more than 1000 pages are made, and a credit
// whose page was not made is passed over instead of failing the import.
TEST_F(MusicXmlRead, CreditsOnPagesThatWereNotMadeArePassedOver) {
    // The first page number is far above the limit, and without a cap the page list would grow to
    // two billion entries. The second names the last page that is still made, which checks the
    // limit from its inner side.
    const ImportedScore& huge = Read(R"(
        <credit page="2000000000"><credit-type>title</credit-type><credit-words>far</credit-words></credit>
        <credit page="1000"><credit-type>title</credit-type><credit-words>last</credit-words></credit>)");
    ASSERT_EQ(huge.creditPages.size(), 1000u);
    // Page 1000 lies at index 999, the last valid one. The credit for the huge page has no entry
    // to go to, and its "far" does not end up on the last page instead.
    EXPECT_EQ(huge.creditPages[999].title.text, Text("last"));

    // This read replaces the model that the first reference looks into, so the checks of the large
    // document have to come before it. The empty defaults element matters: finding it moves the
    // search behind the credit for page 5, which would otherwise have raised the number of pages
    // to five.
    const ImportedScore& score = Read(R"(
        <credit page="5"><credit-words>before the defaults</credit-words></credit>
        <defaults/>
        <credit><credit-words>no page</credit-words></credit>
        <credit page="-1"><credit-words>negative</credit-words></credit>
        <credit page="0"><credit-type>title</credit-type><credit-words>zero</credit-words></credit>
        <credit page="2"><credit-type>title</credit-type><credit-words>kept</credit-words></credit>
        <part-list><score-part id="P1"/></part-list>)");
    ASSERT_EQ(score.creditPages.size(), 2u) << "the first credit stands before the search began";
    EXPECT_EQ(score.creditPages[1].title.text, Text("kept"));
    // The credit for page 0 has the type "title". The empty slot shows that it was not moved to
    // page 1.
    EXPECT_EQ(score.creditPages[0].title.text, QString());
    // The credits without a page and with page -1 have no type, so their words would have shown up
    // as further words had they been put on some page.
    for (const musicxml::ImportedCreditPage& page : score.creditPages)
        EXPECT_TRUE(page.furtherWords.empty());
    // The part list stands after the credits that were passed over, so finding it shows that they
    // did not stop the later readers.
    EXPECT_EQ(score.scoreParts.size(), 1u) << "the reading goes on";
}

// -- Part list --------------------------------------------------------------

TEST_F(MusicXmlRead, PartGroupsSpanFromThePartBeforeTheirStartToTheirLastPart) {
    // The expected span of one group. The start names the part listed before the group begins, so
    // the group's own parts come after it, while the stop names the last part that belongs to it.
    struct Group {
        int number;
        const char* start;
        const char* stop;
    };
    struct Case {
        const char* name;
        const char* list;
        std::vector<Group> groups;
    };
    // "P0" is expected when no part precedes the start. In the nested case group 1 runs from "P0"
    // to "P2" and holds P1 and P2, while group 2 runs from "P0" to "P1" and holds P1 alone. In the
    // last case the number 1 is used twice: the second group starts after P2 and stops at P3, so
    // the second stop must not change the span of the first group.
    const std::vector<Case> cases = {
        {"one group", R"(<part-group type="start" number="1"/><score-part id="P1"/><score-part id="P2"/>
                         <part-group type="stop" number="1"/><score-part id="P3"/>)",
         {{1, "P0", "P2"}}},
        {"nested", R"(<part-group type="start" number="1"/><part-group type="start" number="2"/>
                      <score-part id="P1"/><part-group type="stop" number="2"/><score-part id="P2"/>
                      <part-group type="stop" number="1"/><score-part id="P3"/>)",
         {{1, "P0", "P2"}, {2, "P0", "P1"}}},
        {"a stop never started", R"(<score-part id="P1"/><score-part id="P2"/><part-group type="stop" number="4"/>
                                    <score-part id="P3"/>)",
         {}},
        {"the stop finds the latest start", R"(<part-group type="start" number="1"/><score-part id="P1"/>
                      <part-group type="stop" number="1"/><score-part id="P2"/>
                      <part-group type="start" number="1"/><score-part id="P3"/><part-group type="stop" number="1"/>)",
         {{1, "P0", "P1"}, {1, "P2", "P3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedScore& score = Read(std::string("<part-list>") + c.list + "</part-list>");
        ASSERT_EQ(score.scoreParts.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(score.scoreParts[static_cast<std::size_t>(i)].id, QStringLiteral("P%1").arg(i + 1));
        // A stop without a start must add no entry, so the case with the stray stop expects an
        // empty list. The sizes are asserted because the loop below indexes both lists.
        ASSERT_EQ(score.partGroups.size(), c.groups.size());
        // Groups are listed in the order of their starts. In the nested case number 1 comes first
        // although number 2 is stopped earlier.
        for (std::size_t i = 0; i < c.groups.size(); ++i) {
            EXPECT_EQ(score.partGroups[i].number, c.groups[i].number);
            // Closing a group fills in the stop part of the existing entry and leaves its type as
            // it was; it does not add a second entry.
            EXPECT_EQ(score.partGroups[i].type, Text("start"));
            EXPECT_EQ(score.partGroups[i].startPart, Text(c.groups[i].start));
            EXPECT_EQ(score.partGroups[i].stopPart, Text(c.groups[i].stop));
        }
    }
}

// The first part has its children in schema order. The second puts one midi-instrument before the
// part name and one after it, to show that these children are searched forward like the header
// elements.
TEST_F(MusicXmlRead, ScorePartChildren) {
    const ImportedScore& score = Read(R"(
        <part-list>
            <score-part id="P1">
                <part-name>Piano</part-name>
                <part-name-display><display-text font-family="Serif" xml:space="preserve">B</display-text>
                    <accidental-text>flat</accidental-text></part-name-display>
                <part-abbreviation>Pno.</part-abbreviation>
                <score-instrument id="P1-I1"><instrument-name>Grand</instrument-name></score-instrument>
                <midi-instrument id="P1-I1"><midi-channel>3</midi-channel><midi-name>Piano</midi-name>
                    <midi-bank>2</midi-bank><midi-program>1</midi-program></midi-instrument>
            </score-part>
            <score-part id="P2">
                <midi-instrument id="A"><midi-channel>1</midi-channel></midi-instrument>
                <part-name>Violin</part-name>
                <midi-instrument id="B"><volume>80</volume><pan>0</pan><volume>90.5</volume></midi-instrument>
            </score-part>
        </part-list>)");
    ASSERT_EQ(score.scoreParts.size(), 2u);
    const musicxml::ImportedScorePart& piano = score.scoreParts[0];
    EXPECT_EQ(piano.partName, Text("Piano"));
    EXPECT_EQ(piano.nameDisplayFontFamily, Text("Serif"));
    EXPECT_EQ(piano.nameDisplaySpace, Text("preserve"));
    EXPECT_EQ(piano.nameDisplayText, Text("B"));
    EXPECT_EQ(piano.nameDisplayAccidental, Text("flat"));
    EXPECT_EQ(piano.partAbbreviation, Text("Pno."));
    EXPECT_EQ(piano.instrumentId, Text("P1-I1"));
    EXPECT_EQ(piano.instrumentName, Text("Grand"));
    EXPECT_EQ(piano.midiInstrumentId, Text("P1-I1"));
    EXPECT_EQ(piano.midiChannel, 3);
    EXPECT_EQ(piano.midiName, Text("Piano"));
    // The bank is kept as text, while the channel and the program are numbers. Both numbers are
    // stored as written and not shifted to count from 0.
    EXPECT_EQ(piano.midiBank, Text("2"));
    EXPECT_EQ(piano.midiProgram, 1);
    // A part that says nothing about its volume gets the highest MIDI value, while the second
    // volume has 0 for "not given".
    EXPECT_EQ(piano.volume, 127) << "no volume element";
    EXPECT_EQ(piano.secondVolume, 0);

    const musicxml::ImportedScorePart& violin = score.scoreParts[1];
    EXPECT_EQ(violin.partName, Text("Violin"));
    EXPECT_EQ(violin.midiInstrumentId, Text("B")) << "the midi-instrument before the part name is passed over";
    // The channel 1 belongs to the midi-instrument that was passed over. The one that is read has
    // no channel, so the field stays at 0.
    EXPECT_EQ(violin.midiChannel, 0);
    EXPECT_EQ(violin.volume, 80);
    // The second volume element of the same midi-instrument has a field of its own and does not
    // overwrite the first. Its 90.5 is cut to 90.
    EXPECT_EQ(violin.secondVolume, 90);
}

// The name display holds two display texts around an accidental text, so the result shows which of
// them a group keeps. That differs from a score part, where the display text before the accidental
// is the one stored.
TEST_F(MusicXmlRead, PartGroupChildren) {
    const ImportedScore& score = Read(R"(
        <part-list>
            <part-group type="start" number="1">
                <group-name>Strings</group-name>
                <group-name-display><display-text font-family="A" xml:space="default">first</display-text>
                    <accidental-text>sharp</accidental-text><display-text font-family="B">second</display-text>
                </group-name-display>
                <group-abbreviation>Str.</group-abbreviation>
                <group-abbreviation-display><display-text xml:space="preserve">S</display-text>
                </group-abbreviation-display>
                <group-symbol default-x="-12.5">bracket</group-symbol>
                <group-barline>yes</group-barline>
                <group-time/>
            </part-group>
            <score-part id="P1"/>
        </part-list>)");
    ASSERT_EQ(score.partGroups.size(), 1u);
    const musicxml::ImportedPartGroup& group = score.partGroups[0];
    EXPECT_EQ(group.groupName, Text("Strings"));
    EXPECT_EQ(group.nameDisplayFontFamily, Text("B")) << "the display-text after the accidental-text";
    // The first display-text has the space attribute and the second has not. An empty value here
    // shows that the attributes come from the same element as the text and are not mixed from
    // both.
    EXPECT_EQ(group.nameDisplaySpace, QString());
    EXPECT_EQ(group.nameDisplayText, Text("second"));
    EXPECT_EQ(group.nameDisplayAccidental, QString());
    EXPECT_EQ(group.groupAbbreviation, Text("Str."));
    EXPECT_EQ(group.abbreviationDisplaySpace, Text("preserve"));
    EXPECT_EQ(group.abbreviationDisplayText, Text("S"));
    // The fraction is cut toward zero, so -12.5 becomes -12 and not -13.
    EXPECT_EQ(group.symbolDefaultX, -12);
    EXPECT_EQ(group.groupSymbol, Text("bracket"));
    EXPECT_EQ(group.groupBarline, Text("yes"));
    // The group-time element is present but has no content, so the field cannot tell it from a
    // missing element.
    EXPECT_EQ(group.groupTime, QString());
    // The group is still listed without a stop, and its open end can be recognised by the empty
    // stop part.
    EXPECT_EQ(group.stopPart, QString()) << "never stopped";
}

// -- Parts and measures -----------------------------------------------------

TEST_F(MusicXmlRead, PartsAndMeasureAttributes) {
    // The measures cover an attribute that is given, empty and missing. The second part is absent
    // from the part list, which shows that parts are read from their own elements and not looked
    // up in that list.
    const ImportedScore& score = Read(R"(
        <part-list><score-part id="P1"/></part-list>
        <part id="P1">
            <measure number="0" implicit="yes" width="123.45"/>
            <measure number="1" implicit=""/>
            <measure/>
        </part>
        <part id="P2"><measure number="12a"/></part>)");
    ASSERT_EQ(score.parts.size(), 2u);
    const std::vector<ImportedMeasure>& measures = score.parts[0].measures;
    EXPECT_EQ(score.parts[0].id, Text("P1"));
    ASSERT_EQ(measures.size(), 3u);
    EXPECT_EQ(measures[0].number, 0);
    EXPECT_EQ(measures[0].implicit, Text("yes"));
    EXPECT_FLOAT_EQ(measures[0].width, 123.45f);
    EXPECT_EQ(measures[1].number, 1);
    // An implicit attribute that is empty reads as "no", so later code sees a plain "no" for it
    // instead of an empty text.
    EXPECT_EQ(measures[1].implicit, Text("no"));
    // -1 marks a measure without a number, because 0 is a number a document can really use, as the
    // first measure here does.
    EXPECT_EQ(measures[2].number, -1) << "no number attribute";
    EXPECT_FLOAT_EQ(measures[2].width, 0.0f);
    EXPECT_EQ(score.parts[1].id, Text("P2"));
    // As with the movement number, the digits in front count and the letter is dropped.
    EXPECT_EQ(score.parts[1].measures.at(0).number, 12);
}

// Two clefs can be held, so the fragment gives three. The first has no number attribute, the
// second is numbered 2, and the third has a number without a place.
TEST_F(MusicXmlRead, Attributes) {
    const musicxml::ImportedAttributes& attributes = ReadMeasure(R"(
        <attributes>
            <divisions>24</divisions>
            <key><fifths>-3</fifths><mode>minor</mode></key>
            <time><beats>6</beats><beat-type>8</beat-type></time>
            <staves>2</staves>
            <clef><sign>G</sign><line>2</line></clef>
            <clef number="2"><sign>F</sign><line>4</line></clef>
            <clef number="3"><sign>C</sign><line>3</line></clef>
            <transpose><diatonic>-1</diatonic><chromatic>-2</chromatic><octave-change>-1</octave-change></transpose>
        </attributes>)")
                                                         .attributes;
    EXPECT_EQ(attributes.divisions, 24);
    // The present flags are needed because the values alone cannot tell a written key or time from
    // the starting values: 4 beats in major are also what an empty attributes element yields.
    EXPECT_EQ(attributes.keyPresent, 1);
    EXPECT_EQ(attributes.fifths, -3);
    EXPECT_EQ(attributes.mode, Text("minor"));
    EXPECT_EQ(attributes.timePresent, 1);
    EXPECT_EQ(attributes.beats, 6);
    EXPECT_EQ(attributes.beatType, 8);
    // A clef without a number fills the first place and keeps 0 as its number, so 0 here does not
    // mean that there is no clef. The sign is what shows that one was read.
    EXPECT_EQ(attributes.clef1Number, 0);
    EXPECT_EQ(attributes.clef1Sign, Text("G"));
    EXPECT_EQ(attributes.clef1Line, 2);
    EXPECT_EQ(attributes.clef2Number, 2);
    EXPECT_EQ(attributes.clef2Sign, Text("F")) << "the clef numbered 3 fills nothing";
    EXPECT_EQ(attributes.clef2Line, 4);
    EXPECT_EQ(attributes.transposePresent, 1);
    EXPECT_EQ(attributes.chromatic, -2);
    EXPECT_EQ(attributes.octaveChange, -1);
    // The measure's divisions also become the ones in force for the whole score, from which later
    // parts start.
    EXPECT_EQ(m_file.Score().currentDivisions, 24);
}

// The order inside each element is changed here. A mode before the fifths is lost, whereas the
// line and the sign of a clef are found either way round.
TEST_F(MusicXmlRead, AttributesEdgeValues) {
    const musicxml::ImportedAttributes& attributes = ReadMeasure(R"(
        <attributes>
            <key><mode>dorian</mode><fifths>2</fifths></key>
            <time><beats>3+2</beats><beat-type>8</beat-type><beats>2</beats><beat-type>4</beat-type></time>
            <clef number="1"><line>3</line><sign>C</sign></clef>
        </attributes>)")
                                                         .attributes;
    EXPECT_EQ(attributes.fifths, 2);
    EXPECT_EQ(attributes.mode, Text("major")) << "the mode stands before the fifths";
    // Each beats element overwrites the one before it, so the "3+2" of the first pair leaves no
    // trace in the result.
    EXPECT_EQ(attributes.beats, 2) << "the last pair wins";
    EXPECT_EQ(attributes.beatType, 4);
    EXPECT_EQ(attributes.clef1Number, 1);
    EXPECT_EQ(attributes.clef1Sign, Text("C"));
    EXPECT_EQ(attributes.clef1Line, 3);
    EXPECT_EQ(attributes.clef2Number, 0);
    // 0 means that the measure wrote no divisions of its own; it is not a value to divide by.
    EXPECT_EQ(attributes.divisions, 0);
    EXPECT_EQ(attributes.keyPresent, 1);

    // This second read replaces the measure that the first reference points into, so the earlier
    // results are all checked above it.
    const musicxml::ImportedAttributes& plain = ReadMeasure("<attributes/>").attributes;
    EXPECT_EQ(plain.keyPresent, 0);
    EXPECT_EQ(plain.timePresent, 0);
    EXPECT_EQ(plain.beats, 4);
    EXPECT_EQ(plain.mode, Text("major"));
    EXPECT_EQ(plain.transposePresent, 0);
}

// A key that changes after the measure's first note is its later key; the key of
// its start stays, and the rest of the attributes take the measure as before.
TEST_F(MusicXmlRead, AKeyAfterTheFirstNoteIsTheMeasuresLaterKey) {
    // The second attributes element changes both the key and the clef after a note. The key is
    // kept apart as the later one, but the clef goes into the measure's ordinary attributes, so
    // there a clef may come from the middle of the measure.
    const ImportedMeasure& measure = ReadMeasure(R"(
        <attributes><divisions>2</divisions><key><fifths>-1</fifths><mode>minor</mode></key></attributes>
        <note><pitch><step>F</step><octave>4</octave></pitch><duration>4</duration></note>
        <attributes><key><fifths>2</fifths><mode>major</mode></key><clef><sign>F</sign><line>4</line></clef></attributes>
        <note><pitch><step>F</step><octave>4</octave></pitch><duration>4</duration></note>)");
    // The starting key of one flat in minor has to survive. If the second key overwrote it, the
    // first note would be read in two sharps, and its F would be taken as sharp.
    EXPECT_EQ(measure.attributes.keyPresent, 1);
    EXPECT_EQ(measure.attributes.fifths, -1);
    EXPECT_EQ(measure.attributes.mode, Text("minor"));
    EXPECT_EQ(measure.attributes.clef1Sign, Text("F"));
    EXPECT_EQ(measure.laterKeyPresent, 1);
    EXPECT_EQ(measure.laterFifths, 2);

    // A backup adds a record to the measure's list but is not a note. The key behind it therefore
    // still counts as the starting key, and a test for an empty record list would be the wrong
    // condition.
    const ImportedMeasure& atTheStart = ReadMeasure(R"(
        <backup><duration>4</duration></backup><attributes><key><fifths>3</fifths></key></attributes>)");
    EXPECT_EQ(atTheStart.attributes.fifths, 3) << "no note came before it";
    EXPECT_EQ(atTheStart.laterKeyPresent, 0);
}

// A part starts with the divisions in force after the part before it; a measure
// keeps its own as written, and a value below 1 changes nothing in force.
TEST_F(MusicXmlRead, DivisionsCarryToTheNextPart) {
    // The first part raises the divisions from 4 to 6, the second writes none, the third writes 0
    // and the fourth has no measures. From the second part on, 6 is expected as the starting
    // value.
    const ImportedScore& score = Read(R"(
        <part id="P1"><measure number="1"><attributes><divisions>4</divisions></attributes></measure>
            <measure number="2"><attributes><divisions>6</divisions></attributes></measure></part>
        <part id="P2"><measure number="1"/></part>
        <part id="P3"><measure number="1"><attributes><divisions>0</divisions></attributes></measure></part>
        <part id="P4"/>)");
    ASSERT_EQ(score.parts.size(), 4u);
    // The part stores the value in force when it begins. For the first part that is the initial 1,
    // not the 4 its first measure then sets.
    EXPECT_EQ(score.parts[0].divisions, 1);
    EXPECT_EQ(score.parts[0].measures[0].attributes.divisions, 4);
    EXPECT_EQ(score.parts[0].measures[1].attributes.divisions, 6);
    EXPECT_EQ(score.parts[1].divisions, 6);
    // The measure does not copy the inherited 6. Code that needs the real value has to fall back
    // on the part's divisions when it finds 0 here.
    EXPECT_EQ(score.parts[1].measures[0].attributes.divisions, 0);
    EXPECT_EQ(score.parts[2].divisions, 6);
    EXPECT_EQ(score.parts[2].measures[0].attributes.divisions, 0);
    // The 0 written in the third part is stored in its measure but does not replace the 6 in
    // force, which would otherwise give this part divisions of 0.
    EXPECT_EQ(score.parts[3].divisions, 6);
    EXPECT_EQ(score.currentDivisions, 6);
}

// The four notes cover a full note with lyrics, a grace note that also has a chord and a rest mark
// and damaged pitch values, a rest for a whole measure, and an unpitched note.
TEST_F(MusicXmlRead, NoteChildren) {
    const std::vector<ImportedNote>& notes = ReadNotes(R"(
        <note default-x="83.5" default-y="-20">
            <pitch><step>B</step><alter>-1</alter><octave>4</octave></pitch>
            <duration>3</duration><tie type="start"/><voice>2</voice><type>eighth</type><dot/>
            <time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>
                <normal-type>eighth</normal-type></time-modification>
            <accidental>flat</accidental>
            <stem default-x="1.5" default-y="-30.25">down</stem>
            <notehead filled="no">diamond</notehead>
            <staff>2.7</staff><beam number="1">begin</beam>
            <lyric number="1" default-y="-80" relative-x="4" justify="left"><syllabic>begin</syllabic>
                <text>A</text><elision/><syllabic>middle</syllabic><text>ve</text><elision>‿</elision>
                <syllabic>end</syllabic><text>men</text></lyric>
            <lyric number="2"><text>Oh</text></lyric>
        </note>
        <note><grace slash="yes"/><chord/><pitch><alter>0.5</alter><step>D</step><octave>x</octave></pitch>
            <rest/></note>
        <note><rest measure="yes"/><type>whole</type></note>
        <note><unpitched><display-step>E</display-step><display-octave>4</display-octave></unpitched>
            <duration>1</duration><instrument id="P1-I36"/><type>quarter</type></note>)");
    ASSERT_EQ(notes.size(), 4u);
    const ImportedNote& note = notes[0];
    // Positions of the note are whole numbers, so 83.5 becomes 83. The stem's positions further
    // down are floats and keep 1.5 and -30.25.
    EXPECT_EQ(note.defaultX, 83);
    EXPECT_EQ(note.defaultY, -20);
    EXPECT_EQ(note.pitch.step, Text("B"));
    EXPECT_EQ(note.pitch.alter, -1);
    EXPECT_EQ(note.pitch.octave, 4);
    EXPECT_EQ(note.pitch.chord, 0);
    EXPECT_EQ(note.duration, 3);
    EXPECT_EQ(note.durationPresent, 1);
    EXPECT_EQ(note.voice, 2);
    EXPECT_EQ(note.type, Text("eighth"));
    EXPECT_EQ(note.dots, 1);
    EXPECT_EQ(note.actualNotes, 3);
    EXPECT_EQ(note.normalNotes, 2);
    EXPECT_EQ(note.normalType, Text("eighth"));
    EXPECT_EQ(note.accidental, Text("flat"));
    EXPECT_FLOAT_EQ(note.stemDefaultX, 1.5f);
    EXPECT_FLOAT_EQ(note.stemDefaultY, -30.25f);
    EXPECT_EQ(note.stem, Text("down"));
    EXPECT_EQ(note.noteheadFilled, Text("no"));
    EXPECT_EQ(note.notehead, Text("diamond"));
    // The staff is cut to a whole number like the other integer fields: 2.7 gives 2.
    EXPECT_EQ(note.staff, 2);
    EXPECT_EQ(note.rest, 0);
    EXPECT_EQ(note.grace, 0);
    EXPECT_TRUE(note.tiedMarks.empty()) << "a tie under the note is no tied mark of the notations";
    // Ties under the note and tied marks under the notations are kept in separate lists, so the
    // single tie of the fragment must appear in this one alone.
    ASSERT_EQ(note.tieMarks.size(), 1u);
    EXPECT_EQ(note.tieMarks[0].type, Text("start"));
    ASSERT_EQ(note.lyrics.size(), 2u);
    const musicxml::ImportedLyric& lyric = note.lyrics[0];
    EXPECT_EQ(lyric.number, Text("1"));
    EXPECT_EQ(lyric.defaultY, -80);
    EXPECT_EQ(lyric.relativeX, 4);
    EXPECT_EQ(lyric.justify, 0) << "a word reads 0";
    // The lyric has two elision elements, yet 1 is expected: the field is a flag and not a count.
    EXPECT_EQ(lyric.elision, 1);
    // The syllabic kept is the one of the last syllable before the final elision, so the "begin"
    // of the first syllable is replaced by "middle". The texts are not replaced but joined with a
    // space: "A" and "ve" give "A ve".
    EXPECT_EQ(lyric.syllabicBeforeElision, Text("middle"));
    EXPECT_EQ(lyric.textBeforeElision, Text("A ve")) << "every syllable before the last elision";
    EXPECT_EQ(lyric.syllabic, Text("end"));
    EXPECT_EQ(lyric.text, Text("men"));
    EXPECT_EQ(note.lyrics[1].text, Text("Oh"));
    EXPECT_EQ(note.lyrics[1].elision, 0);

    const ImportedNote& grace = notes[1];
    EXPECT_EQ(grace.grace, 1);
    EXPECT_EQ(grace.pitch.chord, 1);
    EXPECT_EQ(grace.pitch.step, Text("D"));
    // An alter of 0.5 is cut to 0, so a quarter tone reads as the natural note. An octave that is
    // no number gives 0 as well, not the octave used when there is no pitch.
    EXPECT_EQ(grace.pitch.alter, 0);
    EXPECT_EQ(grace.pitch.octave, 0);
    EXPECT_EQ(grace.rest, 1);
    // The rest has no measure attribute, so the rest flag is set and the flag for a whole measure
    // is not.
    EXPECT_EQ(grace.measureRest, 0);
    // 2 is the value a record starts with, and it looks like a real length. The flag checked below
    // is what tells whether the document gave a duration.
    EXPECT_EQ(grace.duration, 2) << "no duration element";
    EXPECT_EQ(grace.durationPresent, 0);
    EXPECT_EQ(grace.staff, 0);
    EXPECT_EQ(grace.unpitched, 0);

    EXPECT_EQ(notes[2].measureRest, 1);
    // A record without a pitch keeps the C of octave 5 it starts with, so the rest flags have to
    // be looked at before the pitch is used.
    EXPECT_EQ(notes[2].pitch.step, Text("C")) << "no pitch";
    EXPECT_EQ(notes[2].pitch.octave, 5);

    // For an unpitched note the display position takes the place of the pitch, and the unpitched
    // flag is what keeps it from being taken as a sounding key.
    const ImportedNote& drum = notes[3];
    EXPECT_EQ(drum.unpitched, 1);
    EXPECT_EQ(drum.pitch.step, Text("E")) << "the display step";
    EXPECT_EQ(drum.pitch.octave, 4);
    EXPECT_EQ(drum.type, Text("quarter"));
}

// The two slurs and the two tied marks are separated by other notations, so the test also shows
// that each list is filled across its neighbours and in document order.
TEST_F(MusicXmlRead, NotationsSlursTiedMarksAndDynamics) {
    const std::vector<ImportedNote>& notes = ReadNotes(R"(
        <note><notations>
            <tied type="start"/>
            <slur type="start" number="2" placement="above" bezier-x="10" bezier-y="-4.5" default-x="3"
                default-y="7"/>
            <tuplet type="start"/>
            <slur type="stop" placement="below"/>
            <dynamics default-y="-40" relative-x="2" placement="below"><f/></dynamics>
            <tied type="stop"/>
        </notations></note>)");
    ASSERT_EQ(notes.size(), 1u);
    const ImportedNote& note = notes[0];
    ASSERT_EQ(note.tiedMarks.size(), 2u);
    EXPECT_EQ(note.tiedMarks[0].type, Text("start"));
    EXPECT_EQ(note.tiedMarks[1].type, Text("stop"));
    ASSERT_EQ(note.slurs.size(), 2u);
    EXPECT_EQ(note.slurs[0].type, Text("start"));
    EXPECT_EQ(note.slurs[0].number, 2) << "the slur's own number, not its placement";
    EXPECT_EQ(note.slurs[0].bezierX, 10);
    // Cut toward zero: -4.5 gives -4.
    EXPECT_EQ(note.slurs[0].bezierY, -4);
    EXPECT_EQ(note.slurs[0].defaultX, 3);
    EXPECT_EQ(note.slurs[0].defaultY, 7);
    EXPECT_EQ(note.slurs[1].type, Text("stop"));
    // 0 marks the missing number. It is not replaced by 1, nor by the 2 of the slur before it.
    EXPECT_EQ(note.slurs[1].number, 0) << "no number attribute";
    EXPECT_EQ(note.dynamicsDefaultY, -40);
    EXPECT_EQ(note.dynamicsRelativeX, 2);
    EXPECT_EQ(note.dynamicsPlacement, Text("below"));
    // The mark is written as a child element named f, and the text field takes character content,
    // so it stays empty. The position attributes are still read.
    EXPECT_EQ(note.dynamicsText, QString()) << "its content is an element";
}

// Moves of the time position are stored in the same list as the notes. That keeps their order,
// which later code needs to place the notes that follow them.
TEST_F(MusicXmlRead, BackupsAndForwardsBecomeRecords) {
    const std::vector<ImportedNote>& notes = ReadNotes(R"(
        <note><type>quarter</type></note>
        <backup><duration>3</duration></backup>
        <backup/>
        <backup><footnote>x</footnote><duration>5</duration></backup>
        <forward><duration>7</duration><voice>2</voice></forward>
        <forward/>)");
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(notes[0].backup, 0);
    EXPECT_EQ(notes[0].forward, 0);
    // The expected lengths of the three backups, at i - 1 because record 0 is the note. The second
    // has no duration, and in the third another element stands before the duration, so both expect
    // 0.
    const int durations[] = {3, 0, 0};
    for (std::size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i].backup, 1);
        EXPECT_EQ(notes[i].forward, 0);
        EXPECT_EQ(notes[i].backupDuration, durations[i - 1]);
        // A backup puts its length into a field of its own, and the ordinary duration keeps its
        // starting value of 2. Reading that field for a backup would move the time by a wrong
        // amount.
        EXPECT_EQ(notes[i].duration, 2);
        EXPECT_EQ(notes[i].type, QString());
    }
    EXPECT_EQ(notes[4].forward, 1);
    EXPECT_EQ(notes[4].backup, 0);
    // A forward uses the ordinary duration, unlike a backup, so the two kinds of record have to be
    // told apart by their flags before a length is taken.
    EXPECT_EQ(notes[4].duration, 7);
    EXPECT_EQ(notes[4].durationPresent, 1);
    EXPECT_EQ(notes[5].forward, 1);
    EXPECT_EQ(notes[5].durationPresent, 0) << "a forward without a duration moves nothing";
}

// -- Directions and their places ----------------------------------------------

// A direction stands after the records before it in its measure; its measure
// is the measure's place in its part, whatever the measure's number.
TEST_F(MusicXmlRead, DirectionsAndTheirPositions) {
    // The first part has one direction, so that the part index and the measure index of the second
    // part can be told apart. The measures are numbered 3, 4 and the lowest 32-bit integer, which
    // would give useless indexes if the number were used for the place.
    const ImportedScore& score = Read(R"(
        <part id="P1"><measure number="1"><direction/></measure></part>
        <part id="P2">
        <measure number="3">
            <print new-system="yes"/>
            <direction placement="above"><direction-type><metronome><beat-unit>half</beat-unit>
                <per-minute>60</per-minute></metronome></direction-type><sound tempo="120"/></direction>
            <note><type>quarter</type></note>
            <forward><duration>8</duration></forward>
            <backup><duration>1</duration></backup>
            <barline location="middle"/>
            <note><chord/><type>quarter</type></note>
            <direction><direction-type><words>dolce</words></direction-type>
                <offset>-3</offset><voice>2</voice><staff>1</staff></direction>
        </measure>
        <measure number="4">
            <note><type>half</type></note>
            <direction><direction-type><words>a tempo</words></direction-type>
                <direction-type><metronome parentheses="no"><beat-unit>quarter</beat-unit><beat-unit-dot/>
                    <per-minute>72.5</per-minute></metronome><metronome><per-minute>90</per-minute></metronome>
                </direction-type></direction>
        </measure>
        <measure number="-2147483648"><note><type>half</type></note><sound tempo="96.5"/><sound dynamics="80"/>
        </measure>
        </part>)");
    const std::vector<ImportedDirection>& directions = score.directions;
    // The directions of all parts share one list, in document order. The five are the empty
    // direction, the half-note metronome, the words, the "a tempo" mark and the sound with a
    // tempo. The sound with dynamics is left out.
    ASSERT_EQ(directions.size(), 5u) << "a sound without a tempo is no direction";
    EXPECT_EQ(directions[0].part, 0);
    EXPECT_EQ(directions[0].measureIndex, 0);
    EXPECT_EQ(directions[0].hasMetronome, 0);
    EXPECT_EQ(directions[0].soundTempo, 0.0);

    const ImportedDirection& metronome = directions[1];
    EXPECT_EQ(metronome.beatUnit, Text("half"));
    EXPECT_EQ(metronome.beatUnitDots, 0);
    // The metronome's number and the tempo of the sound are stored separately. 60 half notes a
    // minute and 120 are the same speed when the sound counts quarters, so neither value may be
    // taken for the other without the beat unit.
    EXPECT_EQ(metronome.perMinute, 60);
    EXPECT_EQ(metronome.hasMetronome, 1);
    EXPECT_EQ(metronome.soundTempo, 120.0);
    EXPECT_EQ(metronome.part, 1);
    EXPECT_EQ(metronome.measureIndex, 0) << "the first measure of its part, numbered 3";
    // 0 places the direction before the first record. The print element before it adds no record
    // and so does not move it.
    EXPECT_EQ(metronome.recordIndex, 0);

    const ImportedDirection& words = directions[2];
    // A direction without a metronome still has a quarter and 120 as starting values. They look
    // like a real tempo, so hasMetronome has to be checked first.
    EXPECT_EQ(words.beatUnit, Text("quarter"));
    EXPECT_EQ(words.perMinute, 120);
    EXPECT_EQ(words.hasMetronome, 0) << "words only";
    EXPECT_EQ(words.offset, -3);
    EXPECT_EQ(words.voice, 2);
    EXPECT_EQ(words.staff, 1);
    EXPECT_EQ(words.recordIndex, 4) << "after the note, the forward, the backup and the chord note";

    // The metronome is found although it stands in the second direction-type, behind the one with
    // the words. Of the two metronomes there the first counts, and its 72.5 is cut to 72.
    EXPECT_EQ(directions[3].perMinute, 72) << "the first metronome of the direction type";
    EXPECT_EQ(directions[3].beatUnitDots, 1);
    EXPECT_EQ(directions[3].hasMetronome, 1);
    EXPECT_EQ(directions[3].measureIndex, 1);
    EXPECT_EQ(directions[3].recordIndex, 1) << "the count starts again in each measure";

    // This field keeps its fraction, unlike the metronome's number. 96.5 has an exact binary form,
    // so comparing for equality is reliable.
    EXPECT_EQ(directions[4].soundTempo, 96.5) << "a sound of the measure itself";
    EXPECT_EQ(directions[4].hasMetronome, 0);
    // The third measure of its part, so index 2 is expected in spite of its extreme number.
    EXPECT_EQ(directions[4].measureIndex, 2);
    EXPECT_EQ(directions[4].recordIndex, 1);

    const std::vector<ImportedNote>& notes = score.parts.at(1).measures.at(0).notes;
    // This list is what the record indexes above refer to: index 4 for the words equals its size,
    // so a record index may lie one past the last record.
    ASSERT_EQ(notes.size(), 4u) << "two notes, the forward and the backup; print and barline add nothing";
    EXPECT_EQ(notes[1].forward, 1);
    EXPECT_EQ(notes[2].backup, 1);
}

// The children of a note are visited in any order, unlike those of the header.
TEST_F(MusicXmlRead, NoteChildrenOutOfSchemaOrderAreStillRead) {
    // The fragment puts the notations first, the octave before the step and the chord mark last. A
    // forward search like that of the header would lose several of these values.
    const std::vector<ImportedNote>& notes = ReadNotes(R"(
        <note><notations><tied type="stop"/></notations><type>16th</type><voice>3</voice>
            <pitch><octave>6</octave><step>E</step></pitch><duration>1</duration><dot/><chord/></note>)");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].type, Text("16th"));
    EXPECT_EQ(notes[0].voice, 3);
    EXPECT_EQ(notes[0].pitch.step, Text("E"));
    EXPECT_EQ(notes[0].pitch.octave, 6);
    EXPECT_EQ(notes[0].duration, 1);
    EXPECT_EQ(notes[0].dots, 1);
    EXPECT_EQ(notes[0].pitch.chord, 1);
    ASSERT_EQ(notes[0].tiedMarks.size(), 1u);
}

} // namespace
