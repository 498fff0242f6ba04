// The chord strip over the scroll view and the section-edit toolbar it opens,
// driven through the main frame on a song whose accompaniment is generated
// from styles written here: the strip's drawing (read back from the recorded
// drawing and from the strip's list of placed texts) and the same chords over
// every part's row, its clicks, hover and fold button, and the toolbar's chord
// and section edits, each one undo step.
#include "app/patterns/StyleEditToolbarDlg.h"

#include "accomp/AppUtil.h"
#include "dialogs/ReportList.h"
#include "fileio/MidiFileReader.h"
#include "model/MeasureInfo.h"
#include "model/SongBuilder.h"
#include "model/TimeGrid.h"
#include "platform/gdi/DcState.h"
#include "render/DrawContext.h"
#include "render/GridQueries.h"
#include "ui/TreeCtrl.h"
#include "views/ChordLane.h"
#include "views/ScrollViewCtrl.h"

#include "tests/app/StyleSettingFixture.h"

#include <QCheckBox>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <set>

namespace {

using Bar = CStyleEditToolbarDlg;
using Placed = CChordLane::PlacedText;
// The number by which the part's track is looked up; the channel below finds the same part's notes
// in a song's events.
constexpr int kBassPart = 1;
constexpr int kBassChannel = 10;
// A height inside the strip, used for clicks on the bars' cells, for the fold button and for the
// hover.
constexpr int kStripY = 45;

// The tests generate an accompaniment, paint the view into an image with recording on, and compare
// the recorded commands with what the grid, the chords and the section plan call for. Clicks go to
// the view itself and so reach the strip as a user's would.
class StyleEdit : public StyleSetting {
protected:
    // The melody's accompaniment from "pop.sy", with the scroll view wide
    // enough for several bars.
    void Generate(int repeats = 2) { Accompany(OpenCfgc(repeats)); }
    // Needs a dialog already opened on a melody. The checks stop only this helper when the
    // generation made no plan or no bass track. The scroll to bar 0 gives the tests a known first
    // visible bar.
    void Accompany(Dlg& dialog) {
        Choose(dialog, 0, "pop.sy");
        Click(dialog, Dlg::kGenerate);
        ASSERT_FALSE(Record().GetSectionPlan().empty());
        ASSERT_NE(Frame().Accompaniment().Chords().Parts().FindPartTrack(kBassPart), nullptr);
        View().resize(1400, 500);
        View().ScrollToBar(0);
    }
    CScrollViewCtrl& View() { return *Frame().Windows().ScrollView(); }
    CChordLane& Lane() { return *View().ChordLane(); }
    // The result is dereferenced at once, so tests about whether the window exists at all ask Find
    // instead.
    Bar& Toolbar() { return *dynamic_cast<Bar*>(Frame().ToolWindows().Get(ToolWindowId::kStyleEditToolbar)); }
    const CMeasureInfo& Grid() { return Frame().Document().Song().GetMeasureInfo(); }
    // Uses the grid and the scale as they stand now, so a position must be asked again after the
    // view has scrolled.
    int BarX(int bar) {
        return MeasureBeatStepToX(Grid(), bar, 0, 0, nullptr, kScrollViewOriginX, Context().XScale());
    }
    // Counts four quarters to the bar, so the songs here must be in 4/4.
    int BarTicks() { return 4 * Frame().Document().Song().GetPPQ(); }
    // The view's background painted into an image, recorded: the texts drawn
    // in the strip's colour.
    std::vector<Placed> Paint(std::vector<gdi::DrawCommand>* fills = nullptr) {
        // The image only gives the painter something to draw on; its pixels are not read. Image,
        // painter and context are declared in this order so that they are destroyed in reverse,
        // the image last.
        QImage image(View().size(), QImage::Format_RGB32);
        QPainter painter(&image);
        gdi::CDcState dc(&painter, gdi::CDcState::Recording::On);
        View().PaintBackground(dc);
        std::vector<Placed> texts;
        for (const gdi::DrawCommand& command : dc.Commands()) {
            // The colour tells the strip's texts from the rest of the background. They stay in
            // drawing order, which the tests compare too.
            if (command.kind == gdi::DrawCommand::Kind::Text && command.colour == CChordLane::kTextColour)
                texts.push_back({command.pos, command.text});
            // Takes the fills of the whole background, not just the strip's, and adds to the list
            // without clearing it.
            if (fills != nullptr && command.kind == gdi::DrawCommand::Kind::FillRect)
                fills->push_back(command);
        }
        return texts;
    }
    // The chord names the strip and every part's row show, by bar: the strip's
    // at 50 pixels into the bar's cell, a row's at the bar's start, 15 pixels
    // above the row's base line.
    using BarLabels = std::map<int, QString>;
    // The rows are keyed by the part's kind and then by bar. A part with no name drawn has no
    // entry, so the size of the map tells how many parts show names.
    struct Labels {
        BarLabels strip;
        std::map<int, BarLabels> rows;
    };
    Labels PaintLabels() {
        QImage image(View().size(), QImage::Format_RGB32);
        QPainter painter(&image);
        gdi::CDcState dc(&painter, gdi::CDcState::Recording::On);
        View().PaintBackground(dc);
        int first = 0;
        // Starts as an empty range, so the loops over the bars do nothing unless the query fills
        // it in.
        int last = -1;
        CGridQueries(Context()).GetVisibleMeasureRange(first, last);
        Labels labels;
        const CMusicScore& song = Frame().Document().Song();
        for (const gdi::DrawCommand& command : dc.Commands()) {
            if (command.kind != gdi::DrawCommand::Kind::Text)
                continue;
            for (int bar = first; bar <= last; ++bar) {
                // A cell's text never starts left of 150: a bar at x 60 has its name at 150, one
                // at 240 has it at 290. The match is exact, so a name a pixel off is missing from
                // the map and the comparison fails.
                if (command.colour == CChordLane::kTextColour &&
                    command.pos == QPoint(std::max(BarX(bar), 100) + 50, 40))
                    labels.strip[bar] = command.text;
                for (int t = 1; t < song.GetTrackCount(); ++t) {
                    const midi::CMidiTrack& track = *song.GetTrack(t);
                    // Rows are matched by position alone, whatever the colour, using the row
                    // metrics the track holds after the painting above.
                    if (track.IsAccompaniment() &&
                        command.pos == QPoint(BarX(bar), track.Settings().GetScrollRowMetrics().numberedY - 15))
                        labels.rows[track.Accompaniment().GetKind()][bar] = command.text;
                }
            }
        }
        return labels;
    }
    // Finds only a chord that starts on the bar's first tick, and gives null when there is none.
    // The pointer leads into the bass track's own list, so it is fetched again after an edit;
    // Apply replaces the whole track.
    const midi::CChord* BassAt(int bar) {
        for (const midi::CChord& chord : Frame().Accompaniment().Chords().Parts().FindPartTrack(kBassPart)->Accompaniment().GetChordPatterns())
            if (chord.header.nStartTick == bar * BarTicks())
                return &chord;
        return nullptr;
    }
    // The strip's click over the bar.
    void ClickStrip(int x) { QTest::mouseClick(&View(), Qt::LeftButton, {}, QPoint(x, kStripY)); }
    void OpenAtBar(int bar) {
        // Ten pixels to the right of the bar line is inside the bar's cell. Bars count from 0
        // here, while the window's title counts from 1.
        ClickStrip(BarX(bar) + 10);
        ASSERT_TRUE(Toolbar().isVisible());
        ASSERT_EQ(Toolbar().Bar(), bar);
    }
    // The bass notes of the bar, by their keys.
    std::multiset<int> BassKeys(const CMusicScore& song, int bar) {
        // A multiset keeps repeated keys, so a lost or doubled note shows as a difference.
        std::multiset<int> keys;
        // Going by channel instead of by part lets the same helper read a song loaded back from an
        // exported file. The bar's range leaves out its end: at 120 ticks a quarter, bar 4 is
        // ticks 1920 to 2399.
        for (int t = 0; t < song.GetTrackCount(); ++t)
            for (const midi::CMidiEvent& event : song.GetTrack(t)->GetEvents())
                if (event.IsNoteOn() && event.GetChannel() == kBassChannel && event.GetTick() >= bar * BarTicks() &&
                    event.GetTick() < (bar + 1) * BarTicks())
                    keys.insert(event.AsChannelMessage()->GetData1());
        return keys;
    }
    QTreeWidgetItem* SectionItem(int kind, int variation) {
        // The tree has one root, with the section kinds under it and their variations under those,
        // so both numbers serve as child indexes and must exist.
        QTreeWidgetItem* root = Toolbar().Tree().topLevelItem(0);
        return root != nullptr ? root->child(kind)->child(variation) : nullptr;
    }
};

TEST_F(StyleEdit, TheStripWritesEachVisibleBarsChordAndTheSectionsWhereTheyStart) {
    Generate();
    std::vector<gdi::DrawCommand> fills;
    const std::vector<Placed> drawn = Paint(&fills);
    // The strip's own list of placed texts must agree with what was really drawn, in the same
    // order.
    EXPECT_EQ(drawn, Lane().PlacedTexts());
    int first = 0;
    int last = -1;
    CGridQueries(Context()).GetVisibleMeasureRange(first, last);
    ASSERT_EQ(first, 0);
    ASSERT_GT(last, 2);
    // The expected list follows the drawing order: the fold button's sign, then the chords from
    // left to right, then the section names.
    std::vector<Placed> expected{{QPoint(77, 40), U("<<")}};
    for (int bar = first; bar <= last; ++bar)
        if (const midi::CChord* chord = BassAt(bar))
            expected.push_back({QPoint(std::max(BarX(bar), 100) + 50, 40), chord->GetDegreeChordName(Grid().GetKey(bar))});
    // Only the right edge needs a check, since the view was found to start at bar 0 and no section
    // can begin before it.
    for (const midi::SectionPlanEntry& entry : Record().GetSectionPlan())
        if (entry.firstBar <= last)
            expected.push_back(
                {QPoint(BarX(entry.firstBar) + 1, 40), CAppUtil::MakeSectionName(entry.kind, entry.variation)});
    EXPECT_EQ(drawn, expected);
    // A grey cell for every visible bar.
    const auto cells = std::count_if(fills.begin(), fills.end(), [](const gdi::DrawCommand& fill) {
        return fill.colour == CChordLane::kCellColour && fill.pos.y() == CChordLane::kCellTop;
    });
    // Both ends of the range are visible bars, so bars 0 to 5 would give six cells.
    EXPECT_EQ(cells, last - first + 1);
}

// Every part's row, the drums' too, names the chords of the bars as the
// strip does: those the melody asks for, and those the user sets.
TEST_F(StyleEdit, EveryPartsRowNamesTheChordsOfTheBars) {
    // C, Am, G, C, F, Am, G, C.
    const std::vector<int> c{kC, kE, kG, kC + 12};
    const std::vector<int> am{kA, kC + 12, kE + 12, kA};
    const std::vector<int> g{kG, kB, kD + 12, kG};
    const std::vector<int> f{kF, kA, kC + 12, kF};
    Accompany(Open({c, am, g, c, f, am, g, c}));
    // The part tracks show once the engine's edit is over, every row in the window.
    QApplication::processEvents();
    View().resize(1400, 2000);
    const auto expectRowsAsStrip = [&](const Labels& labels) {
        // The size is checked first because a part whose row names nothing would be absent from
        // the map, and the loop would pass over it unseen.
        ASSERT_EQ(labels.rows.size(), 3u) << "drums, bass and piano";
        for (const auto& [part, row] : labels.rows)
            EXPECT_EQ(row, labels.strip) << "part " << part;
    };
    const Labels built = PaintLabels();
    // Fixed names are checked before rows and strip are compared, since two sets of equally wrong
    // names would also match. Bars count from 0, so bar 1 is the melody's second.
    EXPECT_EQ(built.strip.at(1), QStringLiteral("Am"));
    EXPECT_EQ(built.strip.at(2), QStringLiteral("G"));
    expectRowsAsStrip(built);
    // Bar 4 was built on the melody's F. Root 2 with the minor flag set turns it into Dm, and the
    // 1 returned means that the chord was placed.
    ASSERT_EQ(Frame().Accompaniment().Chords().Placed().SetBarChord(4, 2, 1, 0), 1);
    const Labels changed = PaintLabels();
    EXPECT_EQ(changed.strip.at(4), QStringLiteral("Dm"));
    expectRowsAsStrip(changed);
}

TEST_F(StyleEdit, AChordScrolledOutIsNotDrawnWhileTheSectionInForceIs) {
    Generate();
    const midi::SectionPlanEntry& entry = Record().GetSectionPlan().front();
    // The section must reach past the scroll target, or its label would have no reason to stand at
    // bar 2.
    ASSERT_GT(entry.barCount, 2) << "the first section goes on past bar 2";
    View().ScrollToBar(2);
    ASSERT_EQ(Grid().GetOriginMeasure(), 2);
    const std::vector<Placed> drawn = Paint();
    for (const int bar : {0, 1}) {
        const QString name = BassAt(bar)->GetDegreeChordName(Grid().GetKey(bar));
        // The position is part of the test because the same chord may come back in a visible bar,
        // where its name is rightly drawn.
        EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), [&](const Placed& text) {
            return text.pos.x() < BarX(2) && text.text == name;
        })) << bar;
    }
    // The section began at an earlier bar, but its name moves to the first visible one, so the
    // user still sees which section is in force.
    const Placed label{QPoint(BarX(2) + 1, 40), CAppUtil::MakeSectionName(entry.kind, entry.variation)};
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), label), drawn.end());
    const Placed chord{QPoint(BarX(2) + 50, 40), BassAt(2)->GetDegreeChordName(Grid().GetKey(2))};
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), chord), drawn.end());
}

