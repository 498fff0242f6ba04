// The scroll window's control bar and its panes, on songs opened through the
// main frame.
#include "views/ScrollFormView.h"

#include "model/SongBuilder.h"
#include "tests/app/ScrollRowsFixture.h"

#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "platform/gdi/ColorRef.h"
#include "playback/PlaybackEngine.h"
#include "shell/Global.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SongTicks.h"
#include "views/ScrollViewCtrl.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QSplitter>

namespace {

using nvtest::kQuarter;

// Drives the scroll window's control bar and panes by opening a generated song through the main
// frame, pressing controls or sending commands, and comparing widget state with the playback clock
// and the global settings. A test opens its song first, since the form pointer stays null until
// then and the control lookups go through it. The speed and pitch-step tests build extra forms of
// their own over the same engine and globals, so what they change there outlives the form, and
// they put it back at the end.
class ScrollForm : public nvtest::CScrollRowsTest {
protected:
    // A song of one track with a note on every beat of the bars.
    void OpenSong(int bars) {
        std::vector<nvtest::PlacedNote> notes;
        // Counts four beats to a bar and cycles through eight keys: 8 bars give 32 notes, with
        // keys 60 to 67 repeating from beat 8.
        for (int beat = 0; beat < bars * 4; ++beat)
            notes.push_back({beat * kQuarter, kQuarter, 60 + beat % 8});
        OpenMidiFile({notes});
        Frame().OnCommand(commands::kWindowScrollView);
        // The form is looked up by object name after the window command, and the pointer is only
        // borrowed from the frame's widget tree.
        m_form = dynamic_cast<CScrollFormView*>(Frame().findChild<QWidget*>(QStringLiteral("ScrollForm")));
        ASSERT_NE(m_form, nullptr);
    }
    template <class T>
    T* Control(int id) const {
        // The bar's controls carry their command id in decimal as object name. The result is null
        // when no child of type T has that name.
        return m_form->findChild<T*>(QString::number(id));
    }
    void Click(int id) const {
        auto* button = Control<QAbstractButton>(id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    CScrollFormView* m_form = nullptr;
};

TEST_F(ScrollForm, TheFormIsTheScrollViewsFormAndHoldsTheViewBelowItsBand) {
    OpenSong(8);
    Frame().show();
    CChildFrame& window = *Frame().Windows().ChildFrame(CChildFrame::kScroll);
    window.resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_form->ScrollView().parentWidget(), m_form);
    EXPECT_EQ(m_form->ScrollView().geometry().top(), CScrollFormView::kBandHeight);
    EXPECT_EQ(Control<QLabel>(CScrollFormView::kTempoBox)->text(), QStringLiteral("120"));
    // The frame's tempo update reaches the bar through the scroll view: the
    // song's tempo while it does not play.
    CSongBuilder(Frame().Document().Song()).TempoMap().SetTempo(0, 600000, 0);
    // The tempo was written straight into the song's map, so the displays are refreshed
    // explicitly. 600000 microseconds per quarter is 60000000 / 600000 = 100 beats per minute.
    Frame().Windows().UpdateTempoDisplays();
    EXPECT_EQ(Control<QLabel>(CScrollFormView::kTempoBox)->text(), QStringLiteral("100"));
    EXPECT_EQ(Control<QSlider>(CScrollFormView::kTempoSlider)->value(), 100);
    // Resizing the shown scroll window makes the scroll view the editing view.
    Global::Instance().Work().SetEditingView(Global::kPageView);
    window.show();
    window.resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(Global::Instance().Work().GetEditingView(), Global::kScrollView);
}

TEST_F(ScrollForm, AWindowGrownOnScreenShowsTheViewOverItsNewArea) {
    OpenSong(8);
    Frame().resize(1600, 1200);
    Frame().show();
    CChildFrame& window = *Frame().Windows().ChildFrame(CChildFrame::kScroll);
    window.move(0, 0);
    window.resize(360, 400);
    // Events are handled between the two sizes so that the small window is laid out and painted
    // first; otherwise both resizes could collapse into one and no area would be newly uncovered.
    QCoreApplication::processEvents();
    window.resize(1000, 700);
    QCoreApplication::processEvents();
    // What reached the screen beyond the old size is what the view paints there.
    CScrollViewCtrl& view = m_form->ScrollView();
    const QImage screen = Frame().screen()->grabWindow(Frame().winId()).toImage();
    const QImage painted = view.grab().toImage();
    // Each point lies right of the old 360 pixel width, and the last one also below the old height
    // of 400, so none could have been painted before the window grew.
    for (const QPoint at : {QPoint(700, 300), QPoint(600, 20), QPoint(500, 500)}) {
        ASSERT_TRUE(view.rect().contains(at));
        // Widget positions are logical while the grabbed images are in device pixels, hence the
        // scaling by the pixel ratio before a pixel is read.
        const QPoint onScreen = view.mapTo(&Frame(), at) * Frame().devicePixelRatioF();
        ASSERT_TRUE(screen.rect().contains(onScreen));
        EXPECT_EQ(screen.pixelColor(onScreen), painted.pixelColor(at * view.devicePixelRatioF()))
            << at.x() << "," << at.y();
    }
}

TEST_F(ScrollForm, SpeedButtonsAreHeldWithinTheFiveSpeeds) {
    OpenSong(2);
    struct Case {
        const char* presses; // '+' faster, '-' slower, from 1X
        const char* text;
        float factor;
    };
    // The extra press in "+++" and "---" must change nothing, and "--+" goes 1, 0.5, 0.25, 0.5, so
    // a press at the limit or back from it moves one step at most. The factors are powers of two,
    // which a float holds exactly.
    const Case cases[] = {
        {"++", "4X", 4.0f}, {"+++", "4X", 4.0f}, {"--", "0.25X", 0.25f}, {"---", "0.25X", 0.25f}, {"--+", "0.5X", 0.5f},
    };
    for (const Case& c : cases) {
        // A new form counts from 1X whatever the engine was left at: "--" runs after a case that
        // ended at 4X and still has to reach 0.25X, not 1X.
        CScrollFormView form(Global::Instance(), Frame().Painter(), Frame().Engine(), Frame().ScorePeers().Tools(),
                             Frame().ScorePeers().ViewServices(), {}, {});
        for (const char* press = c.presses; *press != '\0'; ++press)
            form.OnCommand(*press == '+' ? CScrollFormView::kSpeedFaster : CScrollFormView::kSpeedSlower);
        EXPECT_EQ(form.findChild<QLabel*>(QString::number(CScrollFormView::kSpeedText))->text(),
                  QString::fromLatin1(c.text))
            << c.presses;
        EXPECT_EQ(Frame().Engine().Clock().GetSpeedFactor(), c.factor) << c.presses;
    }
    Frame().Engine().SetSpeedFactor(1.0f);
}

TEST_F(ScrollForm, ThePitchDetectStepCyclesFromThreeToEight) {
    OpenSong(2);
    Global& global = Global::Instance();
    const int start = global.NoteInput().NumberedStepHeight();
    // Set before the form is built, because the label must show 8 without any command. It is also
    // the top of the range, so the next press wraps to 3.
    global.NoteInput().SetNumberedStepHeight(8);
    CScrollFormView form(Global::Instance(), Frame().Painter(), Frame().Engine(), Frame().ScorePeers().Tools(),
                         Frame().ScorePeers().ViewServices(), {}, {});
    const auto shown = [&form] {
        return form.findChild<QLabel*>(QString::number(CScrollFormView::kPitchDetectText))->text();
    };
    EXPECT_EQ(shown(), QStringLiteral("8"));
    form.OnCommand(CScrollFormView::kPitchDetect);
    EXPECT_EQ(global.NoteInput().NumberedStepHeight(), 3);
    EXPECT_EQ(shown(), QStringLiteral("3"));
    form.OnCommand(CScrollFormView::kPitchDetect);
    EXPECT_EQ(global.NoteInput().NumberedStepHeight(), 4);
    EXPECT_EQ(shown(), QStringLiteral("4"));
    global.NoteInput().SetNumberedStepHeight(start);
}

TEST_F(ScrollForm, AModeButtonWhilePlayingStopsPlaybackFirst) {
    OpenSong(8);
    CMainFrame& frame = Frame();
    Global& global = Global::Instance();
    frame.OnCommand(commands::kPlayPlay);
    // The click must land while the engine really plays, or the stop would go untested.
    ASSERT_TRUE(nvtest::WaitFor([&] { return frame.Engine().IsPlaying(); }));
    Click(CScrollFormView::kModeDelete);
    EXPECT_TRUE(nvtest::WaitFor([&] { return !frame.Engine().IsPlaying(); }));
    EXPECT_EQ(global.Work().GetWorkMode(), Global::kWorkDelete);
    // Walks the mode ids as one consecutive range and expects exactly the delete button to be
    // checked.
    for (int id = CScrollFormView::kModeSelect; id <= CScrollFormView::kModeDelete; ++id)
        EXPECT_EQ(Control<QAbstractButton>(id)->isChecked(), id == CScrollFormView::kModeDelete) << id;
    Click(CScrollFormView::kModeSelect);
    EXPECT_EQ(global.Work().GetWorkMode(), Global::kWorkNormal);
}

TEST_F(ScrollForm, TheTempoTrackbarSetsTheUsersTempo) {
    OpenSong(2);
    auto* slider = Control<QSlider>(CScrollFormView::kTempoSlider);
    EXPECT_EQ(slider->minimum(), CFormControls::kMinBpm);
    EXPECT_EQ(slider->maximum(), CFormControls::kMaxBpm);
    midi::CTickGenerator& clock = Frame().Engine().Clock();
    struct Case {
        int position;
        int tempo;
        const char* shown;
    };
    // Tempos are microseconds per quarter: 60000000 / 300 = 200000. Position 0 is below the
    // slider's minimum and is held at 1, giving 60000000.
    const Case cases[] = {{300, 200000, "300"}, {1, 60000000, "1"}, {0, 60000000, "1"}};
    for (const Case& c : cases) {
        // A slider signals only when its value changes, so it is first moved off the target: to 2
        // for positions 1 and 0, which both end at 1, and to 1 for 300.
        slider->setValue(c.position <= 1 ? 2 : 1);
        // The move just made may already have turned the override on; clearing it makes the later
        // check depend on the second move alone.
        clock.SetTempoOverride(false);
        slider->setValue(c.position);
        EXPECT_EQ(clock.GetTempo(), c.tempo) << c.position;
        EXPECT_TRUE(clock.GetTempoOverride()) << c.position;
        EXPECT_EQ(Control<QLabel>(CScrollFormView::kTempoBox)->text(), QString::fromLatin1(c.shown)) << c.position;
    }
    clock.SetTempoOverride(false);
}

TEST_F(ScrollForm, LowerPanesFollowTheSixModes) {
    OpenSong(2);
    CChildFrame& window = *Frame().Windows().ChildFrame(CChildFrame::kScroll);
    auto* outer = qobject_cast<QSplitter*>(window.widget());
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->count(), 2);
    QWidget* lower = outer->widget(1);
    QWidget* roll = window.findChild<QWidget*>(QStringLiteral("PianoRollPane"));
    QWidget* lane = window.findChild<QWidget*>(QStringLiteral("LanePane"));
    EXPECT_EQ(outer->widget(0), m_form);
    EXPECT_EQ(roll->minimumHeight(), 75);
    EXPECT_EQ(m_form->minimumHeight(), 50);
    Global& global = Global::Instance();
    // Only the form at first.
    EXPECT_TRUE(lower->isHidden());
    struct Case {
        int mode;
        bool form, lower, roll, lane;
        int rollFlag, laneFlag;
    };
    // In mode 0 the roll and lane columns are not compared, since the panes' own state is checked
    // from mode 3 on; the lane flag is left unchecked in modes 1 and 2.
    const Case cases[] = {
        {0, true, false, true, true, 0, 0},  {1, false, true, true, true, 1, 0}, {2, true, true, true, true, 1, 0},
        {3, true, true, true, false, 1, 0},  {4, true, true, false, true, 0, 1}, {5, true, true, true, true, 1, 1},
    };
    for (const Case& c : cases) {
        // Modes 3 to 5 start from mode 2, where both areas show, so the outcome does not hang on
        // the case before.
        if (c.mode >= 3)
            window.ShowLowerPanes(2);
        // Mode 3 hides the lane first, so mode 5 has to bring it back.
        if (c.mode == 5)
            window.ShowLowerPanes(3);
        window.ShowLowerPanes(c.mode);
        EXPECT_EQ(!m_form->isHidden(), c.form) << c.mode;
        EXPECT_EQ(!lower->isHidden(), c.lower) << c.mode;
        if (c.mode >= 3) {
            EXPECT_EQ(!roll->isHidden(), c.roll) << c.mode;
            EXPECT_EQ(!lane->isHidden(), c.lane) << c.mode;
        }
        EXPECT_EQ(global.Work().PianoRollShown(), c.rollFlag) << c.mode;
        if (c.mode != 1 && c.mode != 2) {
            EXPECT_EQ(global.Work().LaneShown(), c.laneFlag) << c.mode;
        }
    }
    // The bar's button toggles between both areas and the form alone.
    Click(CScrollFormView::kLowerPanes);
    // Mode 5 left the lower area showing, so the first click keeps it and checks the button; the
    // second one hides it.
    EXPECT_FALSE(lower->isHidden());
    EXPECT_TRUE(Control<QAbstractButton>(CScrollFormView::kLowerPanes)->isChecked());
    Click(CScrollFormView::kLowerPanes);
    EXPECT_TRUE(lower->isHidden());
    EXPECT_EQ(global.Work().PianoRollShown(), 0);
}

TEST_F(ScrollForm, SmartPositioningTogglesTheFlagAndTheButton) {
    OpenSong(2);
    Global& global = Global::Instance();
    const int start = global.NoteInput().SnapToDuration();
    // Two presses cover both directions and return the flag to its start, for example 0, 1, 0.
    for (int press = 0; press < 2; ++press) {
        const int before = global.NoteInput().SnapToDuration();
        Click(CScrollFormView::kSmartPositioning);
        EXPECT_EQ(global.NoteInput().SnapToDuration(), before != 0 ? 0 : 1);
        EXPECT_EQ(Control<QAbstractButton>(CScrollFormView::kSmartPositioning)->isChecked(), before == 0);
    }
    EXPECT_EQ(global.NoteInput().SnapToDuration(), start);
}

TEST_F(ScrollForm, TheScrollWindowShowsItsControlBarOverTheScore) {
    OpenSong(8);
    CChildFrame& window = *Frame().Windows().ChildFrame(CChildFrame::kScroll);
    window.resize(1200, 800);
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage();
    // With the variable unset or empty the picture goes to the test's scratch file.
    const QString folder = qEnvironmentVariable("NV_PAGE_PICTURE_DIR");
    image.save(folder.isEmpty() ? QString::fromStdString(nvtest::CScratchFolder::ForRunningTest("", ".png").string())
                                : folder + QStringLiteral("/scroll-window.png"));
    // Samples the band at half its height, 5 pixels in from the right edge, where the dialog
    // colour is expected to show with no control over it.
    const QPoint bandEnd = m_form->mapTo(&window, QPoint(m_form->width() - 5, CScrollFormView::kBandHeight / 2));
    EXPECT_EQ(image.pixelColor(bandEnd), ColorFromColorRef(Global::Instance().Settings().User().dialogColor));
    EXPECT_GT(m_form->ScrollView().mapTo(&window, QPoint(0, 0)).y(), CScrollFormView::kBandHeight - 1);
}

} // namespace
