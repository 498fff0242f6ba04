// The accompaniment configuration window and the style browser over songs and
// styles written here, driven through the main frame: the style rows of every
// time signature, generating, updating and clearing (each one undo step that
// keeps the plan with the tracks), the style tree and its preview, the pages,
// the intro switches, and the browser's list, rescan and choice.
#include "app/patterns/StyleBrowserDlg.h"
#include "app/patterns/StyleSettingExDlg.h"

#include "accomp/ChordManager.h"
#include "accomp/StyleFileIo.h"
#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "fileio/MidiFileWriter.h"
#include "model/MarkerList.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/UndoManager.h"
#include "shell/SongDocument.h"
#include "shell/Global.h"
#include "ui/DialogTabCtrl.h"

#include "accomp/CasmManager.h"
#include "dialogs/ProgressDlg.h"
#include "tests/app/DrumBrowserFixture.h"
#include "tests/app/FrameTestBench.h"
#include "tests/app/StyleSettingFixture.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileContents.h"
#include "tests/support/StandardStyleFixture.h"
#include "tests/support/TrackBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QProgressBar>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

namespace {

// A row's choices are checked from both sides: the style of its own time signature must be there
// and the style of the other row must not.
TEST_F(StyleSetting, EachTimeSignatureHasARowOfferingOnlyItsStyles) {
    // The song made here has two time signatures, so row 0 is 4/4 and row 1 is 3/4. The table
    // below is indexed by that row number.
    Dlg& dialog = OpenCfgc(2, 4);
    ASSERT_EQ(dialog.StyleRows().rowCount(), 2);
    const struct {
        const char* meter;
        const char* offered;
        const char* other;
    } rows[] = {{"4/4", "pop.sy", "waltz.sy"}, {"3/4", "waltz.sy", "pop.sy"}};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(dialog, row, Dlg::kNumberColumn), QString::number(row + 1));
        EXPECT_EQ(Cell(dialog, row, Dlg::kMeterColumn), U(rows[row].meter));
        EXPECT_EQ(Cell(dialog, row, Dlg::kBrowseColumn), U("浏览"));
        const QStringList choices = dialog.RowChoices(row);
        EXPECT_TRUE(choices.contains(U(rows[row].offered))) << choices.join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(choices.contains(U(rows[row].other)));
        // The combo texts and the headers behind them must stay equal in number, or a choice could
        // no longer be matched to a header.
        EXPECT_EQ(choices.size(), static_cast<qsizetype>(dialog.RowHeaders(row).size()));
        // The style a row shows by itself must be one of its own choices, so a default from the
        // other time signature fails here.
        EXPECT_TRUE(choices.contains(Cell(dialog, row, Dlg::kStyleColumn)));
    }
    EXPECT_TRUE(dialog.StyleRows().isColumnHidden(Dlg::kNameColumn));
    EXPECT_EQ(dialog.StyleRows().columnWidth(Dlg::kStyleColumn), 216);
    // The overwrite box is fixed on: checked, and disabled so that the user cannot turn it off.
    EXPECT_TRUE(Control<QAbstractButton>(dialog, Dlg::kOverwrite).isChecked());
    EXPECT_FALSE(Control<QAbstractButton>(dialog, Dlg::kOverwrite).isEnabled());
    EXPECT_EQ(dialog.Tabs().Tabs().tabText(1), U("伴奏配置汇总"));
}

// The song's style is chosen before the step count is taken, so the count measures generating
// alone. The second half clears the result and walks undo and redo over it, comparing with the
// plan as it was generated.
TEST_F(StyleSetting, GeneratingFollowsTheMelodysChordsInOneStepThatUndoKeepsWithThePlan) {
    Dlg& dialog = OpenCfgc();
    Choose(dialog, 0, "pop.sy");
    const int steps = Steps();
    Click(dialog, Dlg::kGenerate);
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_FALSE(Record().GetSectionPlan().empty());
    // The summary page shows one row for each plan entry. The same comparison returns after
    // clearing, undo and redo, where the page has to follow the record.
    EXPECT_EQ(dialog.SummaryPage().List().topLevelItemCount(), static_cast<int>(Record().GetSectionPlan().size()));
    EXPECT_EQ(Record().GetStyleMeterFiles().front().styleFile, U("pop.sy"));
    // Part 1 is the bass in these tests. Its chord patterns carry the root that was used for each
    // stretch of the song, so the harmony can be read without looking at notes.
    const midi::CMidiTrack* bass = Frame().Accompaniment().Chords().Parts().FindPartTrack(1);
    ASSERT_NE(bass, nullptr);
    // A 4/4 bar is four quarters of PPQ ticks. With 480 ticks a quarter a bar is 1920 ticks, and a
    // pattern starting at tick 3840 falls in bar 2, counted from 0.
    const int barTicks = 4 * Frame().Document().Song().GetPPQ();
    // A bar that no pattern starts in keeps -1. Where several patterns start in one bar, the last
    // one read gives the root.
    std::vector<int> roots(4, -1);
    for (const midi::CChord& pattern : bass->Accompaniment().GetChordPatterns()) {
        const int bar = pattern.header.nStartTick / barTicks;
        // Adding 12 before the modulo brings a root of -1 to 11 instead of leaving it negative, so
        // a stored root is a pitch class from 0 to 11.
        if (bar >= 0 && bar < 4)
            roots[static_cast<std::size_t>(bar)] = (pattern.header.nRoot + 12) % 12;
    }
    // C, F, G: the bass moves up a fourth, then a fifth from the first bar's root.
    ASSERT_GE(roots[0], 0);
    // Only the distance from the first bar counts, so the test holds in any key. The added 12
    // keeps the difference positive: from root 7 to root 0 it gives (0 - 7 + 12) % 12 = 5, a
    // fourth up.
    EXPECT_EQ((roots[1] - roots[0] + 12) % 12, 5) << roots[0] << "," << roots[1];
    EXPECT_EQ((roots[2] - roots[0] + 12) % 12, 7) << roots[0] << "," << roots[2];
    EXPECT_NE(dialog.windowTitle().indexOf(U("pop.sy")), -1) << dialog.windowTitle().toStdString();

    // Cleared, the plan goes with the tracks; undo and redo bring both back and forth.
    const int tracks = Frame().Document().Song().GetTrackCount();
    // A copy, not a reference, because clearing empties the plan in the record and the later
    // rounds need the generated one to compare with.
    const std::vector<midi::SectionPlanEntry> plan = Record().GetSectionPlan();
    // The answer has to be queued before the click, since the question is asked while the click is
    // being handled.
    m_boxes.QueueAnswer(MsgResult::No);
    Click(dialog, Dlg::kClearAcc);
    EXPECT_EQ(Frame().Document().Song().GetTrackCount(), tracks) << "No changes nothing";
    m_boxes.QueueAnswer(MsgResult::Yes);
    Click(dialog, Dlg::kClearAcc);
    EXPECT_EQ(m_boxes.Shown().back().text, g_LangTexts().Row(Dlg::kClearQuestionRow));
    EXPECT_EQ(m_boxes.Shown().back().caption, U("注意"));
    const struct {
        int command;
        bool generated;
    } moves[] = {{0, false}, {commands::kEditUndo, true}, {commands::kEditRedo, false}, {commands::kEditUndo, true}};
    // The first entry has no command and checks the state just after the Yes. The others then
    // undo, redo and undo again, so the expected state alternates between cleared and generated.
    for (const auto& move : moves) {
        SCOPED_TRACE(move.command);
        if (move.command != 0)
            Frame().OnCommand(move.command);
        EXPECT_EQ(PartTracks() > 0, move.generated);
        // The plan must come back equal entry by entry, not merely be non-empty, so a step that
        // restored only the tracks fails here.
        EXPECT_EQ(Record().GetSectionPlan(), move.generated ? plan : std::vector<midi::SectionPlanEntry>());
        EXPECT_EQ(dialog.SummaryPage().List().topLevelItemCount(), static_cast<int>(Record().GetSectionPlan().size()));
    }
}