TEST_F(StyleEdit, AKeyChangeRenamesTheChord) {
    Generate();
    const midi::CChord& chord = *BassAt(1);
    const int oldKey = Grid().GetKey(1);
    // Picks a key that is sure to differ from the song's: 2, or -3 when the song is already in 2.
    const int newKey = oldKey == 2 ? -3 : 2;
    // The chord must have different names in the two keys, or the test could not tell a renamed
    // chord from an old one.
    ASSERT_NE(chord.GetDegreeChordName(oldKey), chord.GetDegreeChordName(newKey));
    const auto nameAtBar1 = [&](const std::vector<Placed>& drawn) {
        // Looks 50 pixels into the bar, where the chord's name stands; the section's name, one
        // pixel in, cannot be taken for it.
        const auto at = std::find_if(drawn.begin(), drawn.end(),
                                     [&](const Placed& text) { return text.pos.x() == BarX(1) + 50; });
        return at != drawn.end() ? at->text : QString();
    };
    EXPECT_EQ(nameAtBar1(Paint()), chord.GetDegreeChordName(oldKey));
    CMeasureInfo& grid = CSongBuilder(Frame().Document().Song()).MeasureInfo();
    // Only the grid changes; the chord itself stays as it was. The new key is applied to the grid
    // before it is asked for, and the painting then has to work the name out afresh.
    grid.SetKeyOfAllChanges(newKey);
    grid.ApplyMeterKey();
    ASSERT_EQ(grid.GetKey(1), newKey);
    EXPECT_EQ(nameAtBar1(Paint()), chord.GetDegreeChordName(newKey));
}

