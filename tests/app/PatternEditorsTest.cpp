// The chord and drum pattern editors over a 3/4 song the main frame opened:
// the range they take from the cursor, the patterns they capture from a source
// track, stepping the range, renaming, and a list written to a library file,
// cleared and read back.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "app/patterns/ChordDefineDlg.h"
#include "app/patterns/DrumDefineDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/TrackRowRules.h"
#include "model/MusicScore.h"
#include "shell/Global.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/Utf8Texts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

using nvtest::U;
using tracks::kDrumChannel;

// Both bar and beat count from 0, and a beat is a quarter note, so {8, 1, 64} is key 64 on the
// second beat of the bar the editors call 9.
struct SongNote {
    int bar;  // 0-based
    int beat;
    int key;
};
// The piano's notes: a figure in bars 9 and 10, and a note in the last bar that
// makes the song twelve bars long.
const std::vector<SongNote> kPiano = {{8, 0, 60}, {8, 1, 64}, {8, 2, 67}, {9, 0, 62}, {11, 0, 48}};
// The drums' notes in bars 3 and 4.
const std::vector<SongNote> kDrums = {{2, 0, 36}, {2, 1, 42}, {2, 2, 38}, {3, 0, 36}, {3, 2, 46}};

// Each test calls OpenSong first, then opens an editor through ChordEditor or DrumEditor and works
// its controls by id. The bars passed to those helpers count from 0, while the editors' start
// field and StartBar() count from 1.
class PatternEditors : public nvtest::CFrameTest {
protected:
    // Follows from kPiano, whose last note is in bar 11 counted from 0. Moving that note means
    // changing this too.
    static constexpr int kBars = 12;
    // 100 beats per minute.
    static constexpr const char* kTempo = "0927C0";

    // This body runs before the base class's members are destroyed, so a preview still playing is
    // stopped while the frame exists. The pointer is tested because a test can end without a
    // frame.
    ~PatternEditors() override {
        if (m_frame != nullptr)
            Frame().Accompaniment().Chords().Preview().StopPatternPreview();
    }

    // Opens a 3/4 song at 100 beats per minute with a piano track on channel 0
    // and, when asked, a drum track on channel 9.
    void OpenSong(bool withDrums) {
        // This song only serves to write the file. The frame then opens that file as its own
        // document, so the tests check against Song() and not this local.
        CMusicScore song;
        CSongBuilder(song).NewSong();
        // Set before fill runs, because both Tick and the note length are worked out from it.
        m_ppq = song.GetPPQ();
        midi::CMidiTrack& conductor = *CSongBuilder(song).Track(0);
        // The four bytes are a MIDI time signature: 3 beats, a beat unit of 2 to the power 2 = 4,
        // 24 clocks a click and 8 thirty-seconds a quarter.
        conductor.InsertEvent(0, nvtest::MetaEvent(0x58, "03021808"), 1);
        // The tempo is in microseconds a quarter: 0x0927C0 is 600,000, and 60,000,000 / 600,000
        // gives the 100 that the captures and list rows expect.
        conductor.InsertEvent(0, nvtest::MetaEvent(0x51, kTempo), 1);
        // Each note lasts half a quarter, so its note off falls between beats. The capture test
        // relies on this for its last event, 48 ticks after a beat at 96 a quarter.
        const auto fill = [this](midi::CMidiTrack& track, int channel, const std::vector<SongNote>& notes) {
            track.AssignChannel(channel);
            for (const SongNote& note : notes)
                track.InsertNote(Tick(note.bar, note.beat), nvtest::NoteOnEvent(channel, note.key, 90, m_ppq / 2));
        };
        fill(*CSongBuilder(song).Track(1), 0, kPiano);
        // The drum track comes after the conductor (0) and the piano (1), so it has index 2, which
        // later tests use directly.
        if (withDrums)
            fill(nvtest::AddTrack(song), kDrumChannel, kDrums);
        const std::filesystem::path path = m_home.Folder() / "three-four.mid";
        midi::CMidiFileWriter writer(song);
        ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        // The path is queued before the command because the command asks for a file as it runs.
        m_files.Queue(QString::fromStdString(path.string()));
        Frame().show();
        Frame().OnCommand(commands::kFileOpen);
        // A failed ASSERT leaves only this function, and the calling test goes on. The check is
        // for at least twelve bars, so tests that need the exact end read GetBarCount().
        ASSERT_GE(Song().GetBarCount(), kBars);
    }

