// The chord pattern browser over a song the main frame opened (bars 1 to 4 in
// 4/4, 5 to 10 in 3/4), with the drum and two chord part tracks added in the
// tracks window: its bar and beat from the cursor, its lists, its two layouts
// and smart mode, the chord name of a chosen pattern, the pattern it puts at a
// bar, the chord it sets on every chord part track, the bars it fills from the
// melody, what it refuses, stepping, importing, the default library read once,
// and the preview of a copy on the chosen root.
#include "app/patterns/ChordSelectDlg.h"
#include "model/SongBuilder.h"
#include "accomp/ChordManager.h"
#include "accomp/PatternLibrary.h"
#include "commands/FrameCommands.h"
#include "model/TimeGrid.h"
#include "model/UndoManager.h"
#include "render/ScoreRefresh.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "views/ScrollViewCtrl.h"

#include "tests/app/DrumBrowserFixture.h"
#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/Utf8Texts.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using nvtest::U;

// The bars before the 3/4 ones.
constexpr int kCommonTimeBars = 4;

// A pattern of one C major chord; the mode is its chord kind.
midi::CChord BlockChord(const char* name, int mode, bool fixed = false) {
    // The root and start tick stay at the header's defaults, which the tests count on: a pattern
    // read back from a library has root 0 and start tick -1 until a copy is placed.
    midi::CChord chord;
    chord.strName = U(name);
    chord.header.nMode = static_cast<std::int8_t>(mode);
    // A fixed pattern ignores the chosen root: its copy keeps root 0 and it shows its own name
    // where another pattern gets a built one.
    chord.header.bFixed = fixed ? 1 : 0;
    for (const int key : {60, 64, 67}) {
        // The events are grouped by key, on 60, off 60, on 64 and so on, not sorted by their last
        // field, which is 0 for the note-ons and 96 for the note-offs.
        chord.ArrDatas.push_back({midi::PatternEvent::kNoteOn, static_cast<std::uint8_t>(key), 90, 0, 0, 0});
        chord.ArrDatas.push_back({midi::PatternEvent::kNoteOff, static_cast<std::uint8_t>(key), 0, 0, 0, 96});
    }
    return chord;
}

// Opens the mixed song and adds the part tracks before each test, then drives the browser through
// its controls by id. The setup leaves a chord part track current, the document unmodified and the
// texts in Chinese, and the tests start from that state. Results are read from the song, the
// engine's library and the undo list, so a test sees what a command did and not just what the
// window shows.
class ChordSelect : public nvtest::CScrollRowsTest {
protected:
    using Dlg = CChordSelectDlg;

    // Four bars of four quarters and six of three, so the song is 34 quarters long. Fill ranges
    // that run past bar 10 are expected to end there.
    static constexpr int kBars = 10;

    // Runs before the base class destroys its members, so a preview still sounding is stopped
    // while the frame exists. The check covers a frame that was not created or is already gone.
    ~ChordSelect() override {
        if (m_frame != nullptr)
            Frame().Accompaniment().Chords().Preview().StopPatternPreview();
    }

    void SetUp() override {
        Frame().show();
        // The language has to be chosen before the texts are applied, because the tests compare
        // captions literally.
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
        Frame().ApplyUiTexts();
        // The open command takes its path from the queued file answers, so the song must be
        // written and queued first.
        QueueMixedMeterSong();
        Frame().OnCommand(commands::kFileOpen);
        ShowOpenedSong();
        // Read after the opening, since the resolution belongs to the song just loaded; every tick
        // the tests compute is a multiple of it.
        m_ppq = Song().GetPPQ();
        // The flag picks the kind of part: true adds the drum track, false a chord track. Two
        // chord tracks are needed to tell commands for the current track from those that reach all
        // chord parts.
        m_drums = nvtest::AddAutoPartTrack(Frame(), true);
        m_chords = nvtest::AddAutoPartTrack(Frame(), false);
        m_moreChords = nvtest::AddAutoPartTrack(Frame(), false);
        // Track 0 carries the time signatures and a failed call would leave nothing usable, so a
        // part track must have an index above 0.
        ASSERT_GT(m_drums, 0);
        ASSERT_GT(m_chords, 0);
        ASSERT_GT(m_moreChords, 0);
        // A part track has a kind above 0; a plain track reports -1, which the refusal test checks
        // on track 1.
        ASSERT_GT(Song().GetTrack(m_chords)->Accompaniment().GetKind(), 0);
        ASSERT_GT(Song().GetTrack(m_moreChords)->Accompaniment().GetKind(), 0);
        Song().SetCurrentTrack(m_chords);
        // Clears the flag after the setup's own changes, so that a later IsModified tells about
        // the browser's command alone.
        Frame().Document().SetModified(false);
    }

    // Ten bars, the first four in 4/4 and the rest in 3/4, with a piano track
    // holding a note at the start of every bar.
    void QueueMixedMeterSong() {
        // The song is built apart from the frame's and written to disk, so the bars and tracks the
        // tests use have gone through the real file reading.
        CMusicScore song;
        CSongBuilder(song).NewSong();
        const int ppq = song.GetPPQ();
        // Four bars of four quarters: the 3/4 part starts 16 quarters in, at bar 5.
        const int waltzStart = kCommonTimeBars * 4 * ppq;
        // Both time signatures go on track 0, at tick 0 and at the start of bar 5. The browser's
        // meter list is expected to show them in this order.
        CSongBuilder(song).Track(0)->InsertEvent(0, nvtest::MetaEvent(0x58, "04021808"), 1);
        CSongBuilder(song).Track(0)->InsertEvent(waltzStart, nvtest::MetaEvent(0x58, "03021808"), 1);
        midi::CMidiTrack& piano = *CSongBuilder(song).Track(1);
        piano.AssignChannel(0);
        for (int bar = 0; bar < kBars; ++bar) {
            // The bar index counts from 0 and the bar length changes on the way: index 3 starts at
            // 12 quarters, index 6 at 16 + 2 * 3 = 22.
            const int tick = bar < kCommonTimeBars ? bar * 4 * ppq : waltzStart + (bar - kCommonTimeBars) * 3 * ppq;
            // The keys climb by a semitone per bar, 60 to 69, which gives the fill from the melody
            // a different note in each bar. With ten bars the remainder does not wrap.
            piano.InsertNote(tick, nvtest::NoteOnEvent(0, 60 + bar % 12, 90, ppq / 2));
        }
        const std::filesystem::path path = m_home.Folder() / "mixed.mid";
        midi::CMidiFileWriter writer(song);
        ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        m_files.Queue(QString::fromStdString(path.string()));
    }