TEST_F(StyleEdit, WithoutABassOrGuitarTrackOnlyTheHeaderShows) {
    OpenCfgc(1);
    View().resize(1400, 500);
    // A plan written by hand, with no parts generated, is enough for the strip to appear:
    // HasChords goes by the plan and not by the tracks.
    Record().GetSectionPlan() = {{midi::kSectionMainA, 0, 0, 0, 0, 4}};
    EXPECT_TRUE(Lane().HasChords());
    std::vector<gdi::DrawCommand> fills;
    EXPECT_EQ(Paint(&fills), (std::vector<Placed>{{QPoint(77, 40), U("<<")}}));
    EXPECT_TRUE(std::none_of(fills.begin(), fills.end(),
                             [](const gdi::DrawCommand& fill) { return fill.colour == CChordLane::kCellColour; }));
    // Without a plan the strip takes no room, and a click there opens nothing.
    Record().GetSectionPlan().clear();
    EXPECT_FALSE(Lane().HasChords());
    EXPECT_TRUE(Paint().empty());
    EXPECT_TRUE(Lane().PlacedTexts().empty());
    // The 0 means that the strip did not use the click.
    EXPECT_EQ(Lane().OnClick(BarX(1) + 10, kStripY, 1), 0);
    EXPECT_FALSE(Toolbar().isVisible());
}