    // Holds only because the whole song is in 3/4: bar 8, beat 1 is quarter 3 * 8 + 1 = 25, so the
    // tick is 25 * m_ppq.
    int Tick(int bar, int beat) const { return (3 * bar + beat) * m_ppq; }
    CMusicScore& Song() { return Frame().Document().Song(); }
    int CursorTick() { return Frame().Services().Work().CursorTick(); }

    // The cursor to the bar (0-based), then the editor's command.
    template <class Editor>
    Editor& OpenEditor(int command, ToolWindowId id, int bar) {
        // The cursor moves first because the editor takes its start bar and meter from the cursor
        // when the command shows it.
        Frame().Accompaniment().Chords().Cursor().GotoBar(bar, 0, 1);
        Frame().OnCommand(command);
        // The cast also checks the kind of window registered under the id: another class would
        // give null here.
        auto* editor = dynamic_cast<Editor*>(Frame().ToolWindows().Get(id));
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isVisible());
        return *editor;
    }
    CChordDefineDlg& ChordEditor(int bar) {
        return OpenEditor<CChordDefineDlg>(commands::kAccompChordEditor, ToolWindowId::kChordDefine, bar);
    }
    CDrumDefineDlg& DrumEditor(int bar) {
        return OpenEditor<CDrumDefineDlg>(commands::kAccompDrumEditor, ToolWindowId::kDrumDefine, bar);
    }

    // click() acts like a user's click: it does nothing on a disabled button and toggles a
    // checkable one.
    static void Click(const QWidget& editor, int id) { Control<QAbstractButton>(editor, id).click(); }
    // setText replaces the whole text. It emits textChanged but neither textEdited nor
    // editingFinished, so the editor has to read the field or listen to textChanged.
    static void Type(const QWidget& editor, int id, const char* text) {
        Control<QLineEdit>(editor, id).setText(U(text));
    }
    // Captures the bars with the chord kind's button and the name (and alias).
    static void AddChord(CChordDefineDlg& editor, const char* count, int kind, const char* name,
                         const char* alias = "") {
        // Add comes last because it captures with whatever the controls hold at that moment. The
        // alias is typed even when empty, which clears one left by an earlier call.
        Type(editor, CChordDefineDlg::kCountEdit, count);
        Click(editor, CChordDefineDlg::kKindButtons[static_cast<std::size_t>(kind)]);
        Type(editor, CChordDefineDlg::kNameEdit, name);
        Type(editor, CChordDefineDlg::kAliasEdit, alias);
        Click(editor, CChordDefineDlg::kAdd);
    }
    // The keys of a pattern's note ons in order.
    static std::vector<int> NoteOnKeys(const midi::CChordBase& pattern) {
        std::vector<int> keys;
        for (const midi::PatternEvent& event : pattern.ArrDatas) {
            if (event.nType == midi::PatternEvent::kNoteOn)
                keys.push_back(event.nData1);
        }
        return keys;
    }

    int m_ppq = 0;
};