    // Takes a bar counted from 1, while the grid counts from 0. BarTick(5) is 16 quarters and
    // BarTick(6) is 19, the first being the start of the 3/4 part.
    int BarTick(int bar) { return MeasureBeatStepToTick(Song().GetMeasureInfo(), bar - 1, 0, 0); }
    // A position in the undo list, compared as a difference from a value taken just before a
    // command, because the setup and earlier commands may have recorded steps of their own.
    int UndoSteps() { return Frame().Document().Undo().GetCurrent(); }
    // The engine's own list, not a copy: the browser lists it, and a test that clears it empties
    // what the browser works on.
    midi::ChordPatternList& Library() { return Frame().Accompaniment().Chords().Libraries().ChordLibrary; }
    // A reference to the track's live list, which edits and undo change. A test that needs the
    // earlier state has to copy it, as the section mode test does before each input.
    const std::vector<midi::CChord>& Patterns(int track) {
        return Song().GetTrack(track)->Accompaniment().GetChordPatterns();
    }
    // Reduces patterns to their headers, which can be compared as a whole; root, mode and start
    // tick are all in there.
    static std::vector<midi::PatternHeader> Headers(const std::vector<midi::CChord>& patterns) {
        std::vector<midi::PatternHeader> headers;
        for (const midi::CChord& pattern : patterns)
            headers.push_back(pattern.header);
        return headers;
    }
    std::vector<midi::PatternHeader> Headers(int track) { return Headers(Patterns(track)); }
    // The bars (1-based) where the track's patterns start.
    std::vector<int> PatternBars(int track) {
        // Keeps the order of the track's list, so comparing with {2, 3, 4} also checks that the
        // patterns are sorted by bar. TickToMeasure counts from 0, hence the + 1.
        std::vector<int> bars;
        for (const midi::CChord& pattern : Patterns(track))
            bars.push_back(Song().GetMeasureInfo().TickToMeasure(pattern.header.nStartTick) + 1);
        return bars;
    }

    // The browser by its command with the cursor at the bar and beat (1-based).
    Dlg& Browser(int bar = 1, int beat = 1) {
        // The cursor is set before the command, as the browser takes its bar and beat from it when
        // it opens.
        Global::Instance().Work().SetCursorTick(MeasureBeatStepToTick(Song().GetMeasureInfo(), bar - 1, beat - 1, 0));
        Frame().OnCommand(commands::kAccompChordSelect);
        auto* browser = dynamic_cast<Dlg*>(Frame().ToolWindows().Get(ToolWindowId::kChordSelect));
        // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
        EXPECT_NE(browser, nullptr);
        EXPECT_TRUE(browser->isVisible());
        return *browser;
    }
    static QString Text(const Dlg& browser, int id) { return Control<QLineEdit>(browser, id).text(); }
    static void Type(const Dlg& browser, int id, int value) {
        // setText emits textChanged but not textEdited, and it works on a hidden or disabled field
        // too. The section mode test relies on this for the bar field.
        Control<QLineEdit>(browser, id).setText(QString::number(value));
    }
    // Qt ignores click() on a disabled button, so a test must first bring the browser into a mode
    // that enables it, or call the handler directly.
    static void Click(const Dlg& browser, int id) { Control<QAbstractButton>(browser, id).click(); }
    static bool Checked(const Dlg& browser, int id) { return Control<QAbstractButton>(browser, id).isChecked(); }
    static void ChooseRow(const Dlg& browser, int row) {
        // Making an item current in code selects it but emits no itemClicked, so the signal is
        // sent by hand to run what a real click runs. That includes stopping a preview.
        auto& view = Control<QTreeWidget>(browser, Dlg::kList);
        view.setCurrentItem(view.topLevelItem(row));
        emit view.itemClicked(view.topLevelItem(row), 0);
    }
    // The library emptied and the patterns imported as the only ones.
    void ImportOnly(Dlg& browser, const midi::ChordPatternList& patterns) {
        // Goes through the browser's own import: the patterns are written to a file, the library
        // is cleared, and the file answers the import dialog. Clearing comes first because an
        // import appends to what is loaded.
        const std::filesystem::path path = m_home.Folder() / "test.crd";
        ASSERT_EQ(midi::WriteChordLibrary(path, patterns, false).value, 1);
        Click(browser, Dlg::kClearAll);
        m_files.Queue(QString::fromStdString(path.string()));
        Click(browser, Dlg::kImport);
        ASSERT_EQ(Library().size(), patterns.size());
    }
    void UseBarMode(Dlg& browser) {
        // Library rows, the bar field and smart mode are shown in this layout alone; it is
        // asserted because the steps that follow depend on it.
        Click(browser, Dlg::kBarMode);
        ASSERT_EQ(browser.LayoutMode(), 1);
    }
    // Puts the library pattern of the row on the root at the bar in bar mode.
    void Input(Dlg& browser, int row, int root, int bar) {
        // Needs smart mode off, as it disables the root and input buttons and the clicks would
        // then do nothing. The root counts semitones up from C, so 5 is F. The pattern lands on
        // the current track.
        UseBarMode(browser);
        ChooseRow(browser, row);
        Click(browser, Dlg::kFirstRoot + root);
        Type(browser, Dlg::kBarEdit, bar);
        Click(browser, Dlg::kInput);
    }
    QString StylesFile(const char* name) {
        return Frame().Services().Settings().StylesFolder() + QLatin1Char('/') + U(name);
    }

    int m_ppq = 0;
    // Track indexes, -1 until SetUp has added the tracks.
    int m_drums = -1;
    int m_chords = -1;
    int m_moreChords = -1;
};

