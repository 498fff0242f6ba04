/*
 * Checks the plain records a style is held in: what a new one contains, what a reset clears or
 * keeps, and that a copy shares nothing with its source. The tests work in memory, without a song,
 * a file or an engine. They fill a record with values that differ from the defaults, call Reset or
 * CopyFrom and compare. Resets empty the pattern and part lists but do not give back a newly made
 * record in every respect, and the tests pin down those differences.
 */
#include "accomp/StyleRecords.h"

#include <gtest/gtest.h>

namespace {

using midi::StyleChannelSetting;
using midi::StyleMeterSet;

// Collects the programs in part order, so that a whole set is compared in one expectation and a
// failure prints the full row.
std::vector<int> Programs(const StyleMeterSet& set) {
    std::vector<int> programs;
    for (const StyleChannelSetting& part : set.partSettings)
        programs.push_back(part.program);
    return programs;
}

// Always two events, a note on and its note off, so a size of 2 after a copy shows that the events
// came along. The key becomes nData1 and must fit an unsigned byte.
midi::CChord PatternWithNotes(const QString& name, int key) {
    midi::CChord pattern;
    pattern.strName = name;
    pattern.ArrDatas = {{midi::PatternEvent::kNoteOn, static_cast<std::uint8_t>(key), 100, 0, 0, 0},
                        {midi::PatternEvent::kNoteOff, static_cast<std::uint8_t>(key), 0, 0, 96, 96}};
    return pattern;
}

TEST(StyleRecords, NewMeterSetIsFourFourWithEmptyGroupsInKindOrderAndThePartPrograms) {
    const StyleMeterSet set;
    EXPECT_EQ(set.numerator, 4);
    EXPECT_EQ(set.denominator, 4);
    EXPECT_EQ(set.name, QStringLiteral("无路径"));
    EXPECT_EQ(set.version, 200);
    for (int kind = 0; kind < StyleMeterSet::kGroupCount; ++kind) {
        const midi::StyleSectionGroup& group = set.groups[static_cast<std::size_t>(kind)];
        EXPECT_EQ(group.kind, kind);
        EXPECT_TRUE(group.channel8.empty());
        EXPECT_TRUE(group.drums.empty());
        // The loop starts at part 1; the drums have a list of their own, checked above.
        for (int part = 1; part < midi::kPartCount; ++part)
            EXPECT_TRUE(group.PartList(part).empty());
    }
    EXPECT_EQ(Programs(set), (std::vector<int>{-1, 33, 0, 25, 50, 26, 27}));
    for (const StyleChannelSetting& part : set.partSettings) {
        EXPECT_EQ(part.on, 1);
        EXPECT_EQ(part.volume, 100);
        EXPECT_EQ(part.pan, 64);
        EXPECT_EQ(part.reserved1, -1);
        EXPECT_EQ(part.reserved2, -1);
    }
}

// The answer -1 has two meanings: it is the program of part 0 and also the reply for a part
// outside 0 to 6. A caller cannot use it to tell whether the part exists.
TEST(StyleRecords, DefaultPartProgramAnswersPartsAndNothingElse) {
    const std::vector<std::pair<int, int>> cases = {{0, -1}, {1, 33}, {2, 0}, {3, 25}, {4, 50},
                                                    {5, 26}, {6, 27}, {7, -1}, {-1, -1}};
    for (const auto& [part, program] : cases)
        EXPECT_EQ(midi::DefaultPartProgram(part), program) << part;
}

// Reset and construction differ on purpose in this test: a new set has programs such as 33 and 25,
// a reset one has 0 throughout.
TEST(StyleRecords, MeterSetResetEmptiesTheGroupsAndGivesEveryPartProgramZero) {
    StyleMeterSet set;
    set.numerator = 3;
    set.name = QStringLiteral("Waltz");
    set.groups[2].drums.emplace_back(PatternWithNotes(QStringLiteral("d"), 36));
    set.groups[4].PartList(6).push_back(PatternWithNotes(QStringLiteral("c"), 60));
    set.partSettings[3].volume = 20;
    set.Reset();
    EXPECT_TRUE(set.groups[2].drums.empty());
    EXPECT_TRUE(set.groups[4].PartList(6).empty());
    // The kind must survive the reset, because it ties the group to its place in the array.
    EXPECT_EQ(set.groups[4].kind, 4);
    EXPECT_EQ(Programs(set), std::vector<int>(midi::kPartCount, 0));
    // Compares the whole setting, so the volume of 20 given above has to be gone as well as the
    // program.
    EXPECT_EQ(set.partSettings[3], StyleChannelSetting());
    // What names the set stays.
    EXPECT_EQ(set.numerator, 3);
    EXPECT_EQ(set.name, QStringLiteral("Waltz"));
}

// The texts of a new section are placeholder words and not empty strings, so a test for emptiness
// does not recognise an unnamed section.
TEST(StyleRecords, NewSectionCarriesItsDefaultNamesAndNumbers) {
    const midi::StyleSection section;
    EXPECT_EQ(section.name, QStringLiteral("NONE"));
    EXPECT_EQ(section.label, QStringLiteral("NONE"));
    EXPECT_EQ(section.secondName, QStringLiteral("NoName"));
    EXPECT_EQ((std::vector<int>{section.firstBar, section.barCount, section.startTick, section.endTick}),
              (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(section.reservedA, -1);
    EXPECT_EQ(section.reservedB, -1);
}

TEST(StyleRecords, MeterSetCopyTakesThePatternsWithTheirEventsAndOwnsThem) {
    StyleMeterSet source;
    source.denominator = 8;
    source.name = QStringLiteral("Six");
    source.version = 311;
    source.groups[0].PartList(2).push_back(PatternWithNotes(QStringLiteral("piano"), 64));
    source.groups[1].drums.emplace_back(PatternWithNotes(QStringLiteral("fill"), 38));
    source.groups[3].channel8.push_back(PatternWithNotes(QStringLiteral("eight"), 50));
    source.partSettings[1].program = 40;

    StyleMeterSet copy;
    // The source has nothing in this list, so the old pattern disappears only if the copy replaces
    // the groups instead of adding to them.
    copy.groups[0].PartList(1).push_back(PatternWithNotes(QStringLiteral("old"), 40));
    copy.CopyFrom(source);
    EXPECT_EQ(copy.denominator, 8);
    EXPECT_EQ(copy.name, QStringLiteral("Six"));
    EXPECT_EQ(copy.version, 311);
    EXPECT_TRUE(copy.groups[0].PartList(1).empty());
    ASSERT_EQ(copy.groups[0].PartList(2).size(), 1u);
    // Compares event by event, not just the count, before the source is changed further down.
    EXPECT_EQ(copy.groups[0].PartList(2)[0].ArrDatas, source.groups[0].PartList(2)[0].ArrDatas);
    ASSERT_EQ(copy.groups[1].drums.size(), 1u);
    EXPECT_EQ(copy.groups[1].drums[0].strName, QStringLiteral("fill"));
    EXPECT_EQ(copy.groups[1].drums[0].ArrDatas.size(), 2u);
    ASSERT_EQ(copy.groups[3].channel8.size(), 1u);
    EXPECT_EQ(copy.partSettings[1].program, 40);

    // The copy is its own: the source's events change without it.
    source.groups[0].PartList(2)[0].ArrDatas[0].nData1 = 10;
    EXPECT_EQ(copy.groups[0].PartList(2)[0].ArrDatas[0].nData1, 64);
}

TEST(StyleRecords, HeaderDefaultsAndCopy) {
    const midi::StyleHeaderInfo fresh;
    EXPECT_EQ(fresh.author, QStringLiteral("NV"));
    EXPECT_EQ(fresh.filesize, QStringLiteral("0KB"));
    EXPECT_EQ(fresh.stylename, QStringLiteral("无风格名"));

    midi::StyleHeaderInfo source;
    source.funcs = 8;
    source.beatsper = 3;
    source.styversion = 301;
    source.res2 = 5;
    source.pathname = QStringLiteral("/s/a.sty");
    source.author = QStringLiteral("Me");
    source.detail = QStringLiteral("d");
    midi::StyleHeaderInfo copy;
    // Equality covers just what differs from the defaults here. A field that CopyFrom misses shows
    // up only if the source gives it a value of its own, so a new field needs one above.
    copy.CopyFrom(source);
    EXPECT_EQ(copy, source);
}

TEST(StyleRecords, FixedFormResetEmptiesThePartsAndKeepsTheSectionsTexts) {
    midi::StyleFileImage image;
    image.header.bpm = 90;
    image.sections[4].name = QStringLiteral("Intro A");
    image.sections[4].barCount = 4;
    // One part goes into the major form of section 4 and one into the minor form of section 14, so
    // a reset that handles one form or stops early is noticed.
    image.sections[4].majorParts.channels[1].emplace_back();
    image.sections[14].minorParts.channels[7].emplace_back();
    image.channels[3].program = 12;
    image.Reset();
    EXPECT_EQ(image.header, midi::StyleHeaderInfo());
    EXPECT_TRUE(image.sections[4].majorParts.channels[1].empty());
    EXPECT_TRUE(image.sections[14].minorParts.channels[7].empty());
    EXPECT_EQ(image.sections[4].name, QStringLiteral("Intro A"));
    EXPECT_EQ(image.sections[4].barCount, 4);
}

TEST(StyleRecords, ListFormResetAlsoPutsTheChannelsBack) {
    midi::StyleSectionLists lists;
    lists.header.stylename = QStringLiteral("Pop");
    lists.fills.emplace_back();
    lists.fills[0].majorParts.channels[0].emplace_back();
    lists.endings.emplace_back();
    lists.endings[0].minorParts.channels[2].emplace_back();
    // All six values differ from the defaults expected at the end, 1, 0, 100, 64, -1 and -1, so a
    // field left out of the reset cannot go unnoticed.
    lists.channels[15] = {0, 5, 1, 2, 3, 4};
    lists.Reset();
    EXPECT_EQ(lists.header, midi::StyleHeaderInfo());
    // The section itself stays in the list and only its parts are emptied. The size is asserted
    // first because the next line indexes it.
    ASSERT_EQ(lists.fills.size(), 1u);
    EXPECT_TRUE(lists.fills[0].majorParts.channels[0].empty());
    EXPECT_TRUE(lists.endings[0].minorParts.channels[2].empty());
    EXPECT_EQ(lists.channels[15], (StyleChannelSetting{1, 0, 100, 64, -1, -1}));
}

TEST(StyleRecords, ChannelPartCopiesAreDeep) {
    midi::SectionChannelParts source;
    source.head = 3;
    midi::StyleChannelPart part;
    part.barCount = 2;
    part.program = -1;
    part.transpositionOverride = 255;
    part.entry.bytes[9] = 10;
    part.events = PatternWithNotes(QString(), 60).ArrDatas;
    source.channels[2].push_back(part);
    midi::SectionChannelParts copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy, source);
    // With shared events this would empty the copy too; its two remaining events show that the
    // copy reaches down to the event lists.
    source.channels[2][0].events.clear();
    EXPECT_EQ(copy.channels[2][0].events.size(), 2u);
}

} // namespace
