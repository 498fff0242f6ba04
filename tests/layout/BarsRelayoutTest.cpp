// The page layout after an edit of some bars of a long song: it breaks lines,
// builds rows and makes pages only where the edit reaches, and gives the
// layout a whole layout of the edited song gives, also after undo and redo.

#include "layout/PagesManager.h"
#include "layout/SongPages.h"
#include "model/EventList.h"
#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "model/SongEdit.h"
#include "model/UndoManager.h"

#include "tests/support/LaidOutSong.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kTracks = 4;
constexpr int kBars = 440;
constexpr int kEditedTrack = 1;
// Numbered rows above staff rows: tall lines, several to a page.
constexpr int kBothNotations = 2;

// What a layout is, as text a failure shows: its lines, every track row's
// metrics and every page with its systems and where they stand.
std::vector<std::string> Picture(CPagesManager& engine) {
    std::vector<std::string> picture;
    for (const LineEntry& line : engine.GetLines())
        picture.push_back("line " + std::to_string(line.nFirstBar) + "+" + std::to_string(line.nBarCount));
    for (const LineRows& line : engine.GetLineRows()) {
        for (const CMonoRow& row : line.rows) {
            std::string text = "row " + std::to_string(line.lineIndex) + "/" + std::to_string(row.GetVisibleIndex()) +
                               " blank " + std::to_string(row.HasBlankBars());
            for (const CRgnSelCtrl* part : {static_cast<const CRgnSelCtrl*>(&row.GetNumberedRow()),
                                            static_cast<const CRgnSelCtrl*>(&row.GetStaffRow())}) {
                text += " [" + std::to_string(part->GetLineIndex()) + " " + std::to_string(part->GetBaseHeight()) +
                        " " + std::to_string(part->GetBaseLineMargin()) + " " +
                        std::to_string(part->GetExtraHeight()) + " " + std::to_string(part->GetDisplayMode()) + "]";
            }
            picture.push_back(text);
        }
    }
    for (CSinglePage& page : engine.GetPages()) {
        picture.push_back("page gap " + std::to_string(page.GetGapAdjust()));
        for (CMultiRow& system : page.GetSystems()) {
            const platform::Rect rect = system.GetPageRect();
            std::string text = "system line " + std::to_string(system.GetLineIndex()) + " bars " +
                               std::to_string(system.CRgnSelCtrl::GetFirstBar()) + "+" +
                               std::to_string(system.CRgnSelCtrl::GetBarCount()) + " at " +
                               std::to_string(rect.top) + ".." + std::to_string(rect.bottom) + " rows";
            for (int r = 0; r < system.GetTrackRowCount(); ++r) {
                CMonoRow& row = system.GetTrackRow(r);
                text += " " + std::to_string(row.GetVisibleIndex()) + "@" +
                        std::to_string(row.GetNumberedRow().GetPageRect().top) + "/" +
                        std::to_string(row.GetStaffRow().GetPageRect().top);
            }
            picture.push_back(text);
        }
    }
    return picture;
}

// What the layout record holds: the line table and the stored systems.
std::vector<std::string> RecordPicture(CMusicScore& song) {
    const CPagesUndo& record = SongPages(song).GetPagesUndo();
    std::vector<std::string> picture;
    for (const LineEntry& line : record.GetLines())
        picture.push_back("line " + std::to_string(line.nFirstBar) + "+" + std::to_string(line.nBarCount));
    for (const StoredPage& page : record.GetStoredSystems()) {
        picture.push_back("page");
        for (const SystemLayoutEntry& system : *page)
            picture.push_back("system " + std::to_string(system.nFirstBar) + "+" + std::to_string(system.nBarCount) +
                              " rows " + std::to_string(system.rows.size()));
    }
    return picture;
}

// Two pictures alike; a failure shows where they part.
void ExpectSamePicture(const std::vector<std::string>& made, const std::vector<std::string>& whole) {
    const auto parted = std::mismatch(made.begin(), made.end(), whole.begin(), whole.end());
    if (parted.first != made.end() || parted.second != whole.end()) {
        ADD_FAILURE() << "parted at item " << (parted.first - made.begin()) << ": \""
                      << (parted.first != made.end() ? *parted.first : "(end)") << "\" against \""
                      << (parted.second != whole.end() ? *parted.second : "(end)") << "\"";
    }
}

// One edit of the edited track, and the bars it reaches.
struct EditCase {
    const char* what;
    std::function<void(midi::CMidiTrack&, const CMeasureInfo&)> edit;
    int firstBar;
    int lastBar;
};

int BarTick(const CMeasureInfo& grid, int bar) { return grid.GetMeasure(bar).nTicks; }