// Both editors open at bar 8 counted from 0, so their start fields read 9, with a count of 1 until
// something else is typed.
TEST_F(PatternEditors, ShowingTakesTheRangeAndTheMeterFromTheCursorsBar) {
    OpenSong(true);
    // The language is set and applied before the editors open, since the captions and the default
    // name expected below are the Chinese ones.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    Frame().ApplyUiTexts();
    CChordDefineDlg& chords = ChordEditor(8);
    CDrumDefineDlg& drums = DrumEditor(8);
    struct Case {
        QWidget* editor;
        int start, count, numerator, denominator, name;
    } const cases[] = {
        {&chords, CChordDefineDlg::kStartEdit, CChordDefineDlg::kCountEdit, CChordDefineDlg::kNumeratorBox,
         CChordDefineDlg::kDenominatorBox, CChordDefineDlg::kNameEdit},
        {&drums, CDrumDefineDlg::kStartEdit, CDrumDefineDlg::kCountEdit, CDrumDefineDlg::kNumeratorBox,
         CDrumDefineDlg::kDenominatorBox, CDrumDefineDlg::kNameEdit},
    };
    for (const Case& c : cases) {
        const std::string caption = c.editor->windowTitle().toStdString();
        EXPECT_EQ(Control<QLineEdit>(*c.editor, c.start).text(), "9") << caption;
        EXPECT_EQ(Control<QLineEdit>(*c.editor, c.count).text(), "1") << caption;
        EXPECT_EQ(Control<QComboBox>(*c.editor, c.numerator).currentText(), "3") << caption;
        EXPECT_EQ(Control<QComboBox>(*c.editor, c.denominator).currentText(), "4") << caption;
        EXPECT_EQ(Control<QLineEdit>(*c.editor, c.name).text(), U("未命名")) << caption;
        // The time signature is the bar's: the lists only show it.
        EXPECT_FALSE(Control<QComboBox>(*c.editor, c.numerator).isEnabled()) << caption;
        EXPECT_FALSE(Control<QComboBox>(*c.editor, c.denominator).isEnabled()) << caption;
    }
    EXPECT_EQ(chords.windowTitle(), U("和弦定义"));
    EXPECT_EQ(drums.windowTitle(), U("鼓点定义"));
    EXPECT_EQ(Control<QAbstractButton>(chords, CChordDefineDlg::kAdd).text(), U("添加和弦"));
    EXPECT_EQ(Control<QAbstractButton>(drums, CDrumDefineDlg::kImport).text(), U("导入鼓点..."));
    // Column 4 holds the number of bars, the last field in the rows that other tests compare, such
    // as 0|figure|3/4|100|2.
    EXPECT_EQ(Control<QTreeWidget>(chords, CChordDefineDlg::kList).headerItem()->text(4), U("小节"));
    EXPECT_TRUE(chords.IsShown());
    // The engine keeps a shown editor at the cursor.
    Frame().Accompaniment().Chords().Cursor().GotoBar(2, 0, 0);
    // The refresh passes the cursor's bar to both shown editors at once: bar 2 counted from 0
    // becomes start bar 3 in each.
    Frame().Accompaniment().Chords().Cursor().RefreshDefineDialogs();
    EXPECT_EQ(chords.StartBar(), 3);
    EXPECT_EQ(drums.StartBar(), 3);
    // Show(0) hides the editor, and IsShown() has to agree with the widget's own visibility.
    chords.Show(0);
    EXPECT_FALSE(chords.isVisible());
    EXPECT_FALSE(chords.IsShown());
}

// A track belongs to one list or the other by its channel: the piano is a chord source and the
// track on the drum channel a drum source. The conductor, track 0, is in neither.
TEST_F(PatternEditors, TheSourceListsHoldTheTracksOfTheirKind) {
    struct Case {
        bool withDrums;
        std::vector<int> chordSources, drumSources;
    } const cases[] = {
        {true, {1}, {2}},
        {false, {1}, {}},
    };
    for (const Case& c : cases) {
        // Dropping the frame between cases keeps the editors and captured patterns of one song out
        // of the next. Otherwise the pattern count below would include the first case's capture.
        m_frame.reset();
        OpenSong(c.withDrums);
        CChordDefineDlg& chords = ChordEditor(0);
        CDrumDefineDlg& drums = DrumEditor(2);
        EXPECT_EQ(chords.SourceTrackIndices(), c.chordSources) << c.withDrums;
        EXPECT_EQ(drums.SourceTrackIndices(), c.drumSources) << c.withDrums;
        EXPECT_EQ(Control<QComboBox>(chords, CChordDefineDlg::kSourceBox).itemText(0),
                  QStringLiteral("1:") + Song().GetTrack(1)->GetName());
        Click(drums, CDrumDefineDlg::kAdd);
        // One click on Add is made in each case, so the number of patterns equals the number of
        // sources: 1 with the drum track, 0 without it.
        EXPECT_EQ(drums.GetPatterns().size(), c.drumSources.size()) << "a capture needs a source";
    }
}