// A standard style file written into the folder.
fs::path WriteStandardStyle(const fs::path& path, const nvtest::StandardStyleSpec& spec) {
    const nvtest::ByteVector bytes = nvtest::StandardStyleBytes(spec);
    // Opening with trunc lets a test write the same path twice, the second time with a shorter
    // file. The stream is a temporary, so the file is flushed and closed at the end of this
    // statement, before the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The progress windows made over the frame while it lives: the positions
// each showed while it was shown.
class CProgressWatch final : public QObject {
public:
    // The frame is held by reference and the destructor uses it again, so the frame must outlive
    // the watch.
    explicit CProgressWatch(QWidget& frame) : m_frame(frame) { frame.installEventFilter(this); }
    ~CProgressWatch() override { m_frame.removeEventFilter(this); }
    const std::vector<std::vector<int>>& Windows() const { return m_windows; }

protected:
    // The filter only looks on. It returns false on every path, so the frame still receives its
    // events.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_frame || event->type() != QEvent::ChildAdded)
            return false;
        // The cast gives null unless the child is already a complete CProgressDlg when the event
        // arrives, and the search for its bar below needs the bar to exist by then as well. Other
        // children of the frame end here.
        auto* window = dynamic_cast<CProgressDlg*>(static_cast<QChildEvent*>(event)->child());
        if (window == nullptr)
            return false;
        // The slot is remembered by index, because a later window grows the outer vector and could
        // move the inner ones, which would leave a reference in the lambda dangling.
        const std::size_t index = m_windows.size();
        m_windows.emplace_back();
        // Passing this as the context ends the connection when the watch is destroyed. The signal
        // comes only when the value changes, so a position set twice in a row is recorded once.
        connect(window->findChild<QProgressBar*>(), &QProgressBar::valueChanged, this, [this, index, window](int at) {
            // Positions of 0 and those set while the window is hidden are left out, which keeps
            // setting up and resetting the bar out of the record.
            if (window->isVisible() && at > 0)
                m_windows[index].push_back(at);
        });
        return false;
    }

private:
    QWidget& m_frame;
    std::vector<std::vector<int>> m_windows;
};

// A standard style put into the folder is offered in the row of its time
// signature, named by its genre; it loads behind a progress window, and
// generating plays its bass on channel 10, which a MIDI export keeps.
TEST_F(StyleSetting, AStandardStyleInTheFolderPlaysItsBass) {
    WriteStandardStyle(m_styles / "Dance-Samba.sty", nvtest::SharedStyle(480, "SFF2"));
    // The folder is scanned again before the window opens, so that the rows are made from a list
    // that already has the new file.
    Dialog()->RescanStyleHeaders();
    Dlg& dialog = OpenCfgc(2, 4);
    ASSERT_TRUE(dialog.RowChoices(0).contains(U("Dance-Samba.sty")));
    EXPECT_FALSE(dialog.RowChoices(1).contains(U("Dance-Samba.sty")));
    // The watch starts after the window is open and before the choice, so it records the loading
    // of this style and not what opening did.
    const CProgressWatch progress(Frame());
    Choose(dialog, 0, "Dance-Samba.sty");
    // The name column is hidden from the user but still filled, so the genre can be read from the
    // cell.
    EXPECT_EQ(Cell(dialog, 0, Dlg::kNameColumn), U("舞曲"));
    Click(dialog, Dlg::kGenerate);
    EXPECT_TRUE(m_boxes.Shown().empty());
    ASSERT_FALSE(progress.Windows().empty());
    // Every window seen has to pass through exactly these four positions in this order. A skipped,
    // repeated or added position breaks the comparison.
    for (const std::vector<int>& shown : progress.Windows())
        EXPECT_EQ(shown, (std::vector<int>{10, 700, 860, 1000}));
    const midi::CMidiTrack* bass = Frame().Accompaniment().Chords().Parts().FindPartTrack(1);
    ASSERT_NE(bass, nullptr);
    EXPECT_EQ(bass->GetChannel(), 10);
    // The notes of the style's channel tables, on channel 10.
    std::set<int> keys;
    for (const midi::CMidiEvent& e : bass->GetEvents()) {
        if (e.IsNoteOn()) {
            EXPECT_EQ(e.GetChannel(), 10);
            keys.insert(e.AsChannelMessage()->GetData1());
        }
    }
    // A bass stuck on one pitch would pass the channel check above, so at least two different keys
    // are asked for.
    EXPECT_GT(keys.size(), 1U);
    // The exported file is compared with the track on the same channel, so a note lost, moved or
    // added on channel 10 by the export shows up.
    EXPECT_EQ(nvtest::ExportedNoteOns(Frame(), m_files, m_home.Folder() / "exported.mid", 10),
              nvtest::NoteOns(*bass, 10));
}

