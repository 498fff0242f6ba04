// The drum pattern browser over a song the main frame opened, with the drum
// and a chord part track added in the tracks window: its bar and beat from the
// cursor, the patterns it puts, fills and clears on the drum track (each one
// undo step), what it refuses, stepping and spinning, the library files of the
// styles folder, importing, the retried default library, the preview, and the
// patterns saved in a score file and opened again.
#include "app/patterns/DrumSelectDlg.h"
#include "accomp/ChordManager.h"
#include "model/TimeGrid.h"
#include "model/UndoManager.h"
#include "render/ScoreRefresh.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "views/ScrollViewCtrl.h"

#include "tests/app/DrumBrowserFixture.h"
#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/Utf8Texts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using nvtest::U;

// Holds one opened song, the indexes of its two added tracks and its ticks per quarter. The
// helpers drive the browser through its controls by id, as a user would, and read the result back
// from the song's drum track.
class DrumSelect : public nvtest::CScrollRowsTest {
protected:
    using Dlg = CDrumSelectDlg;

    static constexpr int kBars = 10;

    ~DrumSelect() override {
        // This runs before the base class's destructor, so a preview that a test left playing is
        // stopped while the frame still exists. The check covers a set-up that never got as far as
        // a frame.
        if (m_frame != nullptr)
            Frame().Accompaniment().Chords().Preview().StopPatternPreview();
    }

    // A 3/4 song of ten bars with the drum part track and a chord part track;
    // the drum track is current.
    void SetUp() override {
        Frame().show();
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
        Frame().ApplyUiTexts();
        // Queues the file for the chooser, so it has to come before the open command that asks for
        // it.
        nvtest::QueueMeterSong(m_home.Folder() / "waltz.mid", 3, kBars, m_files);
        Frame().OnCommand(commands::kFileOpen);
        ShowOpenedSong();
        // Read after the song is open, since the bar arithmetic below depends on it.
        m_ppq = Song().GetPPQ();
        // The flag picks the part: true adds the drum track, false the chord track. Both indexes
        // must be above 0, so neither -1 nor track 0 passes.
        m_drums = nvtest::AddAutoPartTrack(Frame(), true);
        m_chords = nvtest::AddAutoPartTrack(Frame(), false);
        ASSERT_GT(m_drums, 0);
        ASSERT_GT(m_chords, 0);
        Song().SetCurrentTrack(m_drums);
        // Cleared once the tracks are in, so the flag later speaks for the test's own actions.
        Frame().Document().SetModified(false);
    }

    // Bars count from 1 and hold three quarters: bar 1 is tick 0, and at 480 ticks per quarter bar
    // 4 is 3 * 3 * 480 = 4320.
    int BarTick(int bar) const { return 3 * (bar - 1) * m_ppq; }
    int UndoSteps() { return Frame().Document().Undo().GetCurrent(); }
    // Looked up by index at each call, so the answer belongs to the song as it is now, also after
    // an undo.
    const midi::CMidiTrack& DrumTrack() { return *Song().GetTrack(m_drums); }
    std::vector<int> DrumPatternBars() {
        std::vector<int> bars;
        // The reverse of BarTick. The division drops any remainder, so a pattern one beat late
        // would still report its bar; tests that care compare the start tick itself.
        for (const midi::CDrum& pattern : DrumTrack().Accompaniment().GetDrumPatterns())
            bars.push_back(pattern.header.nStartTick / (3 * m_ppq) + 1);
        return bars;
    }

    // The browser by its command with the cursor at the bar and beat (1-based).
    Dlg& Browser(int bar = 1, int beat = 1) {
        // The browser takes its bar and beat from the cursor, so the cursor moves first: bar 7,
        // beat 2 is 18 + 1 = 19 quarters from the start.
        Global::Instance().Work().SetCursorTick(BarTick(bar) + (beat - 1) * m_ppq);
        Dlg* browser = nvtest::OpenDrumBrowser(Frame());
        EXPECT_NE(browser, nullptr);
        EXPECT_TRUE(browser->isVisible());
        return *browser;
    }
    static QString Text(const Dlg& browser, int id) { return Control<QLineEdit>(browser, id).text(); }
    static void Type(const Dlg& browser, int id, int value) {
        Control<QLineEdit>(browser, id).setText(QString::number(value));
    }
    static void Click(const Dlg& browser, int id) { Control<QAbstractButton>(browser, id).click(); }
    static void ChooseRow(const Dlg& browser, int list, int row) {
        auto& view = Control<QTreeWidget>(browser, list);
        view.setCurrentItem(view.topLevelItem(row));
    }
    // Puts the library pattern of the row at the bar with "输入鼓点".
    void Input(Dlg& browser, int row, int bar, int beat = 1) {
        ChooseRow(browser, Dlg::kList, row);
        Type(browser, Dlg::kBarEdit, bar);
        Type(browser, Dlg::kBeatEdit, beat);
        Click(browser, Dlg::kInput);
    }
    QString StylesFile(const char* name) {
        return Frame().Services().Settings().StylesFolder() + QLatin1Char('/') + U(name);
    }