// The section bar is made when the strip first shows it: a hide before that
// makes none, and the first click on the strip makes and shows it.
TEST_F(StyleEdit, TheSectionBarIsMadeWhenTheStripFirstShowsIt) {
    Generate();
    ASSERT_EQ(Frame().ToolWindows().Find(ToolWindowId::kStyleEditToolbar), nullptr);
    // A first argument of 0 asks for the window to be hidden, 1 for it to be shown.
    View().ShowStyleToolbar(0, BarX(1) + 10, kStripY);
    EXPECT_EQ(Frame().ToolWindows().Find(ToolWindowId::kStyleEditToolbar), nullptr);
    ClickStrip(BarX(1) + 10);
    // Find is asked, so the test sees the window the click made and does not bring one about by
    // looking for it.
    const auto* made = dynamic_cast<Bar*>(Frame().ToolWindows().Find(ToolWindowId::kStyleEditToolbar));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->Bar(), 1);
}

TEST_F(StyleEdit, TheButtonFoldsTheStripAndAClickWhileFoldedHidesTheToolbar) {
    Generate();
    OpenAtBar(1);
    // On the fold sign, which is drawn from x 77, and left of the bars' cells.
    const QPoint button(85, kStripY);
    QTest::mouseClick(&View(), Qt::LeftButton, {}, button);
    EXPECT_FALSE(Lane().IsExpanded());
    EXPECT_TRUE(Lane().ButtonHit());
    EXPECT_EQ(Paint(), (std::vector<Placed>{{QPoint(77, 40), U(">>")}}));
    // While folded, a click over a bar is not used by the strip and closes the toolbar left open
    // from before.
    EXPECT_EQ(Lane().OnClick(BarX(1) + 10, kStripY, 1), 0);
    EXPECT_FALSE(Lane().StripHit());
    EXPECT_FALSE(Toolbar().isVisible());
    QTest::mouseClick(&View(), Qt::LeftButton, {}, button);
    EXPECT_TRUE(Lane().IsExpanded());
    EXPECT_GT(Paint().size(), 1u);
    EXPECT_EQ(Lane().OnClick(0, 0, 0), 1) << "a click without the flag counts as used";
}