// A note of the length put into the bar, as long after its start.
std::function<void(midi::CMidiTrack&, const CMeasureInfo&)> InsertNote(int bar, int key, int length) {
    return [=](midi::CMidiTrack& track, const CMeasureInfo& grid) {
        const int tick = BarTick(grid, bar) + length;
        track.InsertNote(tick, nvtest::NoteOnEvent(0, key, 90, length));
    };
}

// Sixteen notes of the step fill the bar's first beats and widen it, so that
// the lines after it break anew.
std::function<void(midi::CMidiTrack&, const CMeasureInfo&)> CrowdBar(int bar, int step) {
    return [=](midi::CMidiTrack& track, const CMeasureInfo& grid) {
        for (int n = 0; n < 16; ++n)
            track.InsertNote(BarTick(grid, bar) + n * step, nvtest::NoteOnEvent(0, 60 + n, 90, step));
    };
}

// The index of the first note on in the bar.
int FirstNoteIn(const midi::CMidiTrack& track, const CMeasureInfo& grid, int bar) {
    const midi::EventList& events = track.GetEvents();
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        const int tick = events[static_cast<std::size_t>(i)].GetTick();
        if (midi::NoteOnOf(events[static_cast<std::size_t>(i)]) != nullptr && tick >= BarTick(grid, bar) &&
            tick < BarTick(grid, bar + 1))
            return i;
    }
    return -1;
}

// The song's edits recorded as the document records them: the views follow
// the edit (the edited track analysed again, the bars' layout made anew), then
// the step is kept with the layout it shows.
class CRelayingRecorder final : public CEditRecorder {
public:
    explicit CRelayingRecorder(std::function<void()> follow) : m_follow(std::move(follow)) {}
    void RecordEdit(CMusicScore& song, const QString& what, const SongEditScope&) override {
        m_follow();
        undo.AddStep(song, what);
    }

    CUndoManager undo;

private:
    std::function<void()> m_follow;
};

class BarsRelayout : public ::testing::Test {
protected:
    void SetUp() override {
        song.SetCurrentTrack(kEditedTrack);
        recorder.undo.AddStep(song, QString());
    }

    // The edited track analysed again and its widths raised, as the score
    // refresh does after an edit of one track.
    void Analyse() {
        CMeasureAnalyzer(song).AnalyzeTrack(kEditedTrack);
        song.DerivedMeasureInfo().UpdateMinWidths();
        song.DerivedMeasureInfo().UpdatePositions();
    }

    // The layout after the edit against a whole layout of the song as it is
    // now, by a second engine on the same hosts; the record as each leaves it.
    void ExpectSameAsWholeLayout() {
        const std::vector<std::string> kept = Picture(engine);
        const std::vector<std::string> keptRecord = RecordPicture(song);
        CPagesManager whole;
        laidOut.Attach(whole);
        whole.Relayout();
        ExpectSamePicture(kept, Picture(whole));
        ExpectSamePicture(keptRecord, RecordPicture(song));
        EXPECT_GT(whole.LastWork().pagesMade, 10);
    }

    // What tells lines and pages apart: their bars, and the bars and rows of
    // a page's systems.
    std::vector<std::string> LineKeys() const {
        std::vector<std::string> keys;
        for (const LineEntry& line : engine.GetLines())
            keys.push_back(std::to_string(line.nFirstBar) + "+" + std::to_string(line.nBarCount));
        return keys;
    }
    std::vector<std::string> PageKeys() const {
        std::vector<std::string> keys;
        for (const CSinglePage& page : engine.GetPages()) {
            std::string key;
            for (const CMultiRow& system : page.GetSystems())
                key += std::to_string(system.CRgnSelCtrl::GetFirstBar()) + "+" +
                       std::to_string(system.CRgnSelCtrl::GetBarCount()) + ":" +
                       std::to_string(system.GetTrackRow(0).GetVisibleIndex()) + "-" +
                       std::to_string(system.GetTrackRowCount()) + " ";
            keys.push_back(key);
        }
        return keys;
    }
    // How many of the keys now were not there before.
    static int NewKeys(std::vector<std::string> before, std::vector<std::string> now) {
        std::sort(before.begin(), before.end());
        std::sort(now.begin(), now.end());
        std::vector<std::string> added;
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(added));
        return static_cast<int>(added.size());
    }
    // The edit made and recorded, the views following it.
    void Edit(const EditCase& c) {
        firstBar = c.firstBar;
        lastBar = c.lastBar;
        CSongEdit edit(song, recorder);
        c.edit(*edit.Track(kEditedTrack), song.GetMeasureInfo());
        edit.Commit();
    }
    // The edit undone or redone, the views following the step.
    void Step(bool redo, const EditCase& c) {
        redo ? recorder.undo.Redo(song, 1) : recorder.undo.Undo(song, 1);
        Analyse();
        engine.RelayoutBars(c.firstBar, c.lastBar);
    }
    int ThirtySecond() const { return song.GetPPQ() / 8; }
    void Remember() {
        m_lineKeys = LineKeys();
        m_pageKeys = PageKeys();
    }

    // The lines broken and the pages made anew were those the change made
    // different, and the few around them: the line before the edited one,
    // which ended where it began, and the one the lines met the old ones
    // again; the page before the first remade line's, which ended where that
    // line did not fit, and the pages the remade lines lie on. Every remade
    // line's rows were built with it.
    void ExpectOnlyWhatChanged(const char* when) {
        SCOPED_TRACE(when);
        const LayoutWork& work = engine.LastWork();
        EXPECT_GE(work.linesBroken, 1);
        EXPECT_LE(work.linesBroken, NewKeys(m_lineKeys, LineKeys()) + 2);
        EXPECT_EQ(work.trackRowsBuilt, work.linesBroken * kTracks);
        EXPECT_GE(work.pagesMade, 1);
        EXPECT_LE(work.pagesMade, NewKeys(m_pageKeys, PageKeys()) + 3);
    }

    nvtest::CLaidOutSong laidOut{kTracks, kBars, kBothNotations};
    CMusicScore& song = laidOut.Song();
    CPagesManager& engine = laidOut.engine;
    int firstBar = 0;
    int lastBar = 0;
    std::vector<std::string> m_lineKeys;
    std::vector<std::string> m_pageKeys;
    // The frame stores the layout shown as it records a step.
    CRelayingRecorder recorder{[this] {
        Analyse();
        engine.RelayoutBars(firstBar, lastBar);
        engine.StoreLayoutForStep();
    }};
};