    int m_ppq = 0;
    int m_drums = -1;
    int m_chords = -1;
};

TEST_F(DrumSelect, TheCommandShowsTheCursorsBarAndBeatAndTheLibraries) {
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    Frame().ApplyUiTexts();
    Dlg& browser = Browser(7, 2);
    EXPECT_EQ(Text(browser, Dlg::kBarEdit), "7");
    EXPECT_EQ(Text(browser, Dlg::kBeatEdit), "2");
    EXPECT_EQ(browser.Bar(), 7);
    EXPECT_EQ(browser.Beat(), 2);
    EXPECT_EQ(Control<CSpinButton>(browser, Dlg::kBeatSpin).maximum(), 3) << "the 3/4 bar's beats";
    EXPECT_EQ(Control<CSpinButton>(browser, Dlg::kBarSpin).maximum(), Dlg::kMaxBar);
    EXPECT_EQ(Control<CSpinButton>(browser, Dlg::kCountSpin).maximum(), Dlg::kMaxBar);
    EXPECT_EQ(browser.windowTitle(), U("鼓点选择"));
    EXPECT_EQ(Control<QAbstractButton>(browser, Dlg::kInput).text(), U("输入鼓点"));
    EXPECT_EQ(Control<QTreeWidget>(browser, Dlg::kList).headerItem()->text(4), U("小节"));
    EXPECT_TRUE(browser.IsShown());

    // "DRUM_FILE" is the shipped library, loaded at the first show.
    EXPECT_FALSE(browser.LibraryPending());
    // Taken from the loaded library and not written as a number, so a different shipped library
    // does not break the test.
    const std::size_t patterns = Frame().Accompaniment().Chords().Libraries().DrumLibrary.size();
    ASSERT_GT(patterns, 0U);
    const QStringList rows = Rows(browser, Dlg::kList);
    ASSERT_EQ(rows.size(), static_cast<int>(patterns));
    const midi::CDrum& first = Frame().Accompaniment().Chords().Libraries().DrumLibrary.front();
    // The columns joined by '|': the number from 0, the name, the meter, the tempo and the bar
    // count, which is the column headed "小节".
    EXPECT_EQ(rows.front(), QStringLiteral("0|%1|%2/%3|%4|%5")
                                .arg(first.strName)
                                .arg(first.header.nBeatsPerBar)
                                .arg(first.header.nBeatUnit)
                                .arg(first.header.nTempo)
                                .arg(first.header.nBars));

    // The song's one time signature, and the styles folder's drum library for it.
    EXPECT_EQ(browser.GetMeters(), (std::vector<std::pair<int, int>>{{3, 4}}));
    EXPECT_EQ(Control<QComboBox>(browser, Dlg::kMeterBox).currentText(), "3/4");
    // This list numbers from 1, unlike the patterns above. The one file listed is the 3/4 one; the
    // folder also holds a 4/4 library, which a later test copies.
    EXPECT_EQ(Rows(browser, Dlg::kFileList), QStringList({U("1|3/4|34拍鼓点.drm")}));
    const QTreeWidgetItem& file = *Control<QTreeWidget>(browser, Dlg::kFileList).topLevelItem(0);
    EXPECT_EQ(file.background(0).color(), QColor(188, 199, 216));
    EXPECT_EQ(file.background(2).color(), QColor(Qt::white));
    EXPECT_EQ(Control<QTreeWidget>(browser, Dlg::kFileList).headerItem()->text(2), U("文件名"));

    // Changed while the browser is open: its title, buttons and headers must follow without a new
    // show.
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    Frame().ApplyUiTexts();
    EXPECT_EQ(browser.windowTitle(), "Select Drum");
    EXPECT_EQ(Control<QAbstractButton>(browser, Dlg::kFillNext).text(), "Instead Next");
    EXPECT_EQ(Control<QTreeWidget>(browser, Dlg::kList).headerItem()->text(4), "M Count");

    Click(browser, Dlg::kClose);
    EXPECT_FALSE(browser.isVisible());
    EXPECT_FALSE(browser.IsShown());
}

