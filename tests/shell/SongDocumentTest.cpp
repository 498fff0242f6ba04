#include "shell/SongDocument.h"

#include "shell/DocumentObserver.h"

#include "model/MidiTrack.h"
#include "model/TitleTexts.h"
#include "texts/LangTexts.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A document whose song has a note track and an undo step, and whose records
// hold something of their own.
class SongDocument : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::AddTrack(m_document.Song()).InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        m_document.Undo().AddStep(m_document.Song(), QString());
        m_document.Undo().AddStep(m_document.Song(), QString());
        m_document.PlayRanges().Add({0, 1, 0, 384, 2});
        m_document.Paper().SetOrientation(1);
        m_document.Groups().AddGroup(InstrumentGroup());
        m_document.Accompaniment().GetSectionPlan().push_back(midi::SectionPlanEntry());
    }

    CSongDocument m_document;
};

TEST_F(SongDocument, ClearingEmptiesWhatBelongsToTheSongAndKeepsThePaper) {
    const CMusicScore* song = &m_document.Song();
    m_document.Clear();
    EXPECT_EQ(&m_document.Song(), song) << "the song object stays";
    EXPECT_EQ(m_document.Song().GetTrackCount(), 0);
    EXPECT_FALSE(m_document.Undo().CanUndo());
    EXPECT_TRUE(m_document.PlayRanges().Get().empty());
    EXPECT_TRUE(m_document.Groups().GetGroups().empty());
    EXPECT_TRUE(m_document.Accompaniment().GetSectionPlan().empty());
    EXPECT_EQ(m_document.Paper().GetOrientation(), 1);
}

TEST_F(SongDocument, AReplacementBringsItsRecordsAndAFreshHistory) {
    SongContent content;
    CMusicScore* replacement = content.song.get();
    nvtest::AddTrack(*replacement);
    nvtest::AddTrack(*replacement);
    content.playRanges.Add({1, 2, 384, 768, 1});
    m_document.Replace(std::move(content));

    EXPECT_EQ(&m_document.Song(), replacement);
    EXPECT_EQ(m_document.Song().GetTrackCount(), 2);
    EXPECT_FALSE(m_document.Undo().CanUndo()) << "the old song's steps are gone";
    ASSERT_EQ(m_document.PlayRanges().Get().size(), 1u);
    EXPECT_EQ(m_document.PlayRanges().Get()[0].startBar, 1);
    EXPECT_EQ(m_document.Paper().GetOrientation(), CPageSize().GetOrientation());
    EXPECT_TRUE(m_document.Accompaniment().GetSectionPlan().empty());

    // The parts a score file carries are the document's own.
    ScoreFileParts parts = m_document.Parts(nullptr);
    EXPECT_EQ(&parts.playRanges, &m_document.PlayRanges());
    EXPECT_EQ(&parts.paper, &m_document.Paper());
}

// The groups' edit: one step with the whole song to redraw, the song modified,
// and an undo that brings the groups back with the step before it; the option
// to bracket all tracks, which the settings set too, stays. The same groups
// again are no edit.
TEST_F(SongDocument, GroupsAreEditedAsOneStepOfTheWholeSong) {
    struct Observer final : CDocumentObserver {
        void ModifiedChanged(bool) override {}
        void SongEdited(const SongEditScope& scope) override { scopes.push_back(scope); }
        void WorkModeChanged(int) override {}
        void EditingViewChanged(int) override {}
        void InputCursorMoved(int) override {}
        std::vector<SongEditScope> scopes;
    } observer;
    m_document.StartHistory();
    m_document.SetObserver(&observer);
    const CInstrumentGroups before = m_document.Groups();
    CInstrumentGroups edited = before;
    edited.GetGroups().front().shortName = QStringLiteral("Tutti");
    edited.SetOneGroupFlag(1);

    m_document.EditGroups(edited);
    EXPECT_TRUE(m_document.Groups() == edited);
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_EQ(m_document.Undo().GetCurrent(), 1);
    ASSERT_EQ(observer.scopes.size(), 1u);
    EXPECT_TRUE(observer.scopes[0].wholeSong);
    m_document.EditGroups(edited);
    EXPECT_EQ(m_document.Undo().GetCurrent(), 1);

    ASSERT_TRUE(m_document.StepThroughHistory(false));
    EXPECT_EQ(m_document.Groups().GetGroups(), before.GetGroups());
    EXPECT_EQ(m_document.Groups().GetOneGroupFlag(), 1);
    ASSERT_EQ(observer.scopes.size(), 2u);
    EXPECT_TRUE(observer.scopes[1].wholeSong) << "the brackets are drawn again";
    ASSERT_TRUE(m_document.StepThroughHistory(true));
    EXPECT_TRUE(m_document.Groups() == edited);
    m_document.SetObserver(nullptr);
}

} // namespace