TEST_F(ChordSelect, TheMenuItemShowsTheCursorsBarAndBeatAndTheLists) {
    // Bar 5 starts at 16 quarters, so this is quarter 18, the third and last beat of a 3/4 bar.
    // Counting in 4/4 would also give bar 5, beat 3, but the limits of the bar are the grid's.
    Global::Instance().Work().SetCursorTick(BarTick(5) + 2 * m_ppq);
    QAction* item = Frame().Commands().Action(commands::kAccompChordSelect);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // Triggers the menu action itself, so the link from the menu to the command is tested too; the
    // other tests send the command.
    item->trigger();
    auto* shown = dynamic_cast<Dlg*>(Frame().ToolWindows().Get(ToolWindowId::kChordSelect));
    ASSERT_NE(shown, nullptr);
    Dlg& browser = *shown;
    EXPECT_TRUE(browser.isVisible());
    EXPECT_TRUE(browser.IsShown());
    EXPECT_EQ(Text(browser, Dlg::kBarEdit), "5");
    EXPECT_EQ(Text(browser, Dlg::kBeatEdit), "3");
    EXPECT_EQ(browser.Bar(), 5);
    EXPECT_EQ(browser.Beat(), 3);
    EXPECT_EQ(Control<CSpinButton>(browser, Dlg::kBeatSpin).maximum(), Dlg::kMaxBeat);
    EXPECT_EQ(Control<CSpinButton>(browser, Dlg::kBarSpin).maximum(), Dlg::kMaxBar);
    EXPECT_EQ(browser.windowTitle(), U("和弦选择(C调标记)"));
    EXPECT_EQ(Control<QAbstractButton>(browser, Dlg::kInput).text(), U("输入和弦"));
    EXPECT_EQ(Control<QAbstractButton>(browser, Dlg::kFirstRoot + 5).text(), U("F(IV,vi)"));
    EXPECT_EQ(Control<QAbstractButton>(browser, Dlg::kSectionMode).text(), U("段落模式"));

    // "CHORD_FILE" is the shipped default library, read at the first show and
    // listed from row 0.
    EXPECT_FALSE(browser.LibraryPending());
    // A second reading of the same file, independent of the browser, gives the expected size and
    // rows.
    midi::ChordPatternList shipped;
    ASSERT_EQ(midi::ReadChordLibrary(StylesFile("DefChord.crd").toStdString(), shipped, false, false).value, 1);
    ASSERT_FALSE(shipped.empty());
    ASSERT_EQ(Library().size(), shipped.size());
    const QStringList rows = Rows(browser, Dlg::kList);
    ASSERT_EQ(rows.size(), static_cast<int>(shipped.size()));
    // The first and last rows stand for the whole list. They show that the numbering starts at 0
    // and runs to size - 1 without a gap or an extra row.
    for (const std::size_t i : {std::size_t{0}, shipped.size() - 1}) {
        const midi::PatternHeader& header = shipped[i].header;
        EXPECT_EQ(rows[static_cast<int>(i)], QStringLiteral("%1|%2|%3/%4|%5|%6")
                                                 .arg(i)
                                                 .arg(shipped[i].strName)
                                                 .arg(header.nBeatsPerBar)
                                                 .arg(header.nBeatUnit)
                                                 .arg(header.nTempo)
                                                 .arg(header.nBars));
    }
    // Column 4 is the fifth cell of the rows above, the one filled from nBars.
    EXPECT_EQ(Control<QTreeWidget>(browser, Dlg::kList).headerItem()->text(4), U("小节"));

    // The plain tracks only offer a melody; the song's two time signatures.
    EXPECT_EQ(browser.GetMelodyTracks(), std::vector<int>{1});
    EXPECT_TRUE(Control<QComboBox>(browser, Dlg::kMelodyBox).currentText().startsWith(QStringLiteral("1:")));
    EXPECT_EQ(browser.GetMeters(), (std::vector<std::pair<int, int>>{{4, 4}, {3, 4}}));
    auto& meters = Control<QComboBox>(browser, Dlg::kMeterBox);
    ASSERT_EQ(meters.count(), 2);
    EXPECT_EQ(meters.itemText(0), "4/4");
    EXPECT_EQ(meters.itemText(1), "3/4");
    EXPECT_EQ(meters.currentIndex(), 0);

    // The language changes while the browser is open, so the captions of a window that already
    // exists must follow. The root labels are the same in both languages.
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    Frame().ApplyUiTexts();
    EXPECT_EQ(browser.windowTitle(), "Select Chord(Key=C)");
    EXPECT_EQ(Control<QAbstractButton>(browser, Dlg::kFillNext).text(), "Instead Next");
    EXPECT_EQ(Control<QAbstractButton>(browser, Dlg::kFirstFilter + 4).text(), "String");
    EXPECT_EQ(Control<QTreeWidget>(browser, Dlg::kList).headerItem()->text(4), "M Count");
    EXPECT_EQ(Control<QAbstractButton>(browser, Dlg::kFirstRoot + 5).text(), U("F(IV,vi)"));

    // Closing hides the window without destroying it, which is why the reference can still be
    // asked.
    Click(browser, Dlg::kClose);
    EXPECT_FALSE(browser.isVisible());
    EXPECT_FALSE(browser.IsShown());
}

