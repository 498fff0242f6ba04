// The page window's form: its band of controls over the page view, on songs
// opened through the main frame.
#include "views/PageFormView.h"

#include "model/SongBuilder.h"
#include "tests/app/ScrollRowsFixture.h"

#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "commands/UpdateUiTable.h"
#include "editing/EditSelection.h"
#include "layout/PagesManager.h"
#include "platform/gdi/ColorRef.h"
#include "playback/PlaybackEngine.h"
#include "playback/mixer/TableMixerBackend.h"
#include "shell/Global.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SongTicks.h"
#include "views/PageContainerCtrl.h"
#include "views/PageViewCtrl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <string>

namespace {

using nvtest::kQuarter;

// Each test first calls OpenSong, which loads the notes through the main frame and fills m_form;
// the other helpers dereference m_form and need that call before them. The form belongs to the
// frame's widgets, and the fixture only points to it.
class PageForm : public nvtest::CScrollRowsTest {
protected:
    // A song of one track with a note on every beat of the bars.
    void OpenSong(int bars) {
        std::vector<nvtest::PlacedNote> notes;
        // Four notes to a bar, each a quarter long and starting where the one before ends. The
        // pitch climbs from 60 to 67 and starts again every eight beats.
        for (int beat = 0; beat < bars * 4; ++beat)
            notes.push_back({beat * kQuarter, kQuarter, 60 + beat % 8});
        OpenMidiFile({notes});
        // The page window is brought up before its form is looked for. The cast gives null both
        // for a missing widget and for one of another class, and the check below catches either.
        Frame().OnCommand(commands::kWindowPageView);
        m_form = dynamic_cast<CPageFormView*>(Frame().findChild<QWidget*>(QStringLiteral("PageForm")));
        ASSERT_NE(m_form, nullptr);
    }
    // Each control carries its numeric id, written in decimal, as its object name. The result is
    // null if no child has both that name and the type T, so asking for the wrong type fails like
    // asking for a missing id.
    template <class T>
    T* Control(int id) const {
        return m_form->findChild<T*>(QString::number(id));
    }
    // click() acts like a user's press: a disabled button ignores it, and a checkable one changes
    // its state before the form's handler answers.
    void Click(int id) const {
        auto* button = Control<QAbstractButton>(id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    QString PageText() const { return Control<QLineEdit>(CPageFormView::kPageText)->text(); }

    CPageFormView* m_form = nullptr;
};

TEST_F(PageForm, TheFormIsThePageViewsFormAndHoldsTheContainerBelowItsBand) {
    OpenSong(8);
    Frame().show();
    Frame().Windows().ChildFrame(CChildFrame::kPage)->resize(1000, 700);
    // The resize reaches the nested widgets through events, so these are handled before the
    // geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_form->Container().geometry().top(), CPageFormView::kBandHeight);
    // QRect's bottom is the last row inside the rectangle, one less than top plus height, hence
    // the added 1.
    EXPECT_EQ(m_form->Container().geometry().bottom() + 1, m_form->height());
    EXPECT_EQ(m_form->PageView().parentWidget(), &m_form->Container());
    // The song's tempo, which the form showed and left as it was.
    EXPECT_EQ(Control<QLabel>(CPageFormView::kTempoBox)->text(), QStringLiteral("120"));
    EXPECT_EQ(Control<QSlider>(CPageFormView::kTempoSlider)->value(), 120);
    // 500000 microseconds for a quarter are 60000000 / 500000 = 120 beats a minute. The override
    // must still be off: filling the slider when a song opens is not to count as the user choosing
    // a tempo.
    EXPECT_EQ(Frame().Engine().Clock().GetTempo(), 500000);
    EXPECT_FALSE(Frame().Engine().Clock().GetTempoOverride());
    // The frame's tempo update reaches the form's tempo box through the page
    // view: the song's tempo while it does not play.
    CSongBuilder(Frame().Document().Song()).TempoMap().SetTempo(0, 600000, 0);
    // The map now holds 600000 microseconds, thus 100 beats a minute. Changing the map alone is
    // not expected to move the controls; this call carries the new tempo to them.
    Frame().Windows().UpdateTempoDisplays();
    EXPECT_EQ(Control<QLabel>(CPageFormView::kTempoBox)->text(), QStringLiteral("100"));
    EXPECT_EQ(Control<QSlider>(CPageFormView::kTempoSlider)->value(), 100);

    // Resizing the shown page window makes the page view the editing view.
    Global::Instance().Work().SetEditingView(Global::kScrollView);
    CChildFrame& window = *Frame().Windows().ChildFrame(CChildFrame::kPage);
    window.show();
    window.resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(Global::Instance().Work().GetEditingView(), Global::kPageView);
    // Taking over the editing also leaves the scroll window hidden.
    EXPECT_TRUE(Frame().Windows().ChildFrame(CChildFrame::kScroll)->isHidden());
}

TEST_F(PageForm, SpeedButtonsStepThroughTheFiveSpeeds) {
    OpenSong(2);
    struct Case {
        const char* presses; // '+' faster, '-' slower, from 1X
        const char* text;
        float factor;
    };
    // The speeds are 0.25, 0.5, 1, 2 and 4, and a form starts in the middle. A press past an end
    // is not remembered: in "+++-" the third plus stays at 4X, so the minus gives 2X and not 4X.
    const Case cases[] = {
        {"", "1X", 1.0f},       {"+", "2X", 2.0f},     {"++", "4X", 4.0f},      {"+++", "4X", 4.0f},
        {"-", "0.5X", 0.5f},    {"--", "0.25X", 0.25f}, {"---", "0.25X", 0.25f}, {"--+", "0.5X", 0.5f},
        {"+++-", "2X", 2.0f},
    };
    for (const Case& c : cases) {
        // Each case on a form fresh from initialisation, as the page window's is.
        CPageFormView form(Global::Instance(), Frame().Painter(), Frame().Engine(), Frame().ScorePeers().Tools(),
                           Frame().ScorePeers().ViewServices(), {});
        // The empty string presses nothing and so checks the text of a new form.
        for (const char* press = c.presses; *press != '\0'; ++press) {
            const int id = *press == '+' ? CPageFormView::kSpeedFaster : CPageFormView::kSpeedSlower;
            form.findChild<QAbstractButton*>(QString::number(id))->click();
        }
        EXPECT_EQ(form.findChild<QLabel*>(QString::number(CPageFormView::kSpeedText))->text(),
                  QString::fromLatin1(c.text))
            << c.presses;
        // The clock belongs to the engine, which all these forms share, so the factor is compared
        // only after a button has set it.
        if (*c.presses != '\0') {
            EXPECT_EQ(Frame().Engine().Clock().GetSpeedFactor(), c.factor) << c.presses;
        }
    }
    // The last case leaves the shared engine at double speed, so it is put back.
    Frame().Engine().SetSpeedFactor(1.0f);
}

TEST_F(PageForm, AModeButtonSwitchesTheWorkModeOnlyWhileStopped) {
    OpenSong(8);
    CMainFrame& frame = Frame();
    Global& global = Global::Instance();
    Click(CPageFormView::kModeNotes);
    EXPECT_EQ(global.Work().GetWorkMode(), Global::kWorkNoteInput);
    // This walks the ids from kModeSelect to kModeDelete, so they must be consecutive and each
    // belong to a button. Exactly one may be checked, the button of the current mode.
    for (int id = CPageFormView::kModeSelect; id <= CPageFormView::kModeDelete; ++id)
        EXPECT_EQ(Control<QAbstractButton>(id)->isChecked(), id == CPageFormView::kModeNotes) << id;
    Click(CPageFormView::kModeSelect);
    ASSERT_EQ(global.Work().GetWorkMode(), Global::kWorkNormal);

    frame.OnCommand(commands::kPlayPlay);
    // The command only asks for playback; the engine reports it a little later, so the test waits
    // for the state before it clicks.
    ASSERT_TRUE(nvtest::WaitFor([&] { return frame.Engine().IsPlaying(); }));
    // The mode is read again once playback runs, since the rule is that a click changes nothing,
    // whatever mode playing has.
    const int playingMode = global.Work().GetWorkMode();
    Click(CPageFormView::kModeDelete);
    EXPECT_EQ(global.Work().GetWorkMode(), playingMode);
    // The click alone would leave a checkable button pressed, so a refused change must also set
    // the buttons back to the mode that still holds.
    EXPECT_FALSE(Control<QAbstractButton>(CPageFormView::kModeDelete)->isChecked());
    EXPECT_TRUE(Control<QAbstractButton>(CPageFormView::kModeSelect)->isChecked());
    frame.OnCommand(commands::kPlayPause);
    ASSERT_TRUE(nvtest::WaitFor([&] { return frame.Engine().IsPaused(); }));
    // A paused song is not a stopped one, so the click is refused here too.
    Click(CPageFormView::kModeLyrics);
    EXPECT_NE(global.Work().GetWorkMode(), Global::kWorkLyrics);
    frame.OnCommand(commands::kPlayStop);
    ASSERT_TRUE(nvtest::WaitFor([&] { return !frame.Engine().IsPlaying(); }));
    // The same button that was refused during playback works once the engine has stopped.
    Click(CPageFormView::kModeDelete);
    EXPECT_EQ(global.Work().GetWorkMode(), Global::kWorkDelete);
    // The work mode is global, so it is returned to normal before the test ends.
    global.Work().SetWorkMode(Global::kWorkNormal);
}

TEST_F(PageForm, PageButtonsStepThroughThreePages) {
    OpenSong(180);
    CPagesManager& pages = Global::Instance().Pages().GetPagesManager();
    // The steps below count on exactly three pages, which 180 bars fill; a layout with more or
    // fewer would make their texts meaningless.
    ASSERT_EQ(pages.GetPageCount(), 3);
    struct Step {
        int button;
        const char* shown;
    };
    // The steps build on one another, so their order matters. Next on the last page goes round to
    // the first, 3/3 to 1/3, but previous on the first page stays there. Both ends are thus
    // covered, along with plain steps each way.
    const Step steps[] = {
        {CPageFormView::kLastPage, "3/3"},    {CPageFormView::kNextPage, "1/3"},
        {CPageFormView::kPreviousPage, "1/3"}, {CPageFormView::kNextPage, "2/3"},
        {CPageFormView::kNextPage, "3/3"},    {CPageFormView::kPreviousPage, "2/3"},
        {CPageFormView::kFirstPage, "1/3"},
    };
    for (const Step& step : steps) {
        Click(step.button);
        EXPECT_EQ(PageText(), QString::fromLatin1(step.shown)) << step.button;
        // The page manager is asked as well, so that a text changed in the box alone would not
        // pass.
        EXPECT_EQ(pages.GetPageText(), QString::fromLatin1(step.shown));
    }
    // Without pages the last-page button leaves everything as it was.
    pages.ClearRowsAndPages();
    Click(CPageFormView::kLastPage);
    EXPECT_EQ(PageText(), QStringLiteral("1/3"));
    EXPECT_EQ(pages.GetPageCount(), 0);
    // The idle work shows the page text as it is.
    Frame().OnIdle();
    EXPECT_EQ(PageText(), QString());
}

TEST_F(PageForm, TheTempoSliderSetsTheUsersTempoOverTheSongs) {
    OpenSong(2);
    auto* slider = Control<QSlider>(CPageFormView::kTempoSlider);
    EXPECT_EQ(slider->minimum(), CFormControls::kMinBpm);
    EXPECT_EQ(slider->maximum(), CFormControls::kMaxBpm);
    midi::CTickGenerator& clock = Frame().Engine().Clock();
    struct Case {
        int position;
        int bpm;
        int tempo;
    };
    // Below the range the slider stays at 1: there is no tempo of 0 beats.
    const Case cases[] = {{300, 300, 200000}, {1, 1, 60000000}, {0, 1, 60000000}, {120, 120, 500000}};
    for (const Case& c : cases) {
        clock.SetTempoOverride(false);
        // A slider reports only a real change of value, so it is first moved elsewhere. After the
        // case of 1 it already stands at 1, and a request for 0, held at 1, would otherwise say
        // nothing; going by way of 2 makes it a change.
        slider->setValue(c.position <= 1 ? 2 : 1);
        // The move just made has switched the override on, so it is cleared again. The check below
        // then proves that the second move sets it.
        clock.SetTempoOverride(false);
        slider->setValue(c.position);
        EXPECT_EQ(clock.GetTempo(), c.tempo) << c.position;
        EXPECT_TRUE(clock.GetTempoOverride()) << c.position;
        EXPECT_EQ(Control<QLabel>(CPageFormView::kTempoBox)->text(), QString::number(c.bpm)) << c.position;
    }
    // The tempo the user set is the one shown: the tick message changes nothing.
    Frame().Windows().UpdateTempoDisplays();
    // With the override on, the update must not pull the slider back to another value.
    EXPECT_EQ(slider->value(), 120);
    // The clock outlives this test's steps, so the song's own tempo is allowed to rule again.
    clock.SetTempoOverride(false);
}

TEST_F(PageForm, AVolumeGroupWithoutItsMixerLineIsHidden) {
    OpenSong(2);
    // The test program has no mixer: both groups are hidden.
    EXPECT_FALSE(Control<QWidget>(CPageFormView::kMidiVolume)->isVisibleTo(m_form));
    EXPECT_FALSE(Control<QWidget>(CPageFormView::kMasterVolume)->isVisibleTo(m_form));

    struct Case {
        std::vector<const char*> sources;
        bool midiShown;
    };
    // Speakers with a volume and a mute are enough for the master group. The MIDI group also needs
    // a source line, here one called "SW Synth".
    const Case cases[] = {{{}, false}, {{"SW Synth"}, true}};
    for (const Case& c : cases) {
        // The whole table of device, lines and controls is built before it is handed over:
        // InitMixers takes ownership, and the pointer is empty afterwards.
        auto backend = std::make_unique<mixer::CTableMixerBackend>();
        const int device = backend->AddDevice(QStringLiteral("Mixer"));
        const int speakers =
            backend->AddDestination(device, QStringLiteral("Master Volume"), mixer::kDestinationSpeakers, 2);
        backend->AddControl(device, speakers, mixer::kControlVolume, QStringLiteral("Volume"));
        backend->AddControl(device, speakers, mixer::kControlMute, QStringLiteral("Mute"));
        for (const char* name : c.sources) {
            const int source = backend->AddSource(device, speakers, QString::fromLatin1(name), 2);
            backend->AddControl(device, source, mixer::kControlVolume, QStringLiteral("Volume"));
            backend->AddControl(device, source, mixer::kControlMute, QStringLiteral("Mute"));
        }
        // An empty box means there is no message to show, which is how success is reported.
        ASSERT_FALSE(Global::Instance().Devices().InitMixers(std::move(backend), nullptr).box.has_value());
        // The form opened with the song was made when there was no mixer, so each case builds its
        // own after InitMixers and checks the groups there.
        CPageFormView form(Global::Instance(), Frame().Painter(), Frame().Engine(), Frame().ScorePeers().Tools(),
                           Frame().ScorePeers().ViewServices(), {});
        // This form is never shown, so isVisible() would be false for all its controls.
        // isVisibleTo() tells instead whether a control would appear together with the form.
        const auto shown = [&](int id) { return form.findChild<QWidget*>(QString::number(id))->isVisibleTo(&form); };
        EXPECT_TRUE(shown(CPageFormView::kMasterVolume));
        EXPECT_TRUE(shown(CPageFormView::kMasterMute));
        EXPECT_EQ(shown(CPageFormView::kMidiVolume), c.midiShown);
        EXPECT_EQ(shown(CPageFormView::kMidiMute), c.midiShown);
        EXPECT_EQ(shown(CPageFormView::kMidiLabel), c.midiShown);

        // The master group shows its line and sets it.
        CMixerLine& master = *Global::Instance().Devices().MasterLine();
        auto* mute = form.findChild<QCheckBox*>(QString::number(CPageFormView::kMasterMute));
        // The first click mutes and the second unmutes, which relies on the line starting unmuted.
        mute->click();
        EXPECT_EQ(master.GetMute(), 1);
        mute->click();
        EXPECT_EQ(master.GetMute(), 0);
        auto* volume = form.findChild<QSlider*>(QString::number(CPageFormView::kMasterVolume));
        // The ends are compared as ends: the slider's range need not equal the line's, but its top
        // and bottom must reach the line's highest and lowest volume.
        volume->setValue(volume->maximum());
        EXPECT_EQ(master.GetVolume(), master.GetVolumeMax());
        volume->setValue(volume->minimum());
        EXPECT_EQ(master.GetVolume(), master.GetVolumeMin());
        // A change made elsewhere reaches the group when the mixer tells it.
        master.SetMute(1);
        // Setting the line directly bypasses the check box, so the form is told to read the mixer
        // again, as it would be on a notice from the mixer.
        form.RefreshMixerControls();
        EXPECT_TRUE(mute->isChecked());
    }
    // The devices are global and would keep the last case's mixer, so they are initialised again
    // with none, which must not report an error either.
    EXPECT_FALSE(Global::Instance().Devices().InitMixers(nullptr, nullptr).box.has_value());
}

TEST_F(PageForm, ThePreviewCheckBoxSetsThePreviewModeOfNormalEditing) {
    OpenSong(2);
    Global& global = Global::Instance();
    auto* preview = Control<QCheckBox>(CPageFormView::kPreviewCheck);
    // One click changes two values: the preview in force now, and the saved one that normal
    // editing returns to.
    preview->click();
    EXPECT_EQ(global.Work().PreviewMode(), 1);
    EXPECT_EQ(global.Work().SavedPreview(), 1);
    // Another work mode ends the preview and greys the box; normal editing
    // brings the box's state back.
    global.Work().SetWorkMode(Global::kWorkSymbols);
    // Only the preview in force drops to 0. The saved 1 survives, which is why the return to
    // normal editing below finds it again.
    EXPECT_EQ(global.Work().PreviewMode(), 0);
    EXPECT_FALSE(preview->isEnabled());
    EXPECT_TRUE(Control<QAbstractButton>(CPageFormView::kModeSymbols)->isChecked());
    global.Work().SetWorkMode(Global::kWorkNormal);
    EXPECT_EQ(global.Work().PreviewMode(), 1);
    EXPECT_TRUE(preview->isEnabled());
    // This click has to come after the return to normal editing, as a disabled box ignores clicks.
    // It clears the saved value too, so no later change of mode can bring the preview back.
    preview->click();
    EXPECT_EQ(global.Work().PreviewMode(), 0);
    EXPECT_EQ(global.Work().SavedPreview(), 0);
}

TEST_F(PageForm, ZoomAndPlacementControls) {
    OpenSong(2);
    CPageViewCtrl& view = m_form->PageView();
    // The steps are checked against the index the form opens with: one in gives +1, two out give
    // -1, and the last click returns to it.
    const int start = view.GetZoomIndex();
    Click(CPageFormView::kZoomIn);
    EXPECT_EQ(view.GetZoomIndex(), start + 1);
    Click(CPageFormView::kZoomOut);
    Click(CPageFormView::kZoomOut);
    EXPECT_EQ(view.GetZoomIndex(), start - 1);
    Click(CPageFormView::kZoomIn);

    // An id of the band's range that no control takes puts new symbols on the page.
    Global::Instance().Pages().SetFreePagePlacement(0);
    // The command goes to the page window rather than to the form, so this also checks that the
    // window passes it on and reports it as handled.
    EXPECT_TRUE(Frame().Windows().ChildFrame(CChildFrame::kPage)->HandleCommand(2580));
    EXPECT_EQ(Global::Instance().Pages().FreePagePlacement(), 1);
    Global::Instance().Pages().SetFreePagePlacement(0);
    // Commands of other windows are not the form's.
    EXPECT_FALSE(m_form->OnCommand(commands::kFileOpen));
}

TEST_F(PageForm, TheIdleWorkEnablesPasteWhileABlockWaitsAndTheSongIsStopped) {
    OpenSong(8);
    CMainFrame& frame = Frame();
    // Whether a command is enabled is worked out in the idle work, so that has to run before each
    // reading, or the table would still hold the answer from the last one.
    const auto pasteEnabled = [&] {
        frame.OnIdle();
        return frame.Commands().Table().IsEnabled(commands::kEditPaste);
    };
    // Plain text shows that a clipboard with something in it is not enough: it must hold a block.
    QGuiApplication::clipboard()->setText(QStringLiteral("not a block"));
    EXPECT_FALSE(pasteEnabled());
    CEditSelection& selection = frame.Editing().Selection();
    // Four quarters are the first bar, so the range holds notes to copy. The copy returns a value
    // only if it fails.
    selection.SetRange(1, 0, 4 * kQuarter);
    ASSERT_FALSE(selection.CopyToClipboard(Song()).has_value());
    EXPECT_TRUE(pasteEnabled());
    frame.OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(nvtest::WaitFor([&] { return frame.Engine().IsPlaying(); }));
    EXPECT_FALSE(pasteEnabled());
    frame.OnCommand(commands::kPlayPause);
    ASSERT_TRUE(nvtest::WaitFor([&] { return frame.Engine().IsPaused(); }));
    // A pause keeps paste off just as playing does; only a stop brings it back.
    EXPECT_FALSE(pasteEnabled());
    frame.OnCommand(commands::kPlayStop);
    ASSERT_TRUE(nvtest::WaitFor([&] { return !frame.Engine().IsPlaying(); }));
    // The block is still on the clipboard, so stopping alone enables paste again without another
    // copy.
    EXPECT_TRUE(pasteEnabled());
    // The clipboard is shared beyond this test, so the block is not left there.
    QGuiApplication::clipboard()->clear();
}

TEST_F(PageForm, TheTextsFollowTheLanguage) {
    OpenSong(2);
    struct Case {
        CLangTexts::UiLanguage language;
        const char* preview;
        const char* mute;
        const char* zoomOut;
        const char* slower;
    };
    const Case cases[] = {
        {CLangTexts::kSimplifiedChinese, "预览", "静音", "X向缩小", "播放速率减慢"},
        {CLangTexts::kTraditionalChinese, "預覽", "靜音", "X向縮小", "播放速率減慢"},
        {CLangTexts::kEnglish, "Preview", "Mute", "X Zoom Out", "Speed Slow"},
    };
    for (const Case& c : cases) {
        // Choosing the language does not by itself change controls that already exist;
        // ApplyUiTexts then gives them their texts. The same form is used throughout, so each case
        // also proves that the previous language's texts are replaced.
        g_LangTexts().SetLanguage(c.language);
        Frame().ApplyUiTexts();
        EXPECT_EQ(Control<QCheckBox>(CPageFormView::kPreviewCheck)->text(), QString::fromUtf8(c.preview));
        // This box belongs to a group that is hidden when there is no mixer, yet its text must
        // follow the language as well.
        EXPECT_EQ(Control<QCheckBox>(CPageFormView::kMidiMute)->text(), QString::fromUtf8(c.mute));
        EXPECT_EQ(Control<QWidget>(CPageFormView::kZoomOut)->toolTip(), QString::fromUtf8(c.zoomOut));
        EXPECT_EQ(Control<QWidget>(CPageFormView::kSpeedSlower)->toolTip(), QString::fromUtf8(c.slower));
    }
}

TEST_F(PageForm, KeysTheBandLeavesReachThePageView) {
    OpenSong(8);
    CMainFrame& frame = Frame();
    // The space bar plays in the page view: from the band as well.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // The event is sent straight to the band, so the keyboard focus plays no part. A plain widget
    // ignores a key it has no use for, so an accepted event means that something took it, and the
    // wait below shows that it started playback.
    QCoreApplication::sendEvent(m_form->findChild<QWidget*>(QStringLiteral("PageFormBand")), &space);
    EXPECT_TRUE(space.isAccepted());
    EXPECT_TRUE(nvtest::WaitFor([&] { return frame.Engine().IsPlaying(); }));
    // Playback is stopped and waited for, so the engine is at rest when the test ends.
    frame.OnCommand(commands::kPlayStop);
    EXPECT_TRUE(nvtest::WaitFor([&] { return !frame.Engine().IsPlaying(); }));
}

TEST_F(PageForm, ThePageWindowShowsItsControlBarOverThePage) {
    OpenSong(8);
    CChildFrame& window = *Frame().Windows().ChildFrame(CChildFrame::kPage);
    window.resize(1200, 800);
    QCoreApplication::processEvents();
    // The idle work fills in the page text, so it runs before both the check and the picture.
    // Eight bars fit on a single page.
    Frame().OnIdle();
    EXPECT_EQ(PageText(), QStringLiteral("1/1"));
    // grab() paints the window and its children into a picture, without needing them to be on the
    // screen.
    const QImage image = window.grab().toImage();
    // The variable chooses a folder for keeping the picture; when it is unset or empty, the
    // picture goes to a scratch file named for the running test.
    const QString folder = qEnvironmentVariable("NV_PAGE_PICTURE_DIR");
    image.save(folder.isEmpty() ? QString::fromStdString(nvtest::CScratchFolder::ForRunningTest("", ".png").string())
                                : folder + QStringLiteral("/page-window.png"));
    // The band in the dialog colour, right of its last control.
    const QPoint bandEnd = m_form->mapTo(&window, QPoint(m_form->width() - 5, CPageFormView::kBandHeight / 2));
    EXPECT_EQ(image.pixelColor(bandEnd), ColorFromColorRef(Global::Instance().Settings().User().dialogColor));
    // The page below it: white paper inside the view.
    CPageViewCtrl& view = m_form->PageView();
    const platform::Rect page = Global::Instance().Pages().PageRect();
    // Ten pixels in from the page's corner keeps clear of its edge. The point is given in the page
    // view's coordinates and converted like the one above.
    const QPoint paper = view.mapTo(&window, QPoint(page.left + 10, page.top + 10));
    // This makes sure that the colour is read below the band, so a white control up there could
    // not pass for paper.
    EXPECT_GT(paper.y(), CPageFormView::kBandHeight);
    EXPECT_EQ(image.pixelColor(paper), QColor(Qt::white));
}

} // namespace