TEST_F(PatternEditors, AChordCaptureTakesTheBarsKindMeterAndTempo) {
    OpenSong(false);
    CChordDefineDlg& editor = ChordEditor(8);
    // Kinds 4 and 6 bring their own suffix to the chord name, while kind 7 takes the typed alias:
    // "sus4" gives Csus4.
    struct Case {
        const char* count;
        int kind;
        const char* alias;
        int bars;
        QString chordName;
    } const cases[] = {
        {"2", 4, "", 2, U("Cm7")},
        {"1", 6, "", 1, U("C终止")},
        {"1", 7, "sus4", 1, U("Csus4")},
    };
    // The captures pile up in one editor, so after case i the list holds i + 1 patterns and the
    // newest is at the back.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        AddChord(editor, c.count, c.kind, "figure", c.alias);
        ASSERT_EQ(editor.GetPatterns().size(), i + 1) << c.count;
        // The reference is taken anew on each pass, because adding another pattern may move the
        // list's elements.
        const midi::CChord& pattern = editor.GetPatterns().back();
        EXPECT_EQ(pattern.header.nMode, c.kind);
        EXPECT_EQ(pattern.header.nBars, c.bars);
        EXPECT_EQ(pattern.header.nBeatsPerBar, 3);
        EXPECT_EQ(pattern.header.nBeatUnit, 4);
        EXPECT_EQ(pattern.header.nTempo, 100);
        EXPECT_EQ(pattern.header.bFixed, 0);
        EXPECT_EQ(pattern.FormatChordName(0), c.chordName);
        EXPECT_EQ(pattern.strName, "figure");
        // The bars' notes at 96 ticks a quarter, from the first bar's start.
        const std::vector<int> keys = c.bars == 2 ? std::vector<int>{60, 64, 67, 62} : std::vector<int>{60, 64, 67};
        // From bar 9 a count of 2 takes in bar 10's note 62 as well, while a count of 1 stops
        // after 67.
        EXPECT_EQ(NoteOnKeys(pattern), keys) << c.count;
        EXPECT_EQ(pattern.ArrDatas.front().nTicks, 0);
        // The last event is a note off. With two bars it belongs to the note that starts bar 10: 3
        // * 96 + 48 = 336. With one bar it belongs to the third beat: 2 * 96 + 48 = 240.
        EXPECT_EQ(pattern.ArrDatas.back().nTicks, c.bars == 2 ? 3 * 96 + 48 : 2 * 96 + 48);
    }
    EXPECT_EQ(Rows(editor, CChordDefineDlg::kList),
              QStringList({"0|figure|3/4|100|2", "1|figure|3/4|100|1", "2|figure|3/4|100|1"}));
    EXPECT_EQ(Control<QTreeWidget>(editor, CChordDefineDlg::kList).currentItem()->text(0), "2")
        << "the new row is chosen";
}

TEST_F(PatternEditors, OneChordKindIsAlwaysChosen) {
    OpenSong(false);
    CChordDefineDlg& editor = ChordEditor(8);
    auto& m7 = Control<QAbstractButton>(editor, CChordDefineDlg::kKindButtons[4]);
    m7.click();
    // The second click would uncheck an ordinary checkable button; here the kind has to stay
    // chosen, so that the capture below still has kind 4.
    m7.click();
    EXPECT_TRUE(m7.isChecked());
    Click(editor, CChordDefineDlg::kAdd);
    ASSERT_EQ(editor.GetPatterns().size(), 1U);
    EXPECT_EQ(editor.GetPatterns().front().header.nMode, 4);
}