TEST_F(DrumSelect, InputPutsThePatternAtTheBarsFirstTickWhateverTheBeatAndReplacesOne) {
    Dlg& browser = Browser();
    const auto& library = Frame().Accompaniment().Chords().Libraries().DrumLibrary;
    ASSERT_GE(library.size(), 2U);
    const int steps = UndoSteps();
    // Bar 4 begins 9 quarters in; were beat 3 used, the pattern would start at 11.
    Input(browser, 0, 4, 3);
    ASSERT_EQ(DrumPatternBars(), std::vector<int>{4});
    const midi::CDrum& placed = DrumTrack().Accompaniment().GetDrumPatterns().front();
    EXPECT_EQ(placed.header.nStartTick, BarTick(4)) << "the beat field is not used";
    EXPECT_EQ(placed.strName, library[0].strName);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(Frame().Document().IsModified());
    const std::vector<std::pair<int, int>> notes = nvtest::NoteOns(DrumTrack(), 9);
    ASSERT_FALSE(notes.empty()) << "the track is rendered from its patterns";
    EXPECT_EQ(notes.front().first, BarTick(4));

    Input(browser, 1, 4);
    EXPECT_EQ(DrumPatternBars(), std::vector<int>{4}) << "the pattern at the bar is replaced";
    EXPECT_EQ(DrumTrack().Accompaniment().GetDrumPatterns().front().strName, library[1].strName);
    EXPECT_EQ(UndoSteps(), steps + 2);

    // The two undos go back in order: the first brings the replaced pattern back, the second
    // leaves neither pattern nor notes.
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(DrumTrack().Accompaniment().GetDrumPatterns().front().strName, library[0].strName);
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_TRUE(DrumTrack().Accompaniment().GetDrumPatterns().empty());
    EXPECT_TRUE(nvtest::NoteOns(DrumTrack()).empty());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Every command that changes the song acts on the drum track only; with no
// current track the box asks for it, and nothing is recorded.
TEST_F(DrumSelect, OnlyTheDrumTrackIsChanged) {
    // A chord pattern at bar 2 of the chord track, which "清除鼓点" must leave.
    Song().SetCurrentTrack(m_chords);
    midi::CChord chord;
    chord.strName = QStringLiteral("block");
    chord.ArrDatas = {{midi::PatternEvent::kNoteOn, 60, 90, 0, 0, 0}, {midi::PatternEvent::kNoteOff, 60, 0, 0, 0, 48}};
    ASSERT_EQ(Frame().Accompaniment().Chords().Placed().ApplyChordPatternAtBar(chord, 1, 0), 1);
    // Nothing in the loop clears the flag again, so one wrong change shows in that case and in
    // those after it.
    Frame().Document().SetModified(false);
    Dlg& browser = Browser(2);
    ChooseRow(browser, Dlg::kList, 0);
    const QString noTrack = U("请选中要编辑的鼓音轨后再操作！");

    struct Case {
        const char* name;
        int current;  // -1: none
        bool asked;
    } const cases[] = {
        {"a chord track", m_chords, false},
        {"a plain track", 1, false},
        {"no track", -1, true},
    };
    for (const Case& c : cases) {
        // Three current tracks times three buttons. The box is expected for the three presses
        // without a track; on a wrong track the buttons do nothing and say nothing.
        for (const int button : {Dlg::kInput, Dlg::kFillNext, Dlg::kClear}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(button));
            if (c.current < 0)
                Song().ClearCurrentTrack();
            else
                Song().SetCurrentTrack(c.current);
            const int steps = UndoSteps();
            // The boxes pile up over the cases, so the count is compared with the one just before
            // the press.
            const std::size_t before = m_boxes.Shown().size();
            // Bar 2 is where the chord pattern stands, so a clear aimed at the current track would
            // remove it.
            Type(browser, Dlg::kBarEdit, 2);
            Click(browser, button);
            EXPECT_EQ(UndoSteps(), steps);
            EXPECT_FALSE(Frame().Document().IsModified());
            EXPECT_TRUE(DrumTrack().Accompaniment().GetDrumPatterns().empty());
            EXPECT_EQ(Song().GetTrack(m_chords)->Accompaniment().GetChordPatterns().size(), 1U);
            ASSERT_EQ(m_boxes.Shown().size(), before + (c.asked ? 1 : 0));
            if (c.asked) {
                EXPECT_EQ(m_boxes.Shown().back().text, noTrack);
                EXPECT_TRUE(m_boxes.Shown().back().caption.isEmpty());
            }
        }
    }
}