// The library files of the chosen time signature and part, numbered from 1.
TEST_F(ChordSelect, TheFileListFollowsTheMeterAndThePartFilter) {
    // The cases run on one browser, so meter and filter carry over from case to case and each step
    // shows the list being rebuilt after a change.
    Dlg& browser = Browser();
    UseBarMode(browser);
    auto& meters = Control<QComboBox>(browser, Dlg::kMeterBox);
    struct Case {
        int meterRow;
        int filter;  // the part filter's button, from "全部"
        QStringList files;
    } const cases[] = {
        {0, 0, {U("44拍贝司.crd"), U("44拍钢琴.crd")}},
        {0, 1, {U("44拍贝司.crd")}},
        {0, 2, {U("44拍钢琴.crd")}},
        {0, 3, {}},
        {1, 0, {U("34拍钢琴.crd")}},
        {1, 4, {}},
        {1, 2, {U("34拍钢琴.crd")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.meterRow << " " << c.filter);
        meters.setCurrentIndex(c.meterRow);
        // Button 0 lists all parts; 1 and 2 leave the bass and piano files, and 3 and 4 match no
        // file, which must give an empty list and not the previous one.
        Click(browser, Dlg::kFirstFilter + c.filter);
        EXPECT_EQ(browser.PartFilter(), c.filter);
        const QString meter = meters.itemText(c.meterRow);
        QStringList rows = Rows(browser, Dlg::kFileList);
        QStringList names;
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList cells = rows[i].split(QLatin1Char('|'));
            ASSERT_EQ(cells.size(), 3);
            // The numbers are checked in the order shown, before the names are sorted; the order
            // of the files themselves is not part of the test.
            EXPECT_EQ(cells[0], QString::number(i + 1));
            EXPECT_EQ(cells[1], meter);
            names << cells[2];
        }
        names.sort();
        EXPECT_EQ(names, c.files);
        // The browser's own file list must match the rows, because a double click on a row is
        // resolved to a path through it.
        ASSERT_EQ(browser.GetLibraryFiles().size(), static_cast<std::size_t>(c.files.size()));
    }
    // The last case leaves exactly one file, so item 0 exists. The number column is shaded and the
    // name column stays white.
    const QTreeWidgetItem& file = *Control<QTreeWidget>(browser, Dlg::kFileList).topLevelItem(0);
    EXPECT_EQ(file.background(0).color(), QColor(188, 199, 216));
    EXPECT_EQ(file.background(2).color(), QColor(Qt::white));
    EXPECT_EQ(Control<QTreeWidget>(browser, Dlg::kFileList).headerItem()->text(2), U("和弦文件名"));

    // Each show lists the first time signature's files again.
    browser.Show(0);
    browser.Show(1);
    EXPECT_EQ(meters.currentIndex(), 0);
    EXPECT_FALSE(Rows(browser, Dlg::kFileList).isEmpty());
    EXPECT_TRUE(Rows(browser, Dlg::kFileList).front().contains(QStringLiteral("4/4")));
}

TEST_F(ChordSelect, TheLayoutAndSmartModesShowAndEnableTheirControls) {
    Dlg& browser = Browser();
    // Qt counts a control as enabled or visible only if its parents are too, so these give what
    // the user gets, whichever widget the browser switches.
    const auto enabled = [&browser](int id) { return Control<QWidget>(browser, id).isEnabled(); };
    const auto visible = [&browser](int id) { return Control<QWidget>(browser, id).isVisible(); };
    struct Case {
        int layout;  // the radio button
        bool smart;
        int width;
        bool listShown, kindsEnabled, rootsEnabled, fillEnabled;
    } const cases[] = {
        {Dlg::kSectionMode, false, Dlg::kSectionModeWidth, false, true, true, false},
        {Dlg::kBarMode, false, Dlg::kBarModeWidth, true, false, true, false},
        {Dlg::kBarMode, true, Dlg::kBarModeWidth, true, false, false, true},
        {Dlg::kSectionMode, true, Dlg::kSectionModeWidth, false, true, true, false},
        {Dlg::kBarMode, true, Dlg::kBarModeWidth, true, false, false, true},
        {Dlg::kBarMode, false, Dlg::kBarModeWidth, true, false, true, false},
    };
    // The radio buttons' state is not touched before this point, so it checks the layout the
    // browser starts with.
    EXPECT_EQ(browser.LayoutMode(), 0) << "section mode at first";
    EXPECT_EQ(browser.width(), Dlg::kSectionModeWidth);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " " << c.smart);
        Click(browser, c.layout);
        // Smart mode is a toggle and survives from one case to the next, so it is clicked only
        // when it differs from the wanted state. In section mode its box is hidden, and the case
        // with smart on there shows that the section layout wins.
        if (c.layout == Dlg::kBarMode && Checked(browser, Dlg::kSmartMode) != c.smart)
            Click(browser, Dlg::kSmartMode);
        EXPECT_EQ(browser.LayoutMode(), c.layout == Dlg::kBarMode ? 1 : 0);
        EXPECT_EQ(browser.width(), c.width);
        EXPECT_EQ(visible(Dlg::kList), c.listShown);
        EXPECT_EQ(visible(Dlg::kFileList), c.listShown);
        EXPECT_EQ(visible(Dlg::kBarEdit), c.listShown);
        EXPECT_EQ(visible(Dlg::kSmartMode), c.listShown);
        EXPECT_EQ(visible(Dlg::kChordName), c.listShown);
        EXPECT_TRUE(visible(Dlg::kFirstRoot));
        EXPECT_TRUE(visible(Dlg::kInput));
        for (int i = 0; i < Dlg::kKindCount; ++i)
            EXPECT_EQ(enabled(Dlg::kFirstKind + i), c.kindsEnabled) << i;
        for (int i = 0; i < Dlg::kRootCount; ++i)
            EXPECT_EQ(enabled(Dlg::kFirstRoot + i), c.rootsEnabled) << i;
        EXPECT_EQ(enabled(Dlg::kInput), c.rootsEnabled);
        // The fill controls work in bar mode with smart mode on and in no other combination,
        // exactly where the root and input buttons are off.
        for (const int id : {Dlg::kFillNext, Dlg::kMelodyBox, Dlg::kAllBars, Dlg::kCountedBars, Dlg::kCountEdit})
            EXPECT_EQ(enabled(id), c.fillEnabled) << id;
    }
    // A new position keeps the layout.
    browser.SetPosition(BarTick(2));
    EXPECT_EQ(browser.LayoutMode(), 1);
    EXPECT_EQ(browser.width(), Dlg::kBarModeWidth);
}

// The chosen pattern's name on the chosen root and its chord kind; the library
// keeps the root it was read with.
TEST_F(ChordSelect, ChoosingAPatternNamesItsChordOnTheRootAndLeavesTheLibrary) {
    Dlg& browser = Browser();
    // Covers two roots on one pattern, a fixed pattern, a minor one and a mode without a button of
    // its own.
    ImportOnly(browser, {BlockChord("seventh", 1), BlockChord("Fixed Bb", 1, true), BlockChord("minor", 3),
                         BlockChord("custom", 6)});
    UseBarMode(browser);
    struct Case {
        int row, root;
        const char* name;  // null: not checked
        int kind;          // the pattern's mode; past "m9" every kind button is off
    } const cases[] = {
        {0, 5, "FMaj7", 1}, {0, 0, "CMaj7", 1}, {1, 5, "Fixed Bb", 1},
        {2, 9, "Am", 3},    {2, 7, "Gm", 3},    {3, 2, nullptr, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.root);
        // The row comes first and the root second, so the name has to be rebuilt when the root
        // changes alone. Row 0 with root 5 gives FMaj7, and root 0 turns it back into CMaj7.
        ChooseRow(browser, c.row);
        Click(browser, Dlg::kFirstRoot + c.root);
        EXPECT_EQ(browser.RootIndex(), c.root);
        if (c.name != nullptr) {
            EXPECT_EQ(browser.ChordName(), U(c.name));
            EXPECT_EQ(Control<QLabel>(browser, Dlg::kChordName).text(), U(c.name));
        }
        EXPECT_EQ(browser.ChordKind(), c.kind);
        // At most one kind button is down. For mode 6 no index in the loop matches, so all of them
        // must be up.
        for (int i = 0; i < Dlg::kKindCount; ++i)
            EXPECT_EQ(Checked(browser, Dlg::kFirstKind + i), i == c.kind) << i;
        const std::optional<midi::CChord> copy = browser.ChosenCopy();
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->header.nRoot, c.row == 1 ? 0 : c.root) << "a fixed pattern keeps its root";
    }
    // The roots were applied to copies. Were the library pattern itself moved, a second choice of
    // root would start from the wrong chord.
    for (const midi::CChord& pattern : Library())
        EXPECT_EQ(pattern.header.nRoot, 0) << "the library stays as read";
}