namespace {

// The interface's language chosen from the system's locale, as at the first
// start, for one test; the language before it put back afterwards.
class InterfaceLocale {
public:
    explicit InterfaceLocale(const std::string& locale) : m_locale(locale) {
        g_LangTexts().SetLanguage(CLangTexts::kAutomatic);
    }
    ~InterfaceLocale() { g_LangTexts().SetLanguage(m_language); }
    InterfaceLocale(const InterfaceLocale&) = delete;
    InterfaceLocale& operator=(const InterfaceLocale&) = delete;

private:
    std::int32_t m_language = g_LangTexts().GetLanguage();
    nvtest::CLocaleScope m_locale;
};

struct UntitledCase {
    std::string locale;
    QString title;
};

// A new song, and a read one whose file names none, take the title of an
// untitled song in the interface's language.
TEST(UntitledSong, IsTitledInTheInterfaceLanguage) {
    for (const UntitledCase& c : {UntitledCase{"zh_CN.UTF-8", QStringLiteral("未命名")},
                                  UntitledCase{"zh_TW.UTF-8", QStringLiteral("未命名")},
                                  UntitledCase{"en_US.UTF-8", QStringLiteral("NoName")}}) {
        const InterfaceLocale locale(c.locale);
        CSongDocument created;
        created.NewSong();
        EXPECT_EQ(created.Song().GetTitle().GetText(CTitleTexts::kTitle), c.title) << c.locale;
        EXPECT_EQ(created.Song().GetTrack(0)->GetName(), c.title) << "the tempo track carries the title";
        CSongDocument read;
        nvtest::AddTrack(read.Song());
        nvtest::AddTrack(read.Song()).InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        read.PrepareReadMidiSong();
        EXPECT_EQ(read.Song().GetTitle().GetText(CTitleTexts::kTitle), c.title) << c.locale;
    }
}

// A read MIDI file's preparation is part of its load: every track shown,
// the unnamed ones named, and no undo step, the song not modified.
TEST(ReadMidiSong, IsPreparedWithEveryTrackShownAndNamedOutsideTheHistory) {
    CSongDocument read;
    nvtest::AddTrack(read.Song());
    nvtest::AddTrack(read.Song()).InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    nvtest::AddTrack(read.Song()).Properties().SetName(QStringLiteral("Bass"));
    read.PrepareReadMidiSong();
    EXPECT_EQ(read.Song().GetVisibleTracks(), (std::vector<int>{1, 2}));
    EXPECT_EQ(read.Song().GetTrack(1)->GetName(), QStringLiteral("Track 1"));
    EXPECT_EQ(read.Song().GetTrack(2)->GetName(), QStringLiteral("Bass"));
    EXPECT_EQ(read.Undo().GetLast(), -1) << "the history holds no step";
    EXPECT_FALSE(read.IsModified());
}

} // namespace