TEST_F(StyleEdit, TheToolbarOpensUnderTheStripOverTheClickedBar) {
    Generate();
    const QPoint over(BarX(4) + 10, kStripY);
    // A move with no button held, which is a hover and not a drag. It is sent directly, so the
    // view has dealt with it by the next line.
    QMouseEvent move(QEvent::MouseMove, over, View().mapToGlobal(over), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(&View(), &move);
    EXPECT_EQ(View().GetLaneHover(), CChordLane::kHoverStrip);
    EXPECT_EQ(View().cursor().shape(), Qt::PointingHandCursor);
    OpenAtBar(4);
    EXPECT_EQ(Toolbar().windowTitle(), U("段落编辑[5]"));
    EXPECT_TRUE(Lane().StripHit());
    // A click near the right edge would push the window out of the view, so it opens 300 pixels
    // from that edge instead. In a client area 1400 wide, a click at 1360 opens it at 1100 and its
    // 195 pixels end at 1295.
    const struct {
        int x;
        int left;
    } places[] = {{BarX(4) + 10, BarX(4) + 10}, {View().GetClientSize().width() - 40, View().GetClientSize().width() - 300}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.x);
        View().ShowStyleToolbar(1, place.x, kStripY);
        const QPoint at = View().mapFromGlobal(Toolbar().geometry().topLeft());
        EXPECT_EQ(at, QPoint(place.left, 59 + 3));
        EXPECT_EQ(Toolbar().width(), 195);
    }
    QTest::keyClick(&Toolbar(), Qt::Key_Escape);
    EXPECT_FALSE(Toolbar().isVisible());
}

// Every control of the toolbar is shown whole inside the window: visible, at
// least as large as it asks to be at the least, and clear of the others.
void ExpectEveryControlShown(Bar& bar) {
    constexpr int kControls[] = {Bar::kSectionMode, Bar::kChordMode, Bar::kLock,  Bar::kMajor,
                                 Bar::kMinor,       Bar::kDegreeList, Bar::kTree, Bar::kModify,
                                 Bar::kApply,       Bar::kPlay,       Bar::kStop, Bar::kClose};
    const QRect window = bar.rect();
    // Writes a rectangle as text for the failure messages only.
    const auto text = [](const QRect& rect) {
        return QStringLiteral("(%1,%2 %3x%4)")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height())
            .toStdString();
    };
    // Each control is compared with those placed before it, so every pair is checked once: twelve
    // controls make 66 pairs.
    std::vector<std::pair<int, QRect>> placed;
    for (const int id : kControls) {
        SCOPED_TRACE(id);
        const auto* control = bar.findChild<QWidget*>(QString::number(id));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isVisible());
        // Mapped to the window's coordinates, because a control may sit inside another widget and
        // its own position would then be relative to that one.
        const QRect rect(control->mapTo(&bar, QPoint(0, 0)), control->size());
        EXPECT_TRUE(window.contains(rect)) << text(rect) << " in " << text(window);
        EXPECT_GE(control->width(), control->minimumSizeHint().width());
        EXPECT_GE(control->height(), control->minimumSizeHint().height());
        for (const auto& [other, otherRect] : placed)
            EXPECT_FALSE(rect.intersects(otherRect)) << text(rect) << " over " << other << " " << text(otherRect);
        placed.emplace_back(id, rect);
    }
}