TEST_F(ChordSelect, InputInBarModePutsACopyOnTheRootAtTheBarAndOneUndoRestores) {
    Dlg& browser = Browser();
    ImportOnly(browser, {BlockChord("first", 1), BlockChord("second", 0)});
    // Taken after the import, so the differences below count the inputs and clears alone.
    const int steps = UndoSteps();
    // A beat other than 1, so the start tick check below proves that input goes by the bar and
    // ignores the beat.
    Type(browser, Dlg::kBeatEdit, 2);
    Input(browser, 0, 5, 3);
    ASSERT_EQ(PatternBars(m_chords), std::vector<int>{3});
    // A reference into the track's list, used only until the next input replaces that pattern.
    const midi::CChord& placed = Patterns(m_chords).front();
    EXPECT_EQ(placed.header.nStartTick, BarTick(3)) << "the bar's first tick whatever the beat";
    EXPECT_EQ(placed.header.nRoot, 5);
    EXPECT_EQ(placed.strName, U("first"));
    EXPECT_EQ(Library()[0].header.nRoot, 0);
    EXPECT_EQ(Library()[0].header.nStartTick, -1) << "the library's pattern is not placed";
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(Frame().Document().IsModified());
    // Pairs of tick and key from the rendered track. The check for F takes the key modulo 12,
    // since the octave does not matter: 60 moved up by 5 is 65, and 65 % 12 is 5.
    const std::vector<std::pair<int, int>> notes = nvtest::NoteOns(*Song().GetTrack(m_chords));
    ASSERT_FALSE(notes.empty()) << "the track is rendered from its patterns";
    EXPECT_EQ(notes.front().first, BarTick(3));
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const auto& note) { return note.second % 12 == 5; }))
        << "F sounds";
    EXPECT_TRUE(Patterns(m_moreChords).empty()) << "only the current track";

    // Same bar, other row and root: removing the old pattern and placing the new one must make one
    // undo step, not two.
    Input(browser, 1, 7, 3);
    EXPECT_EQ(PatternBars(m_chords), std::vector<int>{3}) << "the pattern at the bar is replaced";
    EXPECT_EQ(Patterns(m_chords).front().strName, U("second"));
    EXPECT_EQ(Patterns(m_chords).front().header.nRoot, 7);
    EXPECT_EQ(UndoSteps(), steps + 2);

    // Clearing another bar changes nothing; the bar's pattern goes.
    Type(browser, Dlg::kBarEdit, 4);
    Click(browser, Dlg::kClear);
    EXPECT_EQ(UndoSteps(), steps + 2);
    Type(browser, Dlg::kBarEdit, 3);
    Click(browser, Dlg::kClear);
    EXPECT_TRUE(Patterns(m_chords).empty());
    EXPECT_EQ(UndoSteps(), steps + 3);

    // The undos go back through the clear, the second input and the first. Had the clear at the
    // empty bar 4 recorded a step, the first undo would not bring the pattern back.
    Frame().OnCommand(commands::kEditUndo);
    ASSERT_EQ(Patterns(m_chords).size(), 1U);
    EXPECT_EQ(Patterns(m_chords).front().strName, U("second"));
    Frame().OnCommand(commands::kEditUndo);
    ASSERT_EQ(Patterns(m_chords).size(), 1U);
    EXPECT_EQ(Patterns(m_chords).front().strName, U("first"));
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_TRUE(Patterns(m_chords).empty());
    // The notes are made from the patterns, so undo must render the track again and leave it
    // empty.
    EXPECT_TRUE(nvtest::NoteOns(*Song().GetTrack(m_chords)).empty());
    EXPECT_TRUE(m_boxes.Shown().empty());

    // Without a chosen pattern nothing is recorded.
    Control<QTreeWidget>(browser, Dlg::kList).clearSelection();
    const int before = UndoSteps();
    Click(browser, Dlg::kInput);
    EXPECT_EQ(UndoSteps(), before);
}