TEST_F(PatternEditors, TheRangeStepsByItsCountInsideTheSong) {
    OpenSong(false);
    CChordDefineDlg& editor = ChordEditor(8);
    // Read from the opened song, as OpenSong only promises at least kBars bars.
    const int last = Song().GetBarCount();
    struct Step {
        const char* start;
        const char* count;
        int button;
        int expected;
    } const steps[] = {
        {"9", "2", CChordDefineDlg::kNext, 11},
        {nullptr, nullptr, CChordDefineDlg::kNext, last},
        {nullptr, nullptr, CChordDefineDlg::kNext, last},
        {"2", "4", CChordDefineDlg::kPrevious, 1},
        {nullptr, nullptr, CChordDefineDlg::kPrevious, 1},
    };
    for (const Step& step : steps) {
        // A null start leaves both fields as the step before left them, so those steps also check
        // that the count is kept.
        if (step.start != nullptr) {
            Type(editor, CChordDefineDlg::kStartEdit, step.start);
            Type(editor, CChordDefineDlg::kCountEdit, step.count);
        }
        Click(editor, step.button);
        EXPECT_EQ(editor.StartBar(), step.expected) << step.button;
        EXPECT_EQ(Control<QLineEdit>(editor, CChordDefineDlg::kStartEdit).text().toInt(), step.expected);
        // The start bar counts from 1 and GetMeasure from 0, hence the minus one.
        EXPECT_EQ(CursorTick(), Song().GetMeasureInfo().GetMeasure(step.expected - 1).nTicks)
            << "the cursor follows the range";
    }
}

TEST_F(PatternEditors, ADrumCaptureKeepsItsKeysAndIsFixed) {
    OpenSong(true);
    CDrumDefineDlg& editor = DrumEditor(2);
    Type(editor, CDrumDefineDlg::kCountEdit, "2");
    Type(editor, CDrumDefineDlg::kNameEdit, "beat");
    Click(editor, CDrumDefineDlg::kAdd);
    ASSERT_EQ(editor.GetPatterns().size(), 1U);
    const midi::CDrum& pattern = editor.GetPatterns().front();
    // Bars 3 and 4 run together in time order: 36, 42, 38 from the first, then 36, 46 from the
    // second.
    EXPECT_EQ(NoteOnKeys(pattern), (std::vector<int>{36, 42, 38, 36, 46}));
    EXPECT_EQ(pattern.header.bFixed, 1);
    EXPECT_EQ(pattern.header.nBars, 2);
    EXPECT_EQ(pattern.strName, "beat");
    EXPECT_TRUE(pattern.strName2.isEmpty());
}

TEST_F(PatternEditors, ModifyRenamesTheChosenPatternOnly) {
    OpenSong(true);
    CChordDefineDlg& chords = ChordEditor(8);
    AddChord(chords, "2", 4, "first");
    // A copy, not a reference, because Modify changes the pattern in the list and the comparison
    // needs its earlier state.
    const midi::CChord before = chords.GetPatterns().front();
    Type(chords, CChordDefineDlg::kNameEdit, "renamed");
    // The count is changed to 1 so that a Modify that captured again would show: the header and
    // the row have to keep 2 bars.
    Type(chords, CChordDefineDlg::kCountEdit, "1");
    Click(chords, CChordDefineDlg::kModify);
    const midi::CChord& after = chords.GetPatterns().front();
    EXPECT_EQ(after.strName, "renamed");
    EXPECT_EQ(after.ArrDatas, before.ArrDatas);
    EXPECT_EQ(after.header, before.header);
    EXPECT_EQ(Rows(chords, CChordDefineDlg::kList), QStringList({"0|renamed|3/4|100|2"}));

    CDrumDefineDlg& drums = DrumEditor(2);
    Click(drums, CDrumDefineDlg::kAdd);
    const midi::CDrum drum = drums.GetPatterns().front();
    Type(drums, CDrumDefineDlg::kNameEdit, "groove");
    Click(drums, CDrumDefineDlg::kModify);
    EXPECT_EQ(drums.GetPatterns().front().strName, "groove");
    EXPECT_EQ(drums.GetPatterns().front().ArrDatas, drum.ArrDatas);
    EXPECT_EQ(drums.GetPatterns().front().header, drum.header);
}