// The first opening, in each language: the window stands under the strip over
// the clicked bar, 195 pixels wide and as tall as its controls ask, every
// control shown.
class StyleEditLanguage : public StyleEdit, public ::testing::WithParamInterface<CLangTexts::UiLanguage> {};

TEST_P(StyleEditLanguage, TheToolbarOpensAtItsFullSizeWithEveryControlShown) {
    // The language is set before the toolbar is made, so its first layout already has to fit that
    // language's texts.
    g_LangTexts().SetLanguage(GetParam());
    Frame().ApplyUiTexts();
    Generate();
    ClickStrip(BarX(1) + 10);
    Bar& bar = Toolbar();
    ASSERT_TRUE(bar.isVisible());
    // Read before the frame's events move anything.
    EXPECT_EQ(View().mapFromGlobal(bar.geometry().topLeft()), QPoint(BarX(1) + 10, 59 + 3));
    EXPECT_EQ(bar.width(), CChordLane::kToolbarWidth);
    EXPECT_EQ(bar.height(), bar.sizeHint().height());
    // The caption is built from the language's own row with the bar's number put in: the clicked
    // bar 1 is shown as 2.
    const QString caption =
        QString(g_LangTexts().Row(Bar::kBarCaptionRow)).replace(QStringLiteral("%d"), QStringLiteral("2"));
    EXPECT_EQ(bar.windowTitle(), caption);
    // Checked once before the pending events and once after them, so neither the first layout nor
    // a later one may hide or overlap a control.
    ExpectEveryControlShown(bar);
    QApplication::processEvents();
    ExpectEveryControlShown(bar);
}

INSTANTIATE_TEST_SUITE_P(Languages, StyleEditLanguage,
                         ::testing::Values(CLangTexts::kSimplifiedChinese, CLangTexts::kTraditionalChinese,
                                           CLangTexts::kEnglish),
                         [](const auto& testInfo) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and each must be unique.
                             return std::string(testInfo.param == CLangTexts::kEnglish ? "English"
                                                : testInfo.param == CLangTexts::kTraditionalChinese
                                                    ? "TraditionalChinese"
                                                    : "SimplifiedChinese");
                         });

// The height the window has once shown is its own: a reopening keeps it, and
// no hand makes the window too small for its controls.
TEST_F(StyleEdit, TheToolbarKeepsItsHeightAndNeverShrinksBelowItsControls) {
    Generate();
    OpenAtBar(1);
    Bar& bar = Toolbar();
    const int taller = bar.height() + 40;
    // Stands for the user dragging the window taller. The reopening over another bar must keep
    // this height and not go back to the size hint.
    bar.resize(bar.width(), taller);
    QTest::keyClick(&bar, Qt::Key_Escape);
    ASSERT_FALSE(bar.isVisible());
    OpenAtBar(3);
    EXPECT_EQ(bar.width(), CChordLane::kToolbarWidth);
    EXPECT_EQ(bar.height(), taller);
    ExpectEveryControlShown(bar);
    // Far less than the controls need. The window must stop at a larger height and keep its width.
    bar.resize(CChordLane::kToolbarWidth, 30);
    EXPECT_EQ(bar.width(), CChordLane::kToolbarWidth);
    EXPECT_GT(bar.height(), 30);
    ExpectEveryControlShown(bar);
}

TEST_F(StyleEdit, OpeningReadsTheBarsChordIntoTheListAndMajMin) {
    Generate();
    // The minor flag goes 0, 1, 0, so a button left as the opening before set it would be caught.
    // The root is also the row in the degree list.
    const struct {
        int root;
        int minor;
    } chords[] = {{7, 0}, {9, 1}, {2, 0}};
    for (const auto& chord : chords) {
        SCOPED_TRACE(chord.root);
        ASSERT_EQ(Frame().Accompaniment().Chords().Placed().SetBarChord(4, chord.root, chord.minor, 0), 1);
        // The toolbar is still open from the second chord on, so this also shows that a click on
        // the strip reads the bar again without a close in between.
        OpenAtBar(4);
        EXPECT_EQ(SelectedRow(Toolbar().DegreeList()), chord.root);
        EXPECT_EQ(Toolbar().DegreeList().topLevelItem(chord.root)->text(0), U(Bar::kDegreeRows[chord.root]));
        EXPECT_EQ(Control<QAbstractButton>(Toolbar(), Bar::kMinor).isChecked(), chord.minor == 1);
        EXPECT_EQ(Control<QAbstractButton>(Toolbar(), Bar::kMajor).isChecked(), chord.minor == 0);
    }
    EXPECT_EQ(Toolbar().DegreeList().topLevelItemCount(), 12);
    EXPECT_EQ(Toolbar().DegreeList().headerItem()->text(0), U("和弦级数"));
    EXPECT_EQ(Toolbar().DegreeList().columnWidth(0), 81);
}