// A standard style that cannot be read tells the reader's reason when it is
// chosen and when the accompaniment is generated; the melody stays.
TEST_F(StyleSetting, ADamagedStandardStyleIsToldAndTheMelodyStays) {
    // Listed while whole, damaged since.
    const fs::path path = WriteStandardStyle(m_styles / "Dance-Cut.sty", nvtest::SharedStyle());
    Dialog()->RescanStyleHeaders();
    Dlg& dialog = OpenCfgc();
    nvtest::StandardStyleSpec cut = nvtest::SharedStyle();
    // Only the last seven bytes of the trailer go; the rest of the style is the same as the one
    // that was listed.
    cut.trailer.resize(cut.trailer.size() - 7);
    WriteStandardStyle(path, cut);
    const std::vector<std::pair<int, int>> melody = nvtest::NoteOns(*Frame().Document().Song().GetTrack(1));
    // There was no scan after the damage, so the row still offers the style and the failure comes
    // when the file is read.
    ASSERT_TRUE(dialog.RowChoices(0).contains(U("Dance-Cut.sty")));
    const platform::MessageBoxRequest told{g_LangTexts().Row(1505), g_LangTexts().Row(CLangTexts::kWarningCaptionRow)};
    Choose(dialog, 0, "Dance-Cut.sty");
    // The whole list of shown boxes is compared, so a second box or another text fails as well as
    // a missing one.
    EXPECT_EQ(m_boxes.Shown(), std::vector<platform::MessageBoxRequest>{told});
    Click(dialog, Dlg::kGenerate);
    // Generating reads the style again and tells the reason again. The list keeps the earlier box,
    // so two equal entries are expected.
    EXPECT_EQ(m_boxes.Shown(), (std::vector<platform::MessageBoxRequest>{told, told}));
    EXPECT_EQ(nvtest::NoteOns(*Frame().Document().Song().GetTrack(1)), melody);
    // The melody track must not have been turned into an accompaniment part, which comparing its
    // notes alone would not show.
    EXPECT_FALSE(Frame().Document().Song().GetTrack(1)->IsAccompaniment());
}

// The style manager's commands on the document: a style read as a song opens
// as the document, with its markers, as an opened file does.
TEST_F(StyleSetting, AStyleReadAsASongOpensAsTheDocumentWithItsMarkers) {
    OpenCfgc();
    const int openedSteps = Steps();
    const fs::path path = WriteStandardStyle(m_styles / "Dance-Samba.sty", nvtest::SharedStyle());
    midi::CCasmManager& styles = Frame().Accompaniment().StyleManager();
    // OpenStyleAsSong takes no path. It works on the song that is loaded into the manager here, so
    // the load has to come first and succeed.
    ASSERT_EQ(styles.LoadSong(path, styles.Song()).value, 1);
    // The open song's changes are not kept.
    m_boxes.QueueAnswer(MsgResult::No);
    const platform::Reported<int> opened = styles.OpenStyleAsSong();
    // A box in the result is a message for the caller to show. The save question is another
    // matter: it is shown during the call and is counted at the end of the test.
    EXPECT_FALSE(opened.box);
    CMusicScore& live = Frame().Document().Song();
    ASSERT_EQ(opened.value, styles.Song().GetTrackCount());
    ASSERT_EQ(live.GetTrackCount(), opened.value);
    for (int t = 0; t < live.GetTrackCount(); ++t) {
        SCOPED_TRACE(t);
        // Each track has to point to the document's song. One still pointing to the manager's song
        // would reach into the wrong score.
        EXPECT_EQ(live.GetTrack(t)->GetSong(), &live);
        EXPECT_EQ(nvtest::NoteOns(*live.GetTrack(t)), nvtest::NoteOns(*styles.Song().GetTrack(t)));
    }
    std::vector<QString> texts;
    for (const MarkerRef& marker : styles.Markers().GetMarkers())
        texts.push_back(marker.text);
    // The order is checked too: the format mark comes first, then the section names as the style
    // has them.
    EXPECT_EQ(texts, (std::vector<QString>{U("SFF1"), U("Main A"), U("Main B"), U("Fill In AA"), U("Intro A"),
                                           U("Ending A")}));
    // In the live song only the number of markers is compared; their texts were checked on the
    // manager's side.
    EXPECT_EQ(live.GetMarkers().GetMarkers().size(), texts.size());
    EXPECT_EQ(Frame().Services().Song().CurrentFile(), QString::fromStdString(path.string()));
    EXPECT_FALSE(Frame().Document().IsModified());
    EXPECT_EQ(Steps(), openedSteps) << "the history starts again, as after an open";
    ASSERT_EQ(m_boxes.Shown().size(), 1U) << "the save question alone";
    EXPECT_EQ(m_boxes.Shown().front().buttons, platform::MsgButtons::YesNoCancel);
}