TEST_F(BarsRelayout, EditUndoAndRedoLayOutOnlyWhatTheyReachAndMatchAWholeLayout) {
    const EditCase cases[] = {
        {"a note put into bar 400", InsertNote(400, 84, 60), 400, 400},
        {"a note of bar 400 deleted",
         [](midi::CMidiTrack& track, const CMeasureInfo& grid) {
             track.Events().DeleteNote(FirstNoteIn(track, grid, 400));
         },
         400, 400},
        {"a note of bar 400 lengthened over the next bars",
         [](midi::CMidiTrack& track, const CMeasureInfo& grid) {
             const int index = FirstNoteIn(track, grid, 400);
             const midi::CMidiEvent& event = track.GetEvents()[static_cast<std::size_t>(index)];
             const int tick = event.GetTick();
             const int key = midi::NoteOnOf(event)->GetKey();
             track.Events().DeleteNote(index);
             track.InsertNote(tick, nvtest::NoteOnEvent(0, key, 90, BarTick(grid, 403) - tick));
         },
         400, 403},
        {"bar 400 crowded", CrowdBar(400, ThirtySecond()), 400, 400},
        {"a note put into the last bar", InsertNote(kBars - 1, 72, 120), kBars - 1, kBars - 1},
        {"a note put into the first bar", InsertNote(0, 72, 120), 0, 0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        Remember();
        Edit(c);
        ExpectOnlyWhatChanged("edit");
        ExpectSameAsWholeLayout();

        for (const bool redo : {false, true}) {
            SCOPED_TRACE(redo ? "redo" : "undo");
            Remember();
            Step(redo, c);
            ExpectOnlyWhatChanged("step");
            ExpectSameAsWholeLayout();
        }

        // The next edit meets the song as it was.
        recorder.undo.Undo(song, 1);
        Analyse();
        engine.Relayout();
    }
}

// The index of the engine's line holding the bars; -1 for none.
int LineOfBars(const CPagesManager& engine, int firstBar, int barCount) {
    const std::vector<LineEntry>& lines = engine.GetLines();
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const LineEntry& line) {
        return line.nFirstBar == firstBar && line.nBarCount == barCount;
    });
    return found != lines.end() ? static_cast<int>(found - lines.begin()) : -1;
}