TEST_F(StyleEdit, ChordModeEnablesTheChordControlsAndPreviewsNothing) {
    Generate();
    OpenAtBar(1);
    const struct {
        int modeButton;
        bool chords;
    } modes[] = {{Bar::kChordMode, true}, {Bar::kSectionMode, false}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.modeButton);
        Click(Toolbar(), mode.modeButton);
        EXPECT_EQ(Toolbar().Mode(), mode.chords ? Bar::kModeChord : Bar::kModeSection);
        EXPECT_EQ(Toolbar().Tree().isEnabled(), !mode.chords);
        for (const int id : {Bar::kDegreeList, Bar::kLock, Bar::kMajor, Bar::kMinor})
            EXPECT_EQ(Control<QWidget>(Toolbar(), id).isEnabled(), mode.chords) << id;
        // A section is chosen in both modes, so the silence in chord mode comes from the mode and
        // not from an empty choice.
        Toolbar().Tree().setCurrentItem(SectionItem(midi::kSectionMainA, 0));
        Click(Toolbar(), Bar::kPlay);
        EXPECT_EQ(Frame().Accompaniment().Chords().Preview().IsStylePreviewPlaying(), !mode.chords);
        Click(Toolbar(), Bar::kStop);
        EXPECT_FALSE(Frame().Accompaniment().Chords().Preview().IsStylePreviewPlaying());
    }
    // The mode carries over to the next opening.
    Click(Toolbar(), Bar::kChordMode);
    // Another bar is opened without a close, which must leave the mode and the disabled tree as
    // they were.
    OpenAtBar(2);
    EXPECT_EQ(Toolbar().Mode(), Bar::kModeChord);
    EXPECT_FALSE(Toolbar().Tree().isEnabled());
}

TEST_F(StyleEdit, ModifyInChordModeIsOneStepHeardInTheExportedFile) {
    Generate();
    OpenAtBar(4);
    Click(Toolbar(), Bar::kChordMode);
    // Brings any root into 0 to 11, negative ones too: -5 % 12 is -5, and adding 12 gives 7.
    const int oldRoot = (BassAt(4)->header.nRoot % 12 + 12) % 12;
    // The new root must differ from the old one, or the edit would change nothing: 5, or 7 when
    // the chord is already on 5.
    const int newRoot = oldRoot == 5 ? 7 : 5;
    const std::multiset<int> oldKeys = BassKeys(Frame().Document().Song(), 4);
    ASSERT_FALSE(oldKeys.empty());
    Toolbar().DegreeList().setCurrentItem(Toolbar().DegreeList().topLevelItem(newRoot));
    const int steps = Steps();
    Click(Toolbar(), Bar::kModify);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ((BassAt(4)->header.nRoot % 12 + 12) % 12, newRoot);
    // The bass moved by the roots' distance, and the exported file holds it.
    std::multiset<int> moved;
    for (const int key : oldKeys)
        moved.insert(key + (newRoot - oldRoot));
    // Keys are compared without their octave, since the new bass may be placed higher or lower.
    // From root 0 to 5, a key of 36 is expected at 41, and 29 would do as well, both being 5
    // modulo 12.
    std::multiset<int> movedByOctave;
    for (const int key : BassKeys(Frame().Document().Song(), 4))
        movedByOctave.insert(key % 12);
    std::multiset<int> expectedClasses;
    for (const int key : moved)
        expectedClasses.insert((key % 12 + 12) % 12);
    EXPECT_EQ(movedByOctave, expectedClasses);
    const QString exported = QString::fromStdString((m_home.Folder() / "edited.mid").string());
    m_files.Queue(exported);
    Frame().OnCommand(commands::kFileExportMidi);
    // The file is read into a score of its own. Its bars are measured with the open song's ticks
    // per quarter, so the comparison also needs the export to keep that resolution.
    CMusicScore back;
    midi::CMidiFileReader reader(back);
    reader.SetPath(exported.toStdString());
    ASSERT_EQ(reader.ReadFile().status, fileio::ReadStatus::kRead);
    EXPECT_EQ(BassKeys(back, 4), BassKeys(Frame().Document().Song(), 4));
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ((BassAt(4)->header.nRoot % 12 + 12) % 12, oldRoot);
    // After the undo the keys must match exactly, octaves included.
    EXPECT_EQ(BassKeys(Frame().Document().Song(), 4), oldKeys);
}