TEST_F(PatternEditors, ChoosingARowTakesItsNameAndKind) {
    OpenSong(false);
    CChordDefineDlg& editor = ChordEditor(8);
    AddChord(editor, "1", 7, "custom", "sus2");
    // Adding this second chord leaves its own name, an empty alias and kind 1 in the controls, so
    // the values checked below can only have come from choosing row 0.
    AddChord(editor, "1", 1, "major");
    auto& list = Control<QTreeWidget>(editor, CChordDefineDlg::kList);
    list.setCurrentItem(list.topLevelItem(0));
    // setCurrentItem does not emit itemClicked, so the signal a user's click would cause is sent
    // by hand.
    emit list.itemClicked(list.topLevelItem(0), 0);
    EXPECT_EQ(Control<QLineEdit>(editor, CChordDefineDlg::kNameEdit).text(), "custom");
    EXPECT_EQ(Control<QLineEdit>(editor, CChordDefineDlg::kAliasEdit).text(), "sus2");
    EXPECT_TRUE(Control<QAbstractButton>(editor, CChordDefineDlg::kKindButtons[7]).isChecked());
    EXPECT_EQ(editor.KindIndex(), 7);
    Click(editor, CChordDefineDlg::kDelete);
    // The remaining pattern moves up, and its number in the first column changes from 1 to 0.
    EXPECT_EQ(Rows(editor, CChordDefineDlg::kList), QStringList({"0|major|3/4|100|1"}));
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0)) << "the pattern that followed is chosen";
}

TEST_F(PatternEditors, ExportClearAndImportGiveTheListBack) {
    OpenSong(true);
    CChordDefineDlg& chords = ChordEditor(8);
    AddChord(chords, "2", 4, "minor");
    AddChord(chords, "1", 7, "custom", "sus4");
    CDrumDefineDlg& drums = DrumEditor(2);
    Type(drums, CDrumDefineDlg::kCountEdit, "2");
    Type(drums, CDrumDefineDlg::kNameEdit, "beat");
    Click(drums, CDrumDefineDlg::kAdd);
    // Copies, because Clear empties the editors' own lists before the comparison.
    const std::vector<midi::CChord> chordsBefore = chords.GetPatterns();
    const std::vector<midi::CDrum> drumsBefore = drums.GetPatterns();
    const QString styles = Frame().Services().Settings().StylesFolder();

    struct Case {
        QWidget* editor;
        const char* file;
        int exportButton, clearButton, importButton, list;
        const char* filter;
    } const cases[] = {
        {&chords, "mine.crd", CChordDefineDlg::kExport, CChordDefineDlg::kClearAll, CChordDefineDlg::kImport,
         CChordDefineDlg::kList, "Chord Files (*.crd)"},
        {&drums, "mine.drm", CDrumDefineDlg::kExport, CDrumDefineDlg::kClearAll, CDrumDefineDlg::kImport,
         CDrumDefineDlg::kList, "Drum Files (*.drm)"},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromStdString((m_home.Folder() / c.file).string());
        // The rows are taken before the export and compared after the import, so the order, names,
        // meters, tempos and bar counts all have to come back.
        const QStringList rows = Rows(*c.editor, c.list);
        m_files.Queue(path);
        Click(*c.editor, c.exportButton);
        EXPECT_TRUE(m_files.LastFilter().startsWith(QLatin1String(c.filter))) << c.file;
        // The dialog starts in the styles folder, though the path chosen lies elsewhere. The
        // import checks the same folder, so the choice made for the export must not shift it.
        EXPECT_EQ(m_files.LastFolder(), styles);
        ASSERT_TRUE(std::filesystem::exists(path.toStdString())) << c.file;
        Click(*c.editor, c.clearButton);
        EXPECT_TRUE(Rows(*c.editor, c.list).isEmpty()) << c.file;
        // The path is queued a second time because the export and the import each ask for a file.
        m_files.Queue(path);
        Click(*c.editor, c.importButton);
        EXPECT_TRUE(m_files.LastFilter().startsWith(QLatin1String(c.filter))) << c.file;
        EXPECT_EQ(m_files.LastFolder(), styles);
        EXPECT_EQ(Rows(*c.editor, c.list), rows) << c.file;
        EXPECT_EQ(m_boxes.Shown().size(), 0U) << c.file;
    }
    // The patterns are compared field by field and not as a whole, since strName2 may differ: the
    // first chord had an empty alias and comes back with its name there.
    ASSERT_EQ(chords.GetPatterns().size(), chordsBefore.size());
    for (std::size_t i = 0; i < chordsBefore.size(); ++i) {
        const midi::CChord& read = chords.GetPatterns()[i];
        EXPECT_EQ(read.strName, chordsBefore[i].strName);
        EXPECT_EQ(read.header.nMode, chordsBefore[i].header.nMode);
        EXPECT_EQ(read.ArrDatas, chordsBefore[i].ArrDatas);
        EXPECT_EQ(read.FormatChordName(0), chordsBefore[i].FormatChordName(0)) << i;
    }
    EXPECT_EQ(chords.GetPatterns()[0].strName2, "minor") << "the name is written as the second name";
    EXPECT_EQ(chords.GetPatterns()[1].strName2, "sus4") << "a custom chord keeps its alias";
    ASSERT_EQ(drums.GetPatterns().size(), 1U);
    EXPECT_EQ(drums.GetPatterns()[0].ArrDatas, drumsBefore[0].ArrDatas);
    EXPECT_EQ(drums.GetPatterns()[0].header.bFixed, 1);
}