// A new song from a standard style: a melody track of its own, the style's
// tempo, and every section of the style built under it, its bass on channel
// 10; undo takes the accompaniment back.
TEST_F(StyleSetting, ANewSongFromAStandardStylePlaysItsBass) {
    OpenCfgc();
    nvtest::StandardStyleSpec spec = nvtest::SharedStyle(480, "SFF2");
    spec.bpm = 90;
    const fs::path path = WriteStandardStyle(m_styles / "Dance-Samba.sty", spec);
    m_boxes.QueueAnswer(MsgResult::No);
    // NewSongFromStyle reads the file itself, so no LoadSong is needed before it, unlike
    // OpenStyleAsSong.
    const platform::Reported<int> made = Frame().Accompaniment().StyleManager().NewSongFromStyle(path);
    EXPECT_EQ(made.value, 1);
    EXPECT_FALSE(made.box);
    EXPECT_EQ(m_boxes.Shown().size(), 1U) << "the save question alone";
    CMusicScore& song = Frame().Document().Song();
    // The tempo was set to 90 in the style's data above and has to arrive in the new song's tempo
    // map.
    EXPECT_EQ(song.GetTempoMap().GetBpmAt(0, true), 90);
    EXPECT_EQ(Frame().Accompaniment().Chords().Settings().DefaultMeterSets[1].name, U("舞曲"));
    const std::vector<midi::SectionPlanEntry>& plan = Record().GetSectionPlan();
    ASSERT_FALSE(plan.empty());
    // The running sum makes the plan start at bar 0 and go on without gaps or overlaps. With
    // entries of 2 and 4 bars, the second must start at bar 2 and a third at bar 6.
    int bar = 0;
    for (const midi::SectionPlanEntry& entry : plan) {
        EXPECT_EQ(entry.firstBar, bar);
        EXPECT_GT(entry.barCount, 0);
        bar += entry.barCount;
    }
    const midi::CMidiTrack* bass = Frame().Accompaniment().Chords().Parts().FindPartTrack(1);
    ASSERT_NE(bass, nullptr);
    const std::vector<std::pair<int, int>> notes = nvtest::NoteOns(*bass, 10);
    EXPECT_FALSE(notes.empty());
    // The filtered and the unfiltered count agree only when the bass has no note outside channel
    // 10.
    EXPECT_EQ(notes.size(), nvtest::NoteOns(*bass).size());
    EXPECT_EQ(nvtest::ExportedNoteOns(Frame(), m_files, m_home.Folder() / "new.mid", 10), notes);
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(PartTracks(), 0);
    // Undo takes away the part tracks but not the new song: at least two tracks remain.
    EXPECT_GE(Frame().Document().Song().GetTrackCount(), 2);
}