TEST_F(StyleEdit, TheLockBoxKeepsAKindItCannotShowUntilTheUserChangesIt) {
    Generate();
    // A kind that is neither 0 nor 1, the two values the lock box writes.
    constexpr int kOtherKind = 5;
    ASSERT_EQ(Frame().Accompaniment().Chords().Placed().SetBarChord(4, 2, 0, kOtherKind), 1);
    OpenAtBar(4);
    auto& lock = Control<QCheckBox>(Toolbar(), Bar::kLock);
    EXPECT_FALSE(lock.isChecked());
    Click(Toolbar(), Bar::kChordMode);
    Toolbar().DegreeList().setCurrentItem(Toolbar().DegreeList().topLevelItem(7));
    Click(Toolbar(), Bar::kModify);
    // The root was changed but the box was not touched, so the kind stays 5 and is not overwritten
    // with the 0 an empty box would mean.
    EXPECT_EQ(BassAt(4)->nChordKind, kOtherKind);
    EXPECT_EQ((BassAt(4)->header.nRoot % 12 + 12) % 12, 7);
    lock.click();
    Click(Toolbar(), Bar::kApply);
    EXPECT_EQ(BassAt(4)->nChordKind, 1);
    // Once the user has used the box its state counts: unchecking it now writes 0 and does not
    // bring back the 5.
    lock.click();
    Click(Toolbar(), Bar::kModify);
    EXPECT_EQ(BassAt(4)->nChordKind, 0);
}

TEST_F(StyleEdit, ASectionChangeIsOneUndoStepAndApplyRendersThePlan) {
    Generate();
    // Bar 5 lies inside a section, which the fill splits.
    OpenAtBar(5);
    Click(Toolbar(), Bar::kSectionMode);
    // A copy, because the plan in the record is changed in place by the edits and is compared with
    // this after the undo.
    const std::vector<midi::SectionPlanEntry> before = Record().GetSectionPlan();
    const int steps = Steps();
    // Nothing chosen in the tree: nothing changes.
    Toolbar().Tree().clearSelection();
    Click(Toolbar(), Bar::kModify);
    EXPECT_EQ(Steps(), steps);
    Toolbar().Tree().setCurrentItem(SectionItem(midi::kSectionFill, 0));
    Click(Toolbar(), Bar::kModify);
    EXPECT_EQ(Steps(), steps + 1);
    const std::vector<midi::SectionPlanEntry> after = Record().GetSectionPlan();
    // The fill must begin exactly at the clicked bar, not at the start of the section it lies in.
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const midi::SectionPlanEntry& entry) {
        return entry.firstBar == 5 && entry.kind == midi::kSectionFill;
    }));
    // The settings dialog's summary follows the edit, with one row for each section of the new
    // plan.
    EXPECT_EQ(Dialog()->SummaryPage().List().topLevelItemCount(), static_cast<int>(after.size()));
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Record().GetSectionPlan(), before);
    Frame().OnCommand(commands::kEditRedo);
    EXPECT_EQ(Record().GetSectionPlan(), after);
    // Apply renders the tracks again from the plan, which stays.
    const midi::CMidiTrack* oldBass = Frame().Accompaniment().Chords().Parts().FindPartTrack(kBassPart);
    Click(Toolbar(), Bar::kApply);
    EXPECT_EQ(Record().GetSectionPlan(), after);
    // The undo and redo together leave the one step of the section change; Apply adds the second.
    EXPECT_EQ(Steps(), steps + 2);
    // The old pointer is only compared, not read through: a different track shows that the part
    // was rendered anew.
    EXPECT_NE(Frame().Accompaniment().Chords().Parts().FindPartTrack(kBassPart), oldBass);
    EXPECT_NE(BassAt(5), nullptr);
}

} // namespace