// Section mode: the root and chord kind on the pattern that starts at the bar
// of every chord part track, as one undo step; C to #F move up, G to B down.
TEST_F(ChordSelect, SectionModeSetsTheChordOnEveryChordPartTrackAtTheBar) {
    Dlg& browser = Browser();
    ImportOnly(browser, {BlockChord("block", 0)});
    // One chord track gets a pattern at bar 3, the other at bars 2 and 3. The extra one shows that
    // bars other than the chosen one are left alone, and the last pattern of both tracks is the
    // one at bar 3.
    Input(browser, 0, 0, 3);
    Song().SetCurrentTrack(m_moreChords);
    Input(browser, 0, 0, 2);
    Input(browser, 0, 0, 3);
    Song().SetCurrentTrack(m_chords);
    Click(browser, Dlg::kSectionMode);
    Frame().Document().SetModified(false);

    // Buttons 0 to 6 give their own number as the root, and 7 to 11 give it minus 12: G is 7 - 12
    // = -5, B is 11 - 12 = -1.
    struct Case {
        int rootButton, kindButton;
        int root;
    } const cases[] = {
        {7, 4, -5}, {0, 0, 0}, {6, 5, 6}, {11, 3, -1}, {9, 1, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rootButton << " " << c.kindButton);
        // A copy, because the reference from Patterns would show the changed track by the time it
        // is compared.
        const std::vector<midi::CChord> before = Patterns(m_moreChords);
        Click(browser, Dlg::kFirstRoot + c.rootButton);
        Click(browser, Dlg::kFirstKind + c.kindButton);
        // The bar field is hidden in section mode but still decides which bar is changed.
        Type(browser, Dlg::kBarEdit, 3);
        const int steps = UndoSteps();
        Click(browser, Dlg::kInput);
        EXPECT_EQ(UndoSteps(), steps + 1);
        EXPECT_TRUE(Frame().Document().IsModified());
        for (const int track : {m_chords, m_moreChords}) {
            const midi::CChord& atBar = Patterns(track).back();
            // Measures count from 0 here, so 2 is bar 3.
            ASSERT_EQ(Song().GetMeasureInfo().TickToMeasure(atBar.header.nStartTick), 2);
            EXPECT_EQ(atBar.header.nRoot, c.root) << track;
            EXPECT_EQ(atBar.nChordKind, c.kindButton) << track;
        }
        EXPECT_EQ(Patterns(m_moreChords).front().header, before.front().header) << "bar 2's pattern is left";
        // The chord is set on the patterns in the tracks; the library pattern they were copied
        // from keeps its root and mode.
        EXPECT_TRUE(Library().front().header.nRoot == 0 && Library().front().header.nMode == 0);

        Frame().OnCommand(commands::kEditUndo);
        EXPECT_EQ(Headers(m_moreChords), Headers(before)) << "one undo restores every track";
        EXPECT_EQ(Patterns(m_chords).back().header.nRoot, 0);
        // Resets the flag after the undo, so the next case, and the refused input after the loop,
        // see only their own change.
        Frame().Document().SetModified(false);
    }

    // A bar where no chord part track has a pattern records nothing.
    Type(browser, Dlg::kBarEdit, 6);
    const int steps = UndoSteps();
    Click(browser, Dlg::kInput);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_FALSE(Frame().Document().IsModified());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The drum track, a plain track and no track refuse every command that
// changes the song; with no track the box asks for a chord track.
TEST_F(ChordSelect, OnlyAChordPartTrackIsChanged) {
    Dlg& browser = Browser();
    ImportOnly(browser, {BlockChord("block", 0)});
    // The pattern at bar 2 is the witness: a command that fell back to a chord track in place of
    // the current one would replace or clear it.
    Input(browser, 0, 0, 2);
    Frame().Document().SetModified(false);
    Control<QAbstractButton>(browser, Dlg::kSmartMode).click();
    const QString noTrack = U("请选中要编辑的和弦伴奏音轨后再操作！");
    struct Case {
        const char* name;
        int current;  // -1: none
        bool asked;
    } const cases[] = {
        {"the drum track", m_drums, false},
        {"a plain track", 1, false},
        {"no track", -1, true},
    };
    // Three tracks, two layouts and three commands make 18 runs. They all share one song, which is
    // possible because none of them may change it.
    for (const Case& c : cases) {
        for (const int layout : {Dlg::kBarMode, Dlg::kSectionMode}) {
            for (const int button : {Dlg::kInput, Dlg::kFillNext, Dlg::kClear}) {
                SCOPED_TRACE(testing::Message() << c.name << " " << layout << " " << button);
                Click(browser, layout);
                if (c.current < 0)
                    Song().ClearCurrentTrack();
                else
                    Song().SetCurrentTrack(c.current);
                // A chosen pattern and a bar that has one rule out the other reasons for doing
                // nothing, so the refusal can come only from the current track.
                ChooseRow(browser, 0);
                Type(browser, Dlg::kBarEdit, 2);
                const int steps = UndoSteps();
                // The boxes add up over the runs, so the count before the call is needed to see
                // whether this one asked.
                const std::size_t boxes = m_boxes.Shown().size();
                // The button's handler, whether or not the mode enables it.
                if (button == Dlg::kInput)
                    browser.OnInput();
                else if (button == Dlg::kFillNext)
                    browser.OnFillNext();
                else
                    browser.OnClear();
                EXPECT_EQ(UndoSteps(), steps);
                EXPECT_FALSE(Frame().Document().IsModified());
                // Checked after each run, so a command that went to the wrong track shows up at
                // the run that caused it.
                EXPECT_EQ(PatternBars(m_chords), std::vector<int>{2});
                EXPECT_TRUE(Song().GetTrack(m_drums)->Accompaniment().GetDrumPatterns().empty());
                EXPECT_EQ(Song().GetTrack(1)->Accompaniment().GetKind(), -1);
                // Fatal, because the text and caption are read from the last box, which must be
                // the one just shown.
                ASSERT_EQ(m_boxes.Shown().size(), boxes + (c.asked ? 1 : 0));
                if (c.asked) {
                    EXPECT_EQ(m_boxes.Shown().back().text, noTrack);
                    EXPECT_TRUE(m_boxes.Shown().back().caption.isEmpty());
                }
            }
        }
    }
}

// Smart mode fills the current chord track from the bar, bar by bar, with the
// chosen pattern on the chord the melody suggests: one undo step; without a
// chosen pattern the box says so and nothing changes.
TEST_F(ChordSelect, InsteadNextFillsTheChordTrackFromTheMelody) {
    Dlg& browser = Browser();
    ImportOnly(browser, {BlockChord("major", 0), BlockChord("minor", 3)});
    UseBarMode(browser);
    Click(browser, Dlg::kSmartMode);
    ASSERT_TRUE(Control<QWidget>(browser, Dlg::kFillNext).isEnabled());

    // Smart mode is on and the bar is valid, so the missing pattern is the only thing to object
    // to.
    Control<QTreeWidget>(browser, Dlg::kList).clearSelection();
    int steps = UndoSteps();
    Click(browser, Dlg::kFillNext);
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_EQ(m_boxes.Shown().back().text, U("没有正确选择和弦,请重新选择!"));
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_FALSE(Frame().Document().IsModified());
    EXPECT_TRUE(Patterns(m_chords).empty());

    // Three bars from 2 end at 4. Nine bars from 8 would reach 16 and are cut at the song's last
    // bar, 10. With all bars chosen the count of 1 is ignored and the fill runs from 6 to 10.
    struct Case {
        int mode;  // the radio button
        int from, count;
        std::vector<int> bars;
    } const cases[] = {
        {Dlg::kCountedBars, 2, 3, {2, 3, 4}},
        {Dlg::kCountedBars, 8, 9, {8, 9, 10}},
        {Dlg::kAllBars, 6, 1, {6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ChooseRow(browser, 0);
        Click(browser, c.mode);
        EXPECT_EQ(browser.RangeMode(), c.mode == Dlg::kAllBars ? 0 : 1);
        Type(browser, Dlg::kBarEdit, c.from);
        Type(browser, Dlg::kCountEdit, c.count);
        steps = UndoSteps();
        Click(browser, Dlg::kFillNext);
        EXPECT_EQ(PatternBars(m_chords), c.bars);
        EXPECT_EQ(UndoSteps(), steps + 1);
        EXPECT_TRUE(Frame().Document().IsModified());
        // The last pattern in the list is the one at the end of the range: bar 4 in the first
        // case, bar 10 in the others.
        EXPECT_EQ(Patterns(m_chords).back().header.nDegree, 1) << "the range's last bar takes the tonic";
        // The undo empties the track again, so the bars compared in the next case come from its
        // own fill.
        Frame().OnCommand(commands::kEditUndo);
        EXPECT_TRUE(Patterns(m_chords).empty());
    }
    // Still the one box from the fill without a pattern; the three real fills showed none.
    EXPECT_EQ(m_boxes.Shown().size(), 1U);
}

TEST_F(ChordSelect, StepsSpinsAndTheCursorMoveTheFields) {
    // Starts on beat 3 so that the steps are seen to go back to beat 1. The way from bar 4 to 6
    // crosses the meter change, and the cursor goes from 12 to 16 and then to 19 quarters.
    Dlg& browser = Browser(4, 3);
    const auto cursor = [] { return Global::Instance().Work().CursorTick(); };
    struct Case {
        int button;
        int bar;
    } const steps[] = {{Dlg::kNext, 5}, {Dlg::kNext, 6}, {Dlg::kPrevious, 5}, {Dlg::kPrevious, 4}};
    for (const Case& c : steps) {
        Click(browser, c.button);
        EXPECT_EQ(browser.Bar(), c.bar);
        EXPECT_EQ(browser.Beat(), 1);
        EXPECT_EQ(Text(browser, Dlg::kBarEdit), QString::number(c.bar));
        EXPECT_EQ(cursor(), BarTick(c.bar));
    }
    // The spins change one field and keep the other. From bar 4 the beat goes to 2, at quarter 13;
    // two bars on, the beat is still 2, at 19 + 1 = 20.
    Control<CSpinButton>(browser, Dlg::kBeatSpin).stepBy(1);
    EXPECT_EQ(browser.Beat(), 2);
    EXPECT_EQ(cursor(), BarTick(4) + m_ppq);
    Control<CSpinButton>(browser, Dlg::kBarSpin).stepBy(2);
    EXPECT_EQ(browser.Bar(), 6);
    EXPECT_EQ(cursor(), BarTick(6) + m_ppq);
    // The count starts at 1, so two steps give 3.
    Control<CSpinButton>(browser, Dlg::kCountSpin).stepBy(2);
    EXPECT_EQ(browser.BarCount(), 3);
    EXPECT_EQ(Text(browser, Dlg::kCountEdit), "3");

    // The engine keeps the shown browser at the cursor.
    Global::Instance().Work().SetCursorTick(BarTick(9) + 2 * m_ppq);
    EXPECT_EQ(Frame().Accompaniment().Chords().Cursor().SyncSelectDialogs(), 1);
    EXPECT_EQ(browser.Bar(), 9);
    EXPECT_EQ(browser.Beat(), 3);
    EXPECT_EQ(Text(browser, Dlg::kBeatEdit), "3");
}

// A right click in the score with a chord part track current opens the
// browser at the bar clicked, where the cursor goes; with the drum track
// current the drum browser takes its place.
TEST_F(ChordSelect, ARightClickInTheScoreOpensTheBrowserOfTheCurrentPartTrack) {
    // The rows must be laid out first, since the click point is computed from the metrics of the
    // track's row.
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 0));
    const auto rightClick = [this](int track) {
        // The same conversion and offset as the view's time axis, so the click falls on the start
        // of bar 3 at any zoom.
        const int x = TickToX(Song().GetMeasureInfo(), BarTick(3), GridRounding::kNearest, nullptr,
                              CScrollViewCtrl::kTimeAxisOffset, Context().XScale());
        const midi::ScrollRowMetrics& row = Song().GetTrack(track)->Settings().GetScrollRowMetrics();
        // Half a margin above the numbered line, a point that belongs to this track's row.
        const QPoint at(x, row.numberedY - row.numberedMargin / 2);
        // A press and a release make up the click. The release carries no held buttons, as Qt
        // reports it. sendEvent returns after the handling, so the results can be checked at once.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), m_rows->mapToGlobal(QPointF(at)), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_rows, &event);
        }
    };
    // Bar 6, beat 2: away from the clicked bar in both fields, so bar 3, beat 1 can come only from
    // the click.
    Global::Instance().Work().SetCursorTick(BarTick(6) + m_ppq);
    rightClick(m_chords);
    auto* browser = dynamic_cast<Dlg*>(Frame().ToolWindows().Get(ToolWindowId::kChordSelect));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->IsShown());
    EXPECT_EQ(Global::Instance().Work().CursorTick(), BarTick(3));
    EXPECT_EQ(browser->Bar(), 3);
    EXPECT_EQ(browser->Beat(), 1);

    // The current track and the clicked row change together. The chord browser is hidden, not
    // destroyed, so its pointer can still be asked.
    Song().SetCurrentTrack(m_drums);
    rightClick(m_drums);
    EXPECT_FALSE(browser->isVisible());
    const CToolWindow* drums = Frame().ToolWindows().Get(ToolWindowId::kDrumSelect);
    ASSERT_NE(drums, nullptr);
    EXPECT_TRUE(drums->isVisible());
}