TEST_F(DrumSelect, InsteadNextFillsItsBarsUpToTheSongsLastOneStep) {
    Dlg& browser = Browser();
    // The first case asks for bars 5 to 12 and is cut at bar 10. With all bars chosen the count of
    // 1 is ignored, and the fill still starts at the bar typed, not at bar 1.
    struct Case {
        int mode;  // the radio button
        int from, count;
        std::vector<int> bars;
    } const cases[] = {
        {Dlg::kCountedBars, 5, 8, {5, 6, 7, 8, 9, 10}},
        {Dlg::kCountedBars, 2, 3, {2, 3, 4}},
        {Dlg::kAllBars, 5, 1, {5, 6, 7, 8, 9, 10}},
        {Dlg::kAllBars, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const int steps = UndoSteps();
        ChooseRow(browser, Dlg::kList, 0);
        Click(browser, c.mode);
        EXPECT_EQ(browser.RangeMode(), c.mode == Dlg::kAllBars ? 0 : 1);
        Type(browser, Dlg::kBarEdit, c.from);
        Type(browser, Dlg::kCountEdit, c.count);
        Click(browser, Dlg::kFillNext);
        EXPECT_EQ(DrumPatternBars(), c.bars);
        EXPECT_EQ(UndoSteps(), steps + 1);
        // One undo must take the whole run back, which also gives the next case an empty track.
        Frame().OnCommand(commands::kEditUndo);
        EXPECT_TRUE(DrumTrack().Accompaniment().GetDrumPatterns().empty());
    }
    // Without a chosen pattern nothing happens.
    Control<QTreeWidget>(browser, Dlg::kList).clearSelection();
    // Clearing the selection leaves Qt's current item as it was, so the buttons must go by the
    // selection.
    const int steps = UndoSteps();
    Click(browser, Dlg::kFillNext);
    Click(browser, Dlg::kInput);
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(DrumSelect, ClearTakesTheBarsPatternAndABarWithoutOneChangesNothing) {
    Dlg& browser = Browser();
    Input(browser, 0, 4);
    Input(browser, 0, 6);
    Frame().Document().SetModified(false);
    const int steps = UndoSteps();
    Type(browser, Dlg::kBarEdit, 4);
    Click(browser, Dlg::kClear);
    EXPECT_EQ(DrumPatternBars(), std::vector<int>{6});
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(Frame().Document().IsModified());
    // Bar 6 begins 15 quarters in. The one pattern left starts there, so no note may come earlier.
    for (const midi::CMidiEvent& event : DrumTrack().GetEvents())
        EXPECT_FALSE(event.IsNoteOn() && event.GetTick() < BarTick(6)) << "bar 4's notes go too";

    Frame().Document().SetModified(false);
    Click(browser, Dlg::kClear);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_FALSE(Frame().Document().IsModified());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(DrumSelect, StepsAndSpinsMoveTheFieldsAndTheCursor) {
    Dlg& browser = Browser(4, 3);
    const auto cursor = [] { return Global::Instance().Work().CursorTick(); };
    // A step goes to the first beat of the next bar, so bar 4, beat 3 becomes bar 5, beat 1.
    Click(browser, Dlg::kNext);
    EXPECT_EQ(browser.Bar(), 5);
    EXPECT_EQ(browser.Beat(), 1);
    EXPECT_EQ(Text(browser, Dlg::kBarEdit), "5");
    EXPECT_EQ(cursor(), BarTick(5));
    Click(browser, Dlg::kPrevious);
    Click(browser, Dlg::kPrevious);
    EXPECT_EQ(browser.Bar(), 3);
    EXPECT_EQ(cursor(), BarTick(3));

    Control<CSpinButton>(browser, Dlg::kBeatSpin).stepBy(1);
    EXPECT_EQ(browser.Beat(), 2);
    EXPECT_EQ(cursor(), BarTick(3) + m_ppq);
    // Unlike the step buttons, the bar spin keeps the beat: bar 3, beat 2 becomes bar 4, beat 2.
    Control<CSpinButton>(browser, Dlg::kBarSpin).stepBy(1);
    EXPECT_EQ(browser.Bar(), 4);
    EXPECT_EQ(cursor(), BarTick(4) + m_ppq);
    Control<CSpinButton>(browser, Dlg::kCountSpin).stepBy(2);
    EXPECT_EQ(browser.BarCount(), 3);
    EXPECT_EQ(Text(browser, Dlg::kCountEdit), "3");
}

// A press in the scroll view moves the cursor; the engine keeps the shown
// browser at the cursor's bar and beat.
TEST_F(DrumSelect, TheScrollViewsCursorMovesTheBarAndBeat) {
    Dlg& browser = Browser();
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 0));
    const int tick = BarTick(3) + m_ppq;
    const CMeasureInfo& grid = Song().GetMeasureInfo();
    // Works out where the tick is drawn, so that the press on that point must lead back to the
    // same tick.
    const int x = TickToX(grid, tick, GridRounding::kNearest, nullptr, CScrollViewCtrl::kTimeAxisOffset,
                          Context().XScale());
    const midi::ScrollRowMetrics& row = DrumTrack().Settings().GetScrollRowMetrics();
    const QPoint at(x, row.numberedY - row.numberedMargin / 2);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Qt's button state excludes the button that caused a release, hence left for the press
        // and none for the release.
        QMouseEvent event(type, QPointF(at), m_rows->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_rows, &event);
    }
    EXPECT_EQ(Global::Instance().Work().CursorTick(), tick);
    EXPECT_EQ(browser.Bar(), 3);
    EXPECT_EQ(browser.Beat(), 2);
    EXPECT_EQ(Text(browser, Dlg::kBeatEdit), "2");
}