// Cancelled at the save question, either command stops and the changed song
// stays; a style that cannot be read is refused before any question.
TEST_F(StyleSetting, TheStyleCommandsLeaveTheSongWhenTheyCannotGoOn) {
    OpenCfgc();
    const fs::path path = WriteStandardStyle(m_styles / "Dance-Samba.sty", nvtest::SharedStyle());
    nvtest::StandardStyleSpec cut = nvtest::SharedStyle();
    cut.trailer.resize(cut.trailer.size() - 7);
    const fs::path damaged = WriteStandardStyle(m_styles / "Dance-Cut.sty", cut);
    midi::CCasmManager& styles = Frame().Accompaniment().StyleManager();
    // A style is loaded so that the open case has something to open and gets as far as the save
    // question.
    ASSERT_EQ(styles.LoadSong(path, styles.Song()).value, 1);
    // The save question comes only for a changed song, so the flag is set by hand. The same flag
    // is checked after each case, since a cancelled command must not clear it.
    Frame().Document().SetModified(true);
    const QString file = Frame().Services().Song().CurrentFile();
    const int tracks = Frame().Document().Song().GetTrackCount();
    const std::vector<std::pair<int, int>> melody = nvtest::NoteOns(*Frame().Document().Song().GetTrack(1));
    const std::optional<platform::MessageBoxRequest> refused =
        platform::MessageBoxRequest{g_LangTexts().Row(1505), g_LangTexts().Row(CLangTexts::kWarningCaptionRow)};
    // Each case names whether the save question is expected and which box the result should carry.
    // The cancelled cases carry none, because the user already knows; the damaged file carries the
    // reader's reason.
    const struct {
        const char* command;
        std::function<platform::Reported<int>()> run;
        bool asked;
        std::optional<platform::MessageBoxRequest> box;
    } cases[] = {
        {"open, cancelled", [&] { return styles.OpenStyleAsSong(); }, true, std::nullopt},
        {"new, cancelled", [&] { return styles.NewSongFromStyle(path); }, true, std::nullopt},
        {"new, damaged", [&] { return styles.NewSongFromStyle(damaged); }, false, refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::size_t shown = m_boxes.Shown().size();
        // An answer is queued only where a question is expected. One queued for the damaged file
        // would stay unused and could answer some later question.
        if (c.asked)
            m_boxes.QueueAnswer(MsgResult::Cancel);
        const platform::Reported<int> result = c.run();
        EXPECT_EQ(result.value, 0);
        EXPECT_EQ(result.box, c.box);
        // The refusal is returned in the result and not shown, so the damaged case adds 0 to the
        // boxes shown and each cancelled case adds 1.
        EXPECT_EQ(m_boxes.Shown().size(), shown + (c.asked ? 1 : 0));
        EXPECT_EQ(Frame().Document().Song().GetTrackCount(), tracks);
        EXPECT_EQ(nvtest::NoteOns(*Frame().Document().Song().GetTrack(1)), melody);
        EXPECT_EQ(Frame().Services().Song().CurrentFile(), file);
        EXPECT_TRUE(Frame().Document().IsModified());
    }
}

TEST_F(StyleSetting, GeneratingWithoutAMelodyChangesNothing) {
    Dlg& dialog = OpenCfgc();
    // A first run with the melody makes a plan, so that there is something the second run could
    // wrongly replace or empty.
    Click(dialog, Dlg::kGenerate);
    const std::vector<midi::SectionPlanEntry> plan = Record().GetSectionPlan();
    ASSERT_FALSE(plan.empty());
    const int steps = Steps();
    // Index -1 leaves the combo box without a current item, which is the state of no melody
    // chosen.
    Control<QComboBox>(dialog, Dlg::kMelodyCombo).setCurrentIndex(-1);
    Click(dialog, Dlg::kGenerate);
    EXPECT_EQ(Record().GetSectionPlan(), plan);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(dialog.SummaryPage().List().topLevelItemCount(), static_cast<int>(plan.size()));
}

TEST_F(StyleSetting, TheIntroBarsReachThePlanOnlyWithTheAutoIntroBox) {
    Dlg& dialog = OpenCfgc();
    // The cases run on one window, each generating over the last result. The third follows an
    // intro of 2 bars and must bring the record back to 0, and the last shows that a ticked box
    // with 0 bars makes no intro either.
    const struct {
        bool autoIntro;
        const char* bars;
        int expected;
    } cases[] = {{false, "4", 0}, {true, "2", 2}, {false, "2", 0}, {true, "0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bars);
        auto& box = Control<QAbstractButton>(dialog, Dlg::kAutoIntro);
        // The box is clicked only when its state differs, since a click toggles it. A real click
        // also runs the click handler, which setChecked would not.
        if (box.isChecked() != c.autoIntro)
            box.click();
        Control<QLineEdit>(dialog, Dlg::kIntroBars).setText(U(c.bars));
        Click(dialog, Dlg::kGenerate);
        EXPECT_EQ(Record().nIntroBars, c.expected);
        // The first plan entry is an intro exactly when bars are expected, so the stored number
        // and the plan cannot disagree.
        EXPECT_EQ(!Record().GetSectionPlan().empty() && Record().GetSectionPlan().front().kind == midi::kSectionIntro,
                  c.expected > 0);
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(StyleSetting, ALetterInTheIntroBarsGivesTheExchangeBox) {
    Dlg& dialog = OpenCfgc();
    Control<QLineEdit>(dialog, Dlg::kIntroBars).setText(QStringLiteral("x"));
    Click(dialog, Dlg::kGenerate);
    // Generate reads the field through the dialog's data exchange, which stops at the letter with
    // a single box for that control. The number of bars then stays 0.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown().front(), nvtest::ExchangeErrorBox(Dlg::kIntroBars));
    EXPECT_EQ(dialog.IntroBars(), 0);
}

TEST_F(StyleSetting, TheTwoAutoIntroBoxesFollowEachOther) {
    Dlg& dialog = OpenCfgc(1);
    auto& main = Control<QAbstractButton>(dialog, Dlg::kAutoIntro);
    auto& page = Control<QAbstractButton>(dialog.ParaPage(), CStyleAccParaSheet::kAutoIntro);
    const struct {
        QAbstractButton* clicked;
        bool checked;
    } clicks[] = {{&main, true}, {&page, false}, {&page, true}, {&main, false}};
    // The clicks turn the switch on and off from each of the two boxes in turn. After each one
    // both boxes and the shared setting must agree, whichever box was clicked.
    for (const auto& click : clicks) {
        click.clicked->click();
        EXPECT_EQ(main.isChecked(), click.checked);
        EXPECT_EQ(page.isChecked(), click.checked);
        EXPECT_EQ(Frame().Accompaniment().Chords().Settings().nIntroOption, click.checked ? 1 : 0);
    }
}

TEST_F(StyleSetting, AnIntroNodeSetsTheIntroBarsAndOtherNodesChangeNothing) {
    Dlg& dialog = OpenCfgc();
    Choose(dialog, 0, "pop.sy");
    ASSERT_EQ(dialog.CurrentStyle().name, U("pop.sy"));
    EXPECT_EQ(dialog.StylePage().Tree().topLevelItem(0)->text(0), U("pop.sy"));
    // The text of a section node holds its number, counted from 1, and its length in bars, here 2.
    EXPECT_EQ(TreeItem(dialog, midi::kSectionIntro, 0)->text(0), U("伴奏1[2小节]"));
    // 7 is a length that none of the nodes below has, so it shows whether a node touched the
    // field. Main A leaves the 7, the intro replaces it with its own 2, and the ending leaves that
    // 2.
    dialog.SetIntroBars(7);
    const struct {
        int kind;
        const char* bars;
    } nodes[] = {{midi::kSectionMainA, "7"}, {midi::kSectionIntro, "2"}, {midi::kSectionEnding, "2"}};
    for (const auto& node : nodes) {
        SCOPED_TRACE(node.kind);
        dialog.StylePage().Tree().setCurrentItem(TreeItem(dialog, node.kind, 0));
        EXPECT_EQ(Control<QLineEdit>(dialog, Dlg::kIntroBars).text(), U(node.bars));
    }
}

TEST_F(StyleSetting, PlayPreviewsTheSelectedSectionAndNothingWithoutOne) {
    Dlg& dialog = OpenCfgc(1);
    Choose(dialog, 0, "pop.sy");
    // With the selection cleared, Play has no section to start and must stay silent.
    dialog.StylePage().Tree().clearSelection();
    Click(dialog.StylePage(), CStyleProptySheet::kPlay);
    EXPECT_FALSE(Frame().Accompaniment().Chords().Preview().IsStylePreviewPlaying());
    dialog.StylePage().Tree().setCurrentItem(TreeItem(dialog, midi::kSectionMainA, 0));
    Click(dialog.StylePage(), CStyleProptySheet::kPlay);
    // Slot 1 belongs to the bass, as part 1 does elsewhere. Its two events show that the selected
    // section was loaded into the player.
    EXPECT_EQ(Frame().Accompaniment().Chords().Preview().StylePlayer().Slots()[1].eventCount, 2) << "the bass of A main";
    Click(dialog.StylePage(), CStyleProptySheet::kStop);
    EXPECT_FALSE(Frame().Accompaniment().Chords().Preview().IsStylePreviewPlaying());
}

TEST_F(StyleSetting, APlanEntryOfAnUnknownKindShowsEmptyNames) {
    Dlg& dialog = OpenCfgc(1);
    // The plan counts from 0 and the list from 1. In the first entry variation 1 is shown as B段2
    // and first bar 2 as 3, while the length of 4 bars is shown as it is. Kind 9 has no name, so
    // both name cells stay empty but the bars are still shown.
    Record().GetSectionPlan() = {{midi::kSectionMainB, 0, 1, 0, 2, 4}, {9, 0, 0, 0, 6, 2}};
    // The plan was written straight into the record, past the commands that refresh the window, so
    // the list has to be filled by hand.
    dialog.FillSectionRows();
    QTreeWidget& list = dialog.SummaryPage().List();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    const QStringList expected[] = {{U("1"), U("B段"), U("B段2"), U("3"), U("4")},
                                    {U("2"), QString(), QString(), U("7"), U("2")}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(list.topLevelItem(row)->text(column), expected[row][column]) << row << "," << column;
    }
}

TEST_F(StyleSetting, ChangingAStyleAsksOnlyWhenAPlanExists) {
    Dlg& dialog = OpenCfgc();
    // No plan yet: nothing asked, the tree shows the choice.
    Choose(dialog, 0, "DefStyle.sy");
    Choose(dialog, 0, "pop.sy");
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(dialog.CurrentStyle().name, U("pop.sy"));
    EXPECT_EQ(dialog.IntroBars(), 2) << "the first intro's bars";
    Click(dialog, Dlg::kGenerate);
    // The same again: nothing asked, the tree filled again.
    dialog.StylePage().Tree().clear();
    Choose(dialog, 0, "pop.sy");
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(dialog.StylePage().Tree().topLevelItemCount(), 1);
    // Another, answered No and then Yes.
    const int steps = Steps();
    m_boxes.QueueAnswer(MsgResult::No);
    Choose(dialog, 0, "DefStyle.sy");
    // After a No there is no undo step and the record keeps pop.sy, although another style was
    // picked in the row.
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Record().GetStyleMeterFiles().front().styleFile, U("pop.sy"));
    // The Yes is queued before both choices. Going back to pop.sy must not use it up, since that
    // is still the song's style, so it is left for DefStyle.sy. With the earlier No that makes two
    // boxes.
    m_boxes.QueueAnswer(MsgResult::Yes);
    Choose(dialog, 0, "pop.sy");
    Choose(dialog, 0, "DefStyle.sy");
    ASSERT_EQ(m_boxes.Shown().size(), 2u) << "pop.sy was the song's style: asked only once more";
    EXPECT_EQ(m_boxes.Shown().back().text, U("需要替换现有风格吗?"));
    // Of the three choices since the count was taken, only the one answered Yes makes a step.
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Record().GetStyleMeterFiles().front().styleFile, U("DefStyle.sy"));
}

TEST_F(StyleSetting, AStoredStyleTheListLacksStaysTheRowsChoice) {
    Dlg& dialog = OpenCfgc();
    Click(dialog, Dlg::kGenerate);
    // The record gets a file name that is not in the folder, as a song could carry when its style
    // is absent.
    Record().GetStyleMeterFiles().front().styleFile = QStringLiteral("gone.sy");
    dialog.RefreshStyleRows(0);
    EXPECT_EQ(Cell(dialog, 0, Dlg::kStyleColumn), U("gone.sy"));
    // Updating must neither fall back to another style nor rewrite the stored name. The missing
    // file only leaves the style's section groups without parts.
    dialog.UpdateAccompaniment();
    EXPECT_EQ(Record().GetStyleMeterFiles().front().styleFile, U("gone.sy"));
    EXPECT_TRUE(Record().GetMeterSets().front().groups[midi::kSectionMainA].drums.empty()) << "the file is missing";
}

// The browser of the row, run modally, handed to the look.
class StyleBrowser : public StyleSetting {
protected:
    void Browse(Dlg& dialog, int row, const std::function<void(CStyleBrowserDlg&)>& look) {
        // The browser runs its own event loop, so the click does not return until it closes and
        // the look has to run inside that loop. The result is checked because a look that never
        // ran would let its expectations pass unnoticed.
        const bool shown = nvtest::RunModal<CStyleBrowserDlg>(
            [&] { dialog.StyleRows().cellClicked(row, Dlg::kBrowseColumn); }, look);
        EXPECT_TRUE(shown);
    }
    static QStringList Names(CStyleBrowserDlg& browser) {
        QStringList names;
        // The file names stand in column 4 and are collected in row order, so an index in the
        // result is also a row of the list.
        for (int i = 0; i < browser.List().topLevelItemCount(); ++i)
            names << browser.List().topLevelItem(i)->text(4);
        return names;
    }
};

TEST_F(StyleBrowser, ListsOnlyTheRowsTimeSignatureAndCannotShrink) {
    Dlg& dialog = OpenCfgc(2, 4);
    Browse(dialog, 1, [](CStyleBrowserDlg& browser) {
        EXPECT_EQ(browser.windowTitle(), U("伴奏风格浏览管理"));
        const QStringList names = Names(browser);
        EXPECT_TRUE(names.contains(U("waltz.sy")));
        EXPECT_FALSE(names.contains(U("pop.sy")));
        for (int i = 0; i < browser.List().topLevelItemCount(); ++i) {
            EXPECT_EQ(browser.List().topLevelItem(i)->text(1), U("3/4"));
            EXPECT_EQ(browser.List().topLevelItem(i)->background(0).color(), QColor(0xBC, 0xC7, 0xD8));
        }
        // The opening size is also the minimum, so the halved size asked for next is held back by
        // the window.
        EXPECT_EQ(browser.minimumSize(), browser.size()) << "the first size is the least";
        browser.resize(browser.width() / 2, browser.height() / 2);
        EXPECT_GE(browser.width(), browser.minimumWidth());
    });
}

TEST_F(StyleBrowser, UsingAStyleNeedsARowAndThenBuildsTheAccompaniment) {
    Dlg& dialog = OpenCfgc();
    // A style other than the row's own.
    const QString target = Cell(dialog, 0, Dlg::kStyleColumn) == U("pop.sy") ? U("DefStyle.sy") : U("pop.sy");
    Browse(dialog, 0, [this, &target](CStyleBrowserDlg& browser) {
        browser.List().clearSelection();
        // With no row selected the button does nothing: no question, no tracks.
        Click(browser, CStyleBrowserDlg::kUseStyle);
        EXPECT_TRUE(m_boxes.Shown().empty());
        EXPECT_EQ(PartTracks(), 0);
        const int row = static_cast<int>(Names(browser).indexOf(target));
        ASSERT_GE(row, 0);
        browser.List().setCurrentItem(browser.List().topLevelItem(row));
        // The browser asks before replacing even though the song has no plan yet, unlike a choice
        // made in the row itself.
        m_boxes.QueueAnswer(MsgResult::Yes);
        Click(browser, CStyleBrowserDlg::kUseStyle);
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown().front().text, U("需要替换现有风格吗?"));
        EXPECT_GT(PartTracks(), 0) << "no plan yet: a new one is generated";
    });
    // The choice made in the browser has to reach the row of the window, the song's style list and
    // the plan.
    EXPECT_EQ(Cell(dialog, 0, Dlg::kStyleColumn), target);
    EXPECT_EQ(Record().GetStyleMeterFiles().front().styleFile, target);
    EXPECT_FALSE(Record().GetSectionPlan().empty());
}

TEST_F(StyleBrowser, AStyleCopiedIntoTheFolderIsListedAfterOneRefresh) {
    Dlg& dialog = OpenCfgc();
    Browse(dialog, 0, [this](CStyleBrowserDlg& browser) {
        EXPECT_FALSE(Names(browser).contains(U("rock.sy")));
        WriteStyle(m_styles / "rock.sy", 4, 1, "摇滚");
        // The file is written while the browser is open, so only the refresh button can bring it
        // into the list.
        Click(browser, CStyleBrowserDlg::kRefresh);
        EXPECT_TRUE(Names(browser).contains(U("rock.sy")));
        // The refresh also has to reach the row's own choices behind the browser, or the two would
        // offer different styles.
        EXPECT_TRUE(Dialog()->RowChoices(0).contains(U("rock.sy")));
    });
}

TEST_F(StyleBrowser, BrowseOpensTheStylesFolder) {
    Dlg& dialog = OpenCfgc(1);
    std::vector<QString> opened;
    // The opener is replaced so that the test records the folder and no file window of the desktop
    // is opened.
    dialog.SetFolderOpener([&opened](const QString& folder) { opened.push_back(folder); });
    Browse(dialog, 0, [this](CStyleBrowserDlg& browser) {
        // The folder is compared as a path, not as text, so a different way of writing the
        // separators does not matter.
        EXPECT_EQ(fs::path(Control<QLineEdit>(browser, CStyleBrowserDlg::kFolder).text().toStdString()), m_styles);
        Click(browser, CStyleBrowserDlg::kBrowseFolder);
    });
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened.front().toStdString()), m_styles);
}