TEST_F(ChordSelect, ImportAppendsAndALibraryFileReplacesWithAutoClear) {
    Dlg& browser = Browser();
    UseBarMode(browser);
    const QString piano = StylesFile("44拍钢琴.crd");
    midi::ChordPatternList file;
    // The file is read apart from the browser to know how many patterns one import must add.
    ASSERT_EQ(midi::ReadChordLibrary(piano.toStdString(), file, false, false).value, 1);
    ASSERT_FALSE(file.empty());

    // The first show has loaded the default library, which would otherwise be part of the sizes
    // below.
    Click(browser, Dlg::kClearAll);
    EXPECT_TRUE(Library().empty());
    EXPECT_TRUE(Rows(browser, Dlg::kList).isEmpty());
    for (int time = 1; time <= 2; ++time) {
        // One queued answer serves one dialog, so it is queued again for the second import. The
        // last import below has no answer left and counts as cancelled.
        m_files.Queue(piano);
        Click(browser, Dlg::kImport);
        EXPECT_EQ(Library().size(), file.size() * static_cast<std::size_t>(time));
        EXPECT_TRUE(m_files.LastFilter().startsWith(QLatin1String("Chord Files (*.crd)")));
        EXPECT_EQ(m_files.LastFolder(), Frame().Services().Settings().StylesFolder());
    }
    EXPECT_EQ(Rows(browser, Dlg::kList).size(), static_cast<int>(2 * file.size())) << "imported twice, listed twice";
    EXPECT_EQ(Frame().Services().Settings().User().chordFile, piano);
    Click(browser, Dlg::kImport);
    EXPECT_EQ(Library().size(), 2 * file.size()) << "a cancelled import changes nothing";

    // In 4/4 the piano filter leaves a single file, the one imported above, so its size is the
    // expected one.
    Click(browser, Dlg::kFirstFilter + 2);
    auto& files = Control<QTreeWidget>(browser, Dlg::kFileList);
    ASSERT_EQ(files.topLevelItemCount(), 1);
    // The order matters. The library holds the file twice at the start: loading with auto clear
    // brings it down to one copy, and loading without it appends a second.
    struct Case {
        int autoClear;
        std::size_t count;
    } const cases[] = {{1, file.size()}, {0, 2 * file.size()}};
    for (const Case& c : cases) {
        // Emptied first, so that the path found afterwards was written by this load and not by the
        // import or the case before.
        Frame().Services().Settings().User().chordFile.clear();
        if (Checked(browser, Dlg::kAutoClear) != (c.autoClear != 0))
            Click(browser, Dlg::kAutoClear);
        emit files.itemDoubleClicked(files.topLevelItem(0), 2);
        EXPECT_EQ(Library().size(), c.count) << c.autoClear;
        EXPECT_EQ(Frame().Services().Settings().User().chordFile, browser.GetLibraryFiles()[0].path);
        EXPECT_EQ(Library().front().strName, file.front().strName);
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(ChordSelect, TheDefaultLibraryIsReadOnceEvenWhenItIsMissing) {
    QString& chordFile = Frame().Services().Settings().User().chordFile;
    const QString later = QString::fromStdString((m_home.Folder() / "later.crd").string());
    // The path must be set before the browser is first shown, because that is when the library is
    // read. The file does not exist yet.
    chordFile = later;
    Library().clear();
    Dlg& browser = Browser();
    // No longer pending although the reading failed: the attempt counts, not its success.
    EXPECT_FALSE(browser.LibraryPending());
    EXPECT_TRUE(Library().empty());
    EXPECT_TRUE(m_boxes.Shown().empty()) << "the missing file is not reported";

    // The file now exists and could be read, so a library that stays empty through two more shows
    // proves there was no second attempt.
    ASSERT_TRUE(std::filesystem::copy_file(StylesFile("44拍钢琴.crd").toStdString(), later.toStdString()));
    for (int time = 0; time < 2; ++time) {
        browser.Show(0);
        browser.Show(1);
        EXPECT_TRUE(browser.isVisible());
        EXPECT_TRUE(Library().empty()) << "not read again";
    }
}

TEST_F(ChordSelect, PlayAndADoubleClickPreviewACopyOnTheChosenRoot) {
    Dlg& browser = Browser();
    ImportOnly(browser, {BlockChord("block", 0)});
    UseBarMode(browser);
    ChooseRow(browser, 0);
    Click(browser, Dlg::kFirstRoot + 2);
    // A short message holds the status in its low byte, then key and velocity: 0x643D9F is status
    // 0x9F, key 0x3D, velocity 0x64. A note-on with velocity 0 ends a note in MIDI, so it is not
    // counted as heard.
    const auto heardKeys = [this] {
        std::vector<int> keys;
        for (const std::uint32_t m : m_log->ShortMessages()) {
            if ((m & 0xFF) == 0x90 + midi::CPatternPreview::kChordChannel && ((m >> 16) & 0xFF) > 0)
                keys.push_back(static_cast<int>((m >> 8) & 0xFF));
        }
        return keys;
    };
    struct Case {
        const char* name;
        std::function<void()> start;
    } const cases[] = {
        {"play", [&browser] { Click(browser, Dlg::kPlay); }},
        {"double click",
         [&browser] {
             auto& list = Control<QTreeWidget>(browser, Dlg::kList);
             emit list.itemDoubleClicked(list.topLevelItem(0), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the start, or the keys of the previous case would satisfy the wait at
        // once.
        m_log->Clear();
        c.start();
        // The preview plays on its own time, so the test waits until the three keys of the chord
        // have been sent.
        EXPECT_TRUE(nvtest::WaitFor([&heardKeys] { return heardKeys().size() >= 3; }));
        std::vector<int> keys = heardKeys();
        // More notes may arrive while waiting, so just the first three are kept; std::min stops
        // resize from padding a shorter list with zeros. Sorting drops the order within the chord.
        keys.resize(std::min<std::size_t>(keys.size(), 3));
        std::sort(keys.begin(), keys.end());
        // Root 2 adds two semitones to 60, 64 and 67.
        EXPECT_EQ(keys, (std::vector<int>{62, 66, 69})) << "the C chord moved up to D";
        auto& list = Control<QTreeWidget>(browser, Dlg::kList);
        // Asked right after the signal, without a wait, so the stop must be complete when the
        // click handler returns. It also leaves the next case a silent start.
        emit list.itemClicked(list.topLevelItem(0), 0);
        EXPECT_FALSE(Frame().Accompaniment().Chords().Preview().IsPreviewPlaying()) << "a click stops the preview";
    }
    EXPECT_EQ(Library().front().header.nRoot, 0);
}

} // namespace