TEST_F(DrumSelect, ImportAppendsAndALibraryFileReplacesWithAutoClear) {
    Dlg& browser = Browser();
    auto& library = Frame().Accompaniment().Chords().Libraries().DrumLibrary;
    const QString groove = StylesFile("34拍鼓点.drm");
    midi::DrumPatternList file;
    // The file is read here directly, which gives the count and the first name to compare the
    // browser's library with.
    ASSERT_EQ(midi::ReadDrumLibrary(groove.toStdString(), file, false, false).value, 1);
    ASSERT_FALSE(file.empty());

    Click(browser, Dlg::kClearAll);
    EXPECT_TRUE(library.empty());
    EXPECT_TRUE(Rows(browser, Dlg::kList).isEmpty());
    // The list starts empty and each import appends: n patterns after the first, 2n after the
    // second.
    for (int time = 1; time <= 2; ++time) {
        m_files.Queue(groove);
        Click(browser, Dlg::kImport);
        EXPECT_EQ(library.size(), file.size() * static_cast<std::size_t>(time));
        EXPECT_TRUE(m_files.LastFilter().startsWith(QLatin1String("Drum Files (*.drm)")));
        EXPECT_EQ(m_files.LastFolder(), Frame().Services().Settings().StylesFolder());
    }
    EXPECT_EQ(Rows(browser, Dlg::kList).size(), static_cast<int>(2 * file.size())) << "imported twice, listed twice";
    EXPECT_EQ(Frame().Services().Settings().User().drumFile, groove);

    // A cancelled import changes nothing.
    Click(browser, Dlg::kImport);
    // Nothing was queued for this press, which stands for a user who cancels.
    EXPECT_EQ(library.size(), 2 * file.size());

    auto& files = Control<QTreeWidget>(browser, Dlg::kFileList);
    // The order matters. The library holds 2n patterns here: with the box on it is emptied first
    // and ends at n, and with it off the next n are added, 2n again.
    struct Case {
        int autoClear;
        std::size_t count;
    } const cases[] = {{1, file.size()}, {0, 2 * file.size()}};
    for (const Case& c : cases) {
        // Emptied so that the path found below can come from this double-click alone.
        Frame().Services().Settings().User().drumFile.clear();
        auto& box = Control<QAbstractButton>(browser, Dlg::kAutoClear);
        // A click toggles, so it is sent when the box is not yet as the case wants it.
        if (box.isChecked() != (c.autoClear != 0))
            box.click();
        emit files.itemDoubleClicked(files.topLevelItem(0), 2);
        EXPECT_EQ(library.size(), c.count) << c.autoClear;
        EXPECT_EQ(Frame().Services().Settings().User().drumFile, browser.GetLibraryFiles()[0].path);
        EXPECT_EQ(library.front().strName, file.front().strName);
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(DrumSelect, AMissingDefaultLibraryIsLookedForAtEveryShowALoadedOneOnce) {
    QString& drumFile = Frame().Services().Settings().User().drumFile;
    const QString later = QString::fromStdString((m_home.Folder() / "later.drm").string());
    // The path is set while no file is there yet; the library is emptied too, so anything found in
    // it later was loaded from that file.
    drumFile = later;
    Frame().Accompaniment().Chords().Libraries().DrumLibrary.clear();
    Dlg& browser = Browser();
    EXPECT_TRUE(browser.LibraryPending());
    EXPECT_TRUE(Frame().Accompaniment().Chords().Libraries().DrumLibrary.empty());
    EXPECT_TRUE(m_boxes.Shown().empty()) << "the missing file is not reported";

    ASSERT_TRUE(std::filesystem::copy_file(StylesFile("44拍鼓点.drm").toStdString(), later.toStdString()));
    // Off and on again: a new show is what makes the browser look for the file once more.
    browser.Show(0);
    browser.Show(1);
    EXPECT_FALSE(browser.LibraryPending());
    const std::size_t loaded = Frame().Accompaniment().Chords().Libraries().DrumLibrary.size();
    EXPECT_GT(loaded, 0U);
    EXPECT_EQ(Rows(browser, Dlg::kList).size(), static_cast<int>(loaded));

    browser.Show(0);
    browser.Show(1);
    EXPECT_EQ(Frame().Accompaniment().Chords().Libraries().DrumLibrary.size(), loaded) << "not loaded again";
}

TEST_F(DrumSelect, PlayPreviewsTheChosenPatternOnTheDrumChannel) {
    Dlg& browser = Browser();
    ChooseRow(browser, Dlg::kList, 0);
    // Cleared after the row is chosen, so that what is logged comes from the play button.
    m_log->Clear();
    Click(browser, Dlg::kPlay);
    // The messages need not have arrived when the click returns, so the log is polled.
    EXPECT_TRUE(nvtest::WaitFor([this] {
        const std::vector<std::uint32_t> messages = m_log->ShortMessages();
        // 0x99 is a note-on on MIDI channel 10, the percussion channel. The third byte is the
        // velocity, and 0 there would mean a note-off.
        return std::any_of(messages.begin(), messages.end(),
                           [](std::uint32_t m) { return (m & 0xFF) == 0x99 && ((m >> 16) & 0xFF) > 0; });
    }));
    auto& list = Control<QTreeWidget>(browser, Dlg::kList);
    emit list.itemClicked(list.topLevelItem(0), 0);
    EXPECT_FALSE(Frame().Accompaniment().Chords().Preview().IsPreviewPlaying()) << "a click stops the preview";
}

TEST_F(DrumSelect, TheDrumPatternsAndTheirNotesOpenAgainFromAScoreFile) {
    Dlg& browser = Browser();
    Input(browser, 0, 1);
    Input(browser, 1, 3);
    // Copies, because the new song below replaces the track they come from.
    const std::vector<midi::CDrum> patterns = DrumTrack().Accompaniment().GetDrumPatterns();
    const std::vector<std::pair<int, int>> notes = nvtest::NoteOns(DrumTrack());
    ASSERT_EQ(patterns.size(), 2U);
    const QString score = QString::fromStdString((m_home.Folder() / "drums.jp").string());
    m_files.Queue(score);
    Frame().OnCommand(commands::kFileSaveAs);
    ASSERT_TRUE(std::filesystem::exists(score.toStdString()));
    // The new song comes between saving and opening, so nothing compared below can be left over
    // from before.
    Frame().OnCommand(commands::kFileNew);
    m_files.Queue(score);
    Frame().OnCommand(commands::kFileOpen);

    // Checked before the index is used: the drum track must come back at its old place.
    ASSERT_GT(Song().GetTrackCount(), m_drums);
    const midi::CMidiTrack& drums = *Song().GetTrack(m_drums);
    EXPECT_EQ(drums.Accompaniment().GetKind(), 0);
    ASSERT_EQ(drums.Accompaniment().GetDrumPatterns().size(), patterns.size());
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const midi::CDrum& read = drums.Accompaniment().GetDrumPatterns()[i];
        EXPECT_EQ(read.strName, patterns[i].strName);
        EXPECT_EQ(read.header.nStartTick, patterns[i].header.nStartTick);
        EXPECT_EQ(read.ArrDatas, patterns[i].ArrDatas);
    }
    EXPECT_EQ(nvtest::NoteOns(drums), notes);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