namespace {

// The lasting edit: what it takes is a copy the undo history never sees, and
// it becomes one step when it is committed, or when any other change of the
// document comes first: another edit, a step through the history, a
// replacement or a clearing of the song.
TEST_F(SongDocument, ALastingEditIsOneStepRecordedBeforeAnyOtherChange) {
    enum class Next { kCommit, kEdit, kUndo, kReplace, kClear };
    for (const Next next : {Next::kCommit, Next::kEdit, Next::kUndo, Next::kReplace, Next::kClear}) {
        SCOPED_TRACE(static_cast<int>(next));
        CSongDocument document;
        nvtest::AddTrack(document.Song()).InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        document.StartHistory();
        const midi::CMidiTrack* before = document.Song().GetTrack(0);
        const int steps = document.Undo().GetCurrent();

        midi::CMidiTrack* copy = document.LastingEdit(this).Track(0);
        ASSERT_NE(copy, before) << "a copy, not the track the history holds";
        copy->GetNotation().lyricDistance = 1;
        EXPECT_EQ(document.LastingEdit(this).Track(0), copy) << "later changes go to the same copy";
        document.LastingEdit(this).Track(0)->GetNotation().lyricLineSpacing = 2;
        EXPECT_TRUE(document.Lasting().IsOpen());
        EXPECT_EQ(document.Undo().GetCurrent(), steps);

        switch (next) {
        case Next::kCommit: document.CommitLastingEdit(); break;
        case Next::kEdit: {
            CSongEdit edit = document.Edit();
            EXPECT_EQ(document.Undo().GetCurrent(), steps + 1) << "recorded before the other edit begins";
            edit.Track(0)->GetNotation().lyricDistance = 3;
            edit.Commit();
            break;
        }
        case Next::kUndo: document.StepThroughHistory(false); break;
        case Next::kReplace: document.Replace(SongContent()); break;
        case Next::kClear: document.Clear(); break;
        }
        EXPECT_FALSE(document.Lasting().IsOpen());
        if (next == Next::kCommit) {
            EXPECT_EQ(document.Undo().GetCurrent(), steps + 1) << "one step for every change";
            EXPECT_TRUE(document.IsModified());
            EXPECT_EQ(document.Song().GetTrack(0)->GetNotation().lyricDistance, 1);
            EXPECT_EQ(document.Song().GetTrack(0)->GetNotation().lyricLineSpacing, 2);
            document.CommitLastingEdit();
            EXPECT_EQ(document.Undo().GetCurrent(), steps + 1) << "nothing more to record";
        }
        if (next == Next::kUndo) {
            EXPECT_EQ(document.Song().GetTrack(0), before) << "the step undone is the lasting edit's";
            EXPECT_EQ(document.Undo().GetCurrent(), steps);
        }
    }
}

// Two holders of the lasting edit: the one that holds next finds the first's
// edit recorded before its own begins, the one that may wait is told to, and
// a dropped edit puts back its own change alone.
TEST_F(SongDocument, ALastingEditOfAnotherHolderIsRecordedOrWaitedFor) {
    CSongDocument document;
    nvtest::AddTrack(document.Song());
    document.StartHistory();
    const int steps = document.Undo().GetCurrent();
    const int gesture = 0;
    const int recording = 0;
    const auto distance = [&document] { return document.Song().GetTrack(0)->GetNotation().lyricDistance; };
    const int original = distance();

    document.LastingEdit(&recording).Track(0)->GetNotation().lyricDistance = original + 1;
    EXPECT_EQ(document.Lasting().HoldIfFree(&recording, document.Song()), &document.LastingEdit(&recording))
        << "its own edit is free to its holder";
    document.LastingEdit(&gesture).Track(0)->GetNotation().lyricDistance = original + 2;
    EXPECT_EQ(document.Undo().GetCurrent(), steps + 1) << "the recording's edit recorded before the gesture's began";
    EXPECT_TRUE(document.Lasting().IsHeldBy(&gesture));
    EXPECT_EQ(document.Lasting().HoldIfFree(&recording, document.Song()), nullptr) << "the recording waits";
    document.Lasting().Commit(&recording);
    EXPECT_TRUE(document.Lasting().IsHeldBy(&gesture)) << "a holder commits its own edit alone";

    document.Lasting().Drop(&gesture);
    EXPECT_FALSE(document.Lasting().IsOpen());
    EXPECT_EQ(distance(), original + 1) << "the recording's change stays";
    EXPECT_EQ(document.Undo().GetCurrent(), steps + 1);
    document.Lasting().Drop(&recording);
    EXPECT_EQ(distance(), original + 1) << "nothing to drop";
    ASSERT_TRUE(document.StepThroughHistory(false));
    EXPECT_EQ(distance(), original);
}

} // namespace

namespace {

// The accompaniment record of a generation: a plan entry per bar given, and a style.
void Generated(midi::CSongAccompaniment& record, std::vector<int> firstBars, const QString& style) {
    record.GetSectionPlan().clear();
    for (const int bar : firstBars)
        record.GetSectionPlan().push_back({midi::kSectionMainA, 0, 0, 0, bar, 4});
    record.GetStyleMeterFiles() = {{4, 4, style, QString()}};
    record.GetMeterSets() = {midi::StyleMeterSet()};
    record.GetMeterSets().front().name = style;
    record.nIntroBars = static_cast<int>(firstBars.size());
}

TEST(SongDocumentSteps, ThePlanAndTheStylesGoBackAndForthWithTheTracks) {
    CSongDocument document;
    nvtest::AddTrack(document.Song());
    document.StartHistory();
    midi::CSongAccompaniment& record = document.Accompaniment();
    // Three steps: a generation, an edit of a track alone, a clearing.
    const auto step = [&](const std::function<void()>& change) {
        CSongEdit edit = document.Edit();
        edit.Track(0)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        change();
        edit.Commit();
    };
    step([&] { Generated(record, {0, 4}, QStringLiteral("pop.sy")); });
    step([] {});
    step([&] { record.Clear(); });
    const midi::CSongAccompaniment none;
    midi::CSongAccompaniment generated;
    Generated(generated, {0, 4}, QStringLiteral("pop.sy"));
    const struct {
        bool redo;
        const midi::CSongAccompaniment* expected;
    } moves[] = {{false, &generated}, {false, &generated}, {false, &none},     {true, &generated},
                 {true, &generated},  {true, &none},       {false, &generated}};
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(document.StepThroughHistory(moves[i].redo));
        EXPECT_EQ(record.GetSectionPlan(), moves[i].expected->GetSectionPlan());
        EXPECT_EQ(record.GetStyleMeterFiles(), moves[i].expected->GetStyleMeterFiles());
        EXPECT_EQ(record.nIntroBars, moves[i].expected->nIntroBars);
        ASSERT_EQ(record.GetMeterSets().size(), moves[i].expected->GetMeterSets().size());
    }
}

} // namespace