TEST_F(BarsRelayout, TheRowSettingsOfTheLinesAroundAnEditStayWithTheirBars) {
    const std::vector<LineEntry>& lines = engine.GetLines();
    const auto edited = std::find_if(lines.begin(), lines.end(), [](const LineEntry& line) {
        return line.nFirstBar <= 400 && 400 < line.nFirstBar + line.nBarCount;
    });
    ASSERT_NE(edited, lines.end());
    // Lines before the edited one, it and those after: each row its own height.
    struct Kept {
        LineEntry bars;
        int height;
    };
    std::vector<Kept> kept;
    for (auto line = edited - 2; line <= edited + 2; ++line)
        kept.push_back({*line, 5 + static_cast<int>(kept.size())});
    for (const Kept& k : kept) {
        const int line = LineOfBars(engine, k.bars.nFirstBar, k.bars.nBarCount);
        engine.GetLineRows()[static_cast<std::size_t>(line)].rows[1].GetNumberedRow().SetExtraHeight(k.height);
    }
    // Changed in place and stored as a step, as the row dialog does.
    engine.StoreLayout();
    recorder.undo.AddStep(song, QString());
    engine.Relayout();
    for (const EditCase& c : {EditCase{"a note put into bar 400", InsertNote(400, 84, 60), 400, 400},
                              EditCase{"bar 400 crowded", CrowdBar(400, ThirtySecond()), 400, 400}}) {
        SCOPED_TRACE(c.what);
        Edit(c);
        ExpectSameAsWholeLayout();
        int found = 0;
        for (const Kept& k : kept) {
            // A line broken anew has other bars, and no stored settings.
            const int line = LineOfBars(engine, k.bars.nFirstBar, k.bars.nBarCount);
            if (line < 0)
                continue;
            ++found;
            EXPECT_EQ(engine.GetLineRows()[static_cast<std::size_t>(line)].rows[1].GetNumberedRow().GetExtraHeight(),
                      k.height)
                << "the line from bar " << k.bars.nFirstBar;
        }
        EXPECT_GE(found, 2) << "the lines before the edited one keep their bars";
        recorder.undo.Undo(song, 1);
        Analyse();
        engine.Relayout();
    }
}

// The stored pages of the song's layout record, as the objects they are.
std::vector<const void*> StoredPages(CMusicScore& song) {
    std::vector<const void*> pages;
    for (const StoredPage& page : SongPages(song).GetPagesUndo().GetStoredSystems())
        pages.push_back(page.get());
    return pages;
}

TEST_F(BarsRelayout, AStepSharesTheStoredPagesItLeftWithTheStepBefore) {
    const EditCase cases[] = {
        {"a note put into bar 400", InsertNote(400, 84, 60), 400, 400},
        {"bar 400 crowded", CrowdBar(400, ThirtySecond()), 400, 400},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<const void*> before = StoredPages(song);
        Edit(c);
        const std::vector<const void*> after = StoredPages(song);
        std::vector<const void*> sortedBefore = before;
        std::sort(sortedBefore.begin(), sortedBefore.end());
        const auto made = std::count_if(after.begin(), after.end(), [&sortedBefore](const void* page) {
            return !std::binary_search(sortedBefore.begin(), sortedBefore.end(), page);
        });
        EXPECT_LE(made, engine.LastWork().pagesMade) << "only pages the edit made are stored anew";
        EXPECT_LT(made, static_cast<std::ptrdiff_t>(after.size()));

        // The steps hold the very records the layout stored, not copies.
        recorder.undo.Undo(song, 1);
        EXPECT_TRUE(StoredPages(song) == before) << "the step held copies of the stored pages";
        Analyse();
        engine.RelayoutBars(c.firstBar, c.lastBar);
        ExpectSameAsWholeLayout();
        recorder.undo.Redo(song, 1);
        EXPECT_TRUE(StoredPages(song) == after) << "the step held copies of the stored pages";
        Analyse();
        engine.RelayoutBars(c.firstBar, c.lastBar);
        ExpectSameAsWholeLayout();

        recorder.undo.Undo(song, 1);
        Analyse();
        engine.Relayout();
    }
}

TEST_F(BarsRelayout, EditsUndoneOneByOneBringBackTheFirstLayoutAndRedoneTheLast) {
    const EditCase chain[] = {
        {"bar 400 crowded", CrowdBar(400, ThirtySecond()), 400, 400},
        {"a note put into bar 100", InsertNote(100, 84, 60), 100, 100},
        {"bar 250 crowded", CrowdBar(250, ThirtySecond()), 250, 250},
        {"bar 20 crowded", CrowdBar(20, ThirtySecond()), 20, 20},
    };
    const std::vector<std::string> first = Picture(engine);
    const std::vector<std::string> firstRecord = RecordPicture(song);
    for (const EditCase& c : chain)
        Edit(c);
    const std::vector<std::string> last = Picture(engine);
    const std::vector<std::string> lastRecord = RecordPicture(song);

    for (auto c = std::rbegin(chain); c != std::rend(chain); ++c) {
        SCOPED_TRACE(std::string("undo of ") + c->what);
        Step(false, *c);
        ExpectSameAsWholeLayout();
    }
    ExpectSamePicture(Picture(engine), first);
    ExpectSamePicture(RecordPicture(song), firstRecord);

    for (const EditCase& c : chain) {
        SCOPED_TRACE(std::string("redo of ") + c.what);
        Step(true, c);
        ExpectSameAsWholeLayout();
    }
    ExpectSamePicture(Picture(engine), last);
    ExpectSamePicture(RecordPicture(song), lastRecord);
}

} // namespace