TEST_F(PatternEditors, APreviewPlaysTheChosenPatternOnItsChannel) {
    OpenSong(true);
    CChordDefineDlg& chords = ChordEditor(8);
    AddChord(chords, "1", 0, "major");
    CDrumDefineDlg& drums = DrumEditor(2);
    Click(drums, CDrumDefineDlg::kAdd);
    // The first note on of each: velocity 90, the pattern's first key; chords on
    // channel 15, drums on 9.
    struct Case {
        QWidget* editor;
        int preview;
        std::uint32_t firstMessage;
    } const cases[] = {
        {&chords, CChordDefineDlg::kPreview, 0x5A3C9F},
        {&drums, CDrumDefineDlg::kPreview, 0x5A2499},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the search below would find the chord's note on again when the
        // drums are checked.
        m_log->Clear();
        Click(*c.editor, c.preview);
        // Waiting for the end of the preview lets its messages reach the log and keeps the two
        // previews from overlapping.
        ASSERT_TRUE(nvtest::WaitFor([this] { return !Frame().Accompaniment().Chords().Preview().IsPreviewPlaying(); }));
        const std::vector<std::uint32_t> messages = m_log->ShortMessages();
        // The mask drops the channel, so the first note on of any channel is found and a wrong
        // channel shows up in the comparison. Other messages sent before it are passed over.
        const auto noteOn = std::find_if(messages.begin(), messages.end(),
                                         [](std::uint32_t message) { return (message & 0xF0) == 0x90; });
        ASSERT_NE(noteOn, messages.end()) << c.preview;
        EXPECT_EQ(*noteOn, c.firstMessage) << c.preview;
    }
}

TEST_F(PatternEditors, AnEmptyListIsNotExported) {
    OpenSong(false);
    CChordDefineDlg& editor = ChordEditor(0);
    const std::filesystem::path path = m_home.Folder() / "empty.crd";
    // A path is ready for the export, so a missing file means the export was refused and not that
    // no name was given. The refusal shows one message box.
    m_files.Queue(QString::fromStdString(path.string()));
    Click(editor, CChordDefineDlg::kExport);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
}

TEST_F(PatternEditors, ShowOnlySolosTheSourceTrack) {
    OpenSong(true);
    CChordDefineDlg& editor = ChordEditor(0);
    // The button is a toggle: the first click mutes and hides the drum track and leaves the
    // source, track 1, sounding; the second undoes both.
    Click(editor, CChordDefineDlg::kShowOnly);
    EXPECT_FALSE(Frame().Engine().IsTrackMuted(1));
    EXPECT_TRUE(Frame().Engine().IsTrackMuted(2));
    EXPECT_EQ(Song().GetTrack(2)->Settings().GetVisible(), 0);
    Click(editor, CChordDefineDlg::kShowOnly);
    EXPECT_FALSE(Frame().Engine().IsTrackMuted(2));
    // Compared with 0 because any other value counts as visible.
    EXPECT_NE(Song().GetTrack(2)->Settings().GetVisible(), 0);
}

} // namespace