TEST_F(StyleSetting, ASavedSongKeepsItsPlanRowsAndTracks) {
    Dlg& dialog = OpenCfgc(2, 4);
    Choose(dialog, 1, "waltz.sy");
    Click(dialog, Dlg::kGenerate);
    // Plan and styles are copied, since opening the file replaces the record they come from.
    const std::vector<midi::SectionPlanEntry> plan = Record().GetSectionPlan();
    const std::vector<midi::MeterStyleRef> styles = Record().GetStyleMeterFiles();
    const int tracks = Frame().Document().Song().GetTrackCount();
    const QString saved = QString::fromStdString((m_home.Folder() / "song.jp").string());
    // The name is queued before the command, because the save command asks for a file while it
    // runs.
    m_files.Queue(saved);
    Frame().OnCommand(commands::kFileSaveAs);
    // The same file is opened over the song, so everything compared below has been through writing
    // and reading.
    ASSERT_EQ(Frame().Files().OpenFile(saved), 1);
    EXPECT_EQ(Record().GetSectionPlan(), plan);
    EXPECT_EQ(Record().GetStyleMeterFiles(), styles);
    EXPECT_EQ(Frame().Document().Song().GetTrackCount(), tracks);
    ASSERT_EQ(Record().GetMeterSets().size(), 2u) << "the styles load with the song";
    EXPECT_EQ(Record().GetMeterSets()[1].name, U("waltz.sy"));
    // The window stayed open throughout and must show the second row's style for the reopened
    // song.
    EXPECT_EQ(Cell(dialog, 1, Dlg::kStyleColumn), U("waltz.sy"));
    EXPECT_EQ(dialog.SummaryPage().List().topLevelItemCount(), static_cast<int>(plan.size()));
}

} // namespace


namespace {

// A style opened as a song takes the open song's place as an unsaved song of
// its part tracks, named after the style, with its sections marked and its
// rows made again; the save prompt of a changed song may keep the song.
TEST_F(StyleSetting, AStyleOpensAsAnUnsavedSongOfItsPartTracks) {
    OpenCfgc(1);
    midi::StyleMakingState& state = Global::Instance().StyleMaking();
    // Three empty rows stand for earlier work in the style maker. They must survive the cancelled
    // try and be replaced by the one that goes through.
    state.rows.assign(3, midi::FuncMouldInfo{});
    Global::Instance().Song().SetModified(1);
    m_boxes.QueueAnswer(MsgResult::Cancel);
    const fs::path style = m_styles / "waltz.sy";
    EXPECT_EQ(Frame().Accompaniment().Chords().StyleFromSong().OpenStyleAsSong(style, state).value, 0);
    EXPECT_EQ(Frame().Document().Song().GetTrackCount(), 2);
    EXPECT_EQ(state.rows.size(), 3u);

    // With the changed flag cleared no save question comes, which is why no answer is queued for
    // the second try.
    Global::Instance().Song().SetModified(0);
    ASSERT_EQ(Frame().Accompaniment().Chords().StyleFromSong().OpenStyleAsSong(style, state).value, 1);
    CMusicScore& song = Frame().Document().Song();
    // One track besides the parts, and one track for each part.
    EXPECT_EQ(song.GetTrackCount(), 1 + midi::kPartCount);
    EXPECT_EQ(PartTracks(), midi::kPartCount);
    EXPECT_EQ(song.GetMeasureInfo().GetMeasure(0).numerator, 3);
    // The song has no file and counts as changed, so it has to be saved under a name of its own,
    // with waltz.jp as the suggestion. Undo cannot lead back to the song it replaced.
    EXPECT_FALSE(Frame().Files().HasFile());
    EXPECT_TRUE(Frame().Document().IsModified());
    EXPECT_FALSE(Frame().Document().Undo().CanUndo());
    EXPECT_TRUE(Global::Instance().Song().CurrentFile().endsWith(QStringLiteral("waltz.jp")));
    // Two variations in each of the five groups: a row and a marker each.
    EXPECT_EQ(state.rows.size(), 10u);
    CMarkerList markers;
    EXPECT_EQ(markers.Collect(song), 10);
    EXPECT_EQ(state.header.stylename, U("华尔兹"));
}

} // namespace

namespace {

// A saved song without a style list, open and its melody the only track.
class StyleListOfASavedSong : public StyleSetting {
protected:
    void SetUp() override {
        StyleSetting::SetUp();
        OpenCfgc();
        // The window is closed before saving, so that the song is opened again without it and each
        // test opens it anew.
        Click(*Dialog(), Dlg::kClose);
        m_saved = SaveAs("saved.jp");
        ASSERT_EQ(Frame().Files().OpenFile(m_saved), 1);
        // The tests below rely on this empty list; without it they could not tell whether the
        // window itself had written one.
        ASSERT_TRUE(Record().GetStyleMeterFiles().empty()) << "opening leaves the song without a style list";
    }
    QString SaveAs(const char* name) {
        const QString path = QString::fromStdString((m_home.Folder() / name).string());
        m_files.Queue(path);
        Frame().OnCommand(commands::kFileSaveAs);
        return path;
    }
    // The window as its command opens it, showing the rows it made for the song.
    Dlg& OpenWindow() {
        Frame().OnCommand(commands::kAccompConfigure);
        Dlg& dialog = *Dialog();
        EXPECT_TRUE(dialog.isVisible());
        // The window shows a row although the song stores no style for it, so the row is made for
        // display only until the user chooses.
        EXPECT_EQ(dialog.StyleRows().rowCount(), 1);
        return dialog;
    }

    QString m_saved;
};

TEST_F(StyleListOfASavedSong, TheWindowOpenedAndClosedLeavesTheSongAsItWas) {
    const int steps = Steps();
    Click(OpenWindow(), Dlg::kClose);
    EXPECT_TRUE(Record().GetStyleMeterFiles().empty());
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
    // The two files are compared byte by byte, which also catches a change that the record, the
    // steps and the changed flag do not show.
    const QString again = SaveAs("again.jp");
    EXPECT_EQ(nvtest::FileBytes(again.toStdString()), nvtest::FileBytes(m_saved.toStdString()));
}

TEST_F(StyleListOfASavedSong, AChosenStyleIsOneStepThatUndoTakesBack) {
    Dlg& dialog = OpenWindow();
    const int steps = Steps();
    // The style is picked to differ from the one shown, so that the choice is a real change
    // whatever the row's default is.
    Choose(dialog, 0, Cell(dialog, 0, Dlg::kStyleColumn) == U("pop.sy") ? "DefStyle.sy" : "pop.sy");
    const QString chosen = Cell(dialog, 0, Dlg::kStyleColumn);
    ASSERT_EQ(Record().GetStyleMeterFiles().size(), 1u);
    EXPECT_EQ(Record().GetStyleMeterFiles().front().styleFile, chosen);
    EXPECT_EQ(Steps(), steps + 1);
    Frame().OnCommand(commands::kEditUndo);
    // Undo goes back to no style list at all, not to a list holding the style the row showed by
    // default.
    EXPECT_TRUE(Record().GetStyleMeterFiles().empty());
    EXPECT_EQ(Steps(), steps);
    Frame().OnCommand(commands::kEditRedo);
    ASSERT_EQ(Record().GetStyleMeterFiles().size(), 1u);
    EXPECT_EQ(Record().GetStyleMeterFiles().front().styleFile, chosen);
}

} // namespace
