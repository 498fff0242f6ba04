// The MIDI keyboard window over a real main frame whose MIDI output is a
// loopback device: what it shows, what its piano and sliders send, and how it
// follows the current track.
#include "app/toolwindows/MidiKeyboardDlg.h"

#include "commands/CommandIds.h"
#include "dialogs/SpinEdit.h"
#include "model/MeasureInfo.h"
#include "model/MidiMessage.h"
#include "model/MidiTrack.h"
#include "app/toolwindows/InputToolDlg.h"
#include "app/toolwindows/KeybordInputDlg.h"
#include "app/toolwindows/NoteEditCtrl.h"
#include "app/toolwindows/PianoKeyShapes.h"
#include "app/toolwindows/ToolWindows.h"
#include "model/SongBuilder.h"
#include "render/ScoreRefresh.h"
#include "playback/PlaybackEngine.h"
#include "shell/Global.h"
#include "shell/WorkState.h"
#include "render/NotationPainter.h"
#include "texts/LangTexts.h"
#include "ui/SymbolButtonST.h"
#include "views/ScrollFormView.h"

#include "tests/app/MidiNoteInput.h"
#include "tests/app/ScrollRowsFixture.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/support/ShortMessage.h"
#include "tests/support/TrackNotes.h"
#include "tests/support/SharedPainter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using nvtest::PlacedNote;
using nvtest::Short;

// Fixture with the keyboard window open over a song of two tracks. Each track holds one quarter
// note of 96 ticks at tick 0, pitch 60 on track 1 and 64 on track 2. What the window sends is read
// back from the loopback log m_log, as packed messages with the status in the lowest byte, then
// the two data bytes.
class MidiKeyboard : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        OpenMidiFile({{PlacedNote{0, 96, 60}}, {PlacedNote{0, 96, 64}}});
        Song().SetCurrentTrack(1);
        // The input state is shared by the whole program, so the shift is set here. 5 is the
        // neutral value: the octave spin shows the shift less 5, and middle C is then pitch 60.
        Global::Instance().NoteInput().SetInputOctaveShift(5);
        Frame().OnCommand(commands::kWindowMidiKeyboard);
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(nvtest::WaitFor([this] { return Window()->isVisible(); }));
        // Cleared last, so that messages sent while the song and the window were opening do not
        // count in a test.
        m_log->Clear();
    }

    // Looks the window up anew on each call and gives null when the tool is missing or of another
    // type; SetUp asserts that it is there before a test uses the result.
    CMidiKeyboardDlg* Window() {
        return dynamic_cast<CMidiKeyboardDlg*>(Frame().ToolWindows().Get(ToolWindowId::kMidiKeyboard));
    }
    template <class Widget>
    Widget& Part(int id) {
        return Control<Widget>(*Window(), id);
    }
    // The note messages sent since the log was cleared, once as many as
    // expected arrived (or the wait gave up).
    std::vector<std::uint32_t> Sent(std::size_t expected, int statusFrom, int statusTo) {
        std::vector<std::uint32_t> found;
        nvtest::WaitFor([&] {
            // The log keeps everything since the last clear, so each poll collects from the start;
            // appending would count the same message again.
            found.clear();
            for (const std::uint32_t message : m_log->ShortMessages()) {
                // Drops the channel, so 0x95 counts as 0x90 and the system bytes 0xFE and 0xF8
                // both count as 0xF0. The range given by the caller includes both of its ends.
                const int status = static_cast<int>(message & 0xF0);
                if (status >= statusFrom && status <= statusTo)
                    found.push_back(message);
            }
            // With 0 expected the first look is enough, so a check that nothing was sent does not
            // wait. More messages than expected are returned as well, which lets the caller's size
            // check catch a surplus.
            return found.size() >= expected;
        });
        return found;
    }
    // From 0x80 to 0x90 takes in note offs and note ons on every channel and leaves out
    // controllers and the pitch wheel.
    std::vector<std::uint32_t> SentNotes(std::size_t expected) { return Sent(expected, 0x80, 0x90); }
    // The middle of a key's lower (or only) part on the window's piano.
    QPoint FootOf(int note) { return nvtest::PianoKeyFoot(Window()->Piano(), note); }
    void ClickKey(int note) { nvtest::ClickPianoKey(Window()->Piano(), note); }
    // Pressed at one key, slid to the next and released there.
    void SlideKeys(int from, int to) {
        CPianoCtrl& piano = Window()->Piano();
        QTest::mousePress(&piano, Qt::LeftButton, {}, FootOf(from));
        // A move changes no button, hence NoButton, but the left one is in the held set; that is
        // what makes this a slide from key to key and not a mere hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(FootOf(to)), piano.mapToGlobal(QPointF(FootOf(to))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&piano, &move);
        QTest::mouseRelease(&piano, Qt::LeftButton, {}, FootOf(to));
    }
    void TypeKey(Qt::Key key) {
        QTest::keyPress(&Window()->Piano(), key);
        QTest::keyRelease(&Window()->Piano(), key);
    }
    // Until the recorder's clock has gone past the tick.
    bool RecordedPast(int tick) {
        // The comparison is strict, so passing the current tick waits for at least one further
        // tick.
        return nvtest::WaitFor([this, tick] { return Frame().Engine().Recorder().GetCurrentTick() > tick; });
    }
    // Whether the message was sent, once it was (or the wait gave up).
    bool Heard(std::uint32_t message) {
        // Looks for one exact message among all those logged, unlike Sent, which counts by status.
        // It therefore works while a playing song sends notes of its own.
        return nvtest::WaitFor([&] {
            const std::vector<std::uint32_t> sent = m_log->ShortMessages();
            return std::find(sent.begin(), sent.end(), message) != sent.end();
        });
    }
};

TEST_F(MidiKeyboard, OpensWithItsPianoAsTheScoreViewsKeyboard) {
    CMidiKeyboardDlg& window = *Window();
    // The language is set before the texts are compared, so the result does not depend on the one
    // in force before; ApplyTexts then brings the open windows into line.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    Frame().ToolWindows().ApplyTexts();
    EXPECT_EQ(window.height(), CMidiKeyboardDlg::kWindowHeight);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("MIDI 键盘"));
    // The score views must play on this very piano object, so the pointers are compared and not
    // just the looks.
    EXPECT_EQ(Frame().ToolWindowPart().PianoKeys().KeyWidget(), &window.Piano());
    EXPECT_TRUE(window.Piano().IsShown());
    const QComboBox& layouts = Part<QComboBox>(CMidiKeyboardDlg::kLayout);
    ASSERT_EQ(layouts.count(), 3);
    EXPECT_EQ(layouts.itemText(0), QStringLiteral("默认"));
    EXPECT_EQ(layouts.itemText(1), QStringLiteral("Cakewalk方式"));
    EXPECT_EQ(layouts.itemText(2), QStringLiteral("笔记本方式"));
    EXPECT_EQ(Part<QComboBox>(CMidiKeyboardDlg::kKeyCount).currentText(), QStringLiteral("61"));
    EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kWheelEdit).text(), QStringLiteral("8192"));
    EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kVelocityEdit).text(), QStringLiteral("127"));
    // The 61 keys shown in the combo run from 36 to 96 with both ends counted: 96 - 36 + 1 = 61.
    EXPECT_EQ(window.Piano().GetLowNote(), 36);
    EXPECT_EQ(window.Piano().GetHighNote(), 96);

    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    Frame().ToolWindows().ApplyTexts();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("MIDI Keyboard"));
    // Read through the reference taken before the switch: the list's entries are replaced in the
    // same combo box.
    EXPECT_EQ(layouts.itemText(2), QStringLiteral("NoteBook Mode"));
    EXPECT_EQ(Part<QLabel>(2578).text(), QStringLiteral("Pitchbend"));
}

TEST_F(MidiKeyboard, DurationDotAndTripletButtonsShowTheirNoteEntryGlyphs) {
    const QString entryFont = nvtest::SharedPainter().Font(CNotationPainter::kEntryGlyphFont).CreateFont().family();
    std::vector<std::pair<int, int>> buttons;  // id, glyph
    // The glyph codes follow the order of the durations from 33 on, so duration 3, the quarter,
    // shows glyph 36. The id of each button runs on in the same way from kFirstDuration.
    for (int i = 0; i < CMidiKeyboardDlg::kDurationCount; ++i)
        buttons.emplace_back(CMidiKeyboardDlg::kFirstDuration + i, 33 + i);
    buttons.insert(buttons.end(), {{CMidiKeyboardDlg::kDot, 41}, {CMidiKeyboardDlg::kDoubleDot, 42},
                                   {CMidiKeyboardDlg::kTriplet, 43}});
    for (const auto& [id, glyph] : buttons) {
        const auto& button = Part<CSymbolButtonST>(id);
        EXPECT_EQ(button.SymbolText(), QString(QChar(glyph))) << id;
        EXPECT_EQ(button.font().family(), entryFont) << id;
        // The family name alone does not prove that the glyph can be drawn: Qt would quietly take
        // a missing character from another font.
        EXPECT_TRUE(QFontMetrics(button.font()).inFontUcs4(static_cast<uint>(glyph))) << "the font holds " << glyph;
        EXPECT_TRUE(button.isCheckable()) << id;
    }
    EXPECT_NE(Part<QPushButton>(CMidiKeyboardDlg::kInstrument).font().family(), entryFont)
        << "a text button keeps the window's font";
}

TEST_F(MidiKeyboard, AClickSoundsOneNoteOnAndOneNoteOff) {
    CPianoCtrl& piano = Window()->Piano();
    // A spot half way along and 4 pixels above the lower edge. Which key lies there depends on the
    // width, so the test reads the pitch from the first message and does not assume one.
    const QPoint point(piano.width() / 2, piano.height() - 4);
    const int channel = Song().GetTrack(1)->GetChannel();
    QTest::mousePress(&piano, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&piano, Qt::LeftButton, {}, point);
    const std::vector<std::uint32_t> sent = SentNotes(2);
    ASSERT_EQ(sent.size(), 2u);
    const int key = static_cast<int>(sent[0] >> 8 & 0x7F);
    // The note on carries the window's starting velocity of 127, the note off velocity 0, and both
    // must name the same key and the channel of track 1.
    EXPECT_EQ(sent[0], Short(0x90 | channel, key, 127));
    EXPECT_EQ(sent[1], Short(0x80 | channel, key, 0));
}

// With a key signature of two sharps, the piano's key 60 stands for the tonic and sounds two
// semitones higher, as 62.
TEST_F(MidiKeyboard, APlayedNoteSoundsInTheKeyAtTheCursor) {
    CMeasureInfo& grid = CSongBuilder(Song()).MeasureInfo();
    grid.InsertKeySignatureAt(0, 2, 0);
    // The inserted signature reaches the song's measures through this load and the refresh after
    // it. The assertion on GetMeasureKey then makes sure the key is in force before a key is
    // pressed.
    grid.LoadMeterKeyFromSong();
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    ASSERT_EQ(Global::Instance().Song().GetMeasureKey(0), 2);
    CPianoCtrl& piano = Window()->Piano();
    piano.PressKey(60);
    piano.ReleaseKey(60);
    const std::vector<std::uint32_t> sent = SentNotes(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0] >> 8 & 0x7F, 62u) << "do of D major";
    // The release has to be shifted like the press; a note off for 60 would leave 62 sounding.
    EXPECT_EQ(sent[1] >> 8 & 0x7F, 62u);
}

TEST_F(MidiKeyboard, TheWheelSpringsBackToTheCentreOnRelease) {
    QSlider& wheel = Part<QSlider>(CMidiKeyboardDlg::kWheelSlider);
    const int channel = Song().GetTrack(1)->GetChannel();
    // Between setSliderDown true and false Qt treats changes of position as a drag by the user, so
    // the test goes through the signals of a real hand on the wheel.
    wheel.setSliderDown(true);
    wheel.setSliderPosition(12000);
    wheel.setSliderDown(false);
    const std::vector<std::uint32_t> sent = Sent(2, 0xE0, 0xE0);
    ASSERT_EQ(sent.size(), 2u);
    // A wheel value is split into two bytes of 7 bits, the low one first: 12000 gives 96 and 93,
    // since 93 * 128 + 96 = 12000. The centre, 8192, is 64 * 128 and so gives 0x00 and 0x40.
    EXPECT_EQ(sent[0], Short(0xE0 | channel, 12000 & 0x7F, 12000 >> 7));
    EXPECT_EQ(sent[1], Short(0xE0 | channel, 0x00, 0x40));
    EXPECT_EQ(Window()->PitchWheel(), CMidiKeyboardDlg::kWheelCentre);
    EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kWheelEdit).text(), QStringLiteral("8192"));

    QSlider& modulation = Part<QSlider>(CMidiKeyboardDlg::kModulationSlider);
    modulation.setSliderDown(true);
    modulation.setSliderPosition(90);
    modulation.setSliderDown(false);
    // Modulation is controller 1. Its slider sends the one value 90 and, unlike the wheel, nothing
    // more on release.
    EXPECT_EQ(Sent(1, 0xB0, 0xB0), std::vector<std::uint32_t>{Short(0xB0 | channel, 1, 90)});
}

TEST_F(MidiKeyboard, TypedValuesAreClampedToTheirRange) {
    struct Case {
        int edit;
        int slider;
        const char* typed;
        const char* shown;
    };
    // The upper limits are those of the MIDI data: 127 for one byte of 7 bits and 16383 for the
    // wheel's 14 bits. The wheel's 100 lies within its range and must come through unchanged.
    for (const Case& c : {Case{CMidiKeyboardDlg::kVelocityEdit, CMidiKeyboardDlg::kVelocitySlider, "200", "127"},
                          Case{CMidiKeyboardDlg::kVelocityEdit, CMidiKeyboardDlg::kVelocitySlider, "-1", "0"},
                          Case{CMidiKeyboardDlg::kModulationEdit, CMidiKeyboardDlg::kModulationSlider, "300", "127"},
                          Case{CMidiKeyboardDlg::kWheelEdit, CMidiKeyboardDlg::kWheelSlider, "17000", "16383"},
                          Case{CMidiKeyboardDlg::kWheelEdit, CMidiKeyboardDlg::kWheelSlider, "100", "100"}}) {
        QLineEdit& edit = Part<QLineEdit>(c.edit);
        edit.clear();
        // Typed key by key, so that the field's own handling of each character runs; setting the
        // whole text from code could bypass it.
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.typed;
        // The slider is compared with the text shown, not with the text typed: after 200 both must
        // say 127.
        EXPECT_EQ(Part<QSlider>(c.slider).value(), edit.text().toInt()) << c.typed;
    }
    // What is left are the last values typed into each field: -1 became 0 for velocity, 300 became
    // 127 for modulation, and the wheel kept 100.
    EXPECT_EQ(Window()->Velocity(), 0);
    EXPECT_EQ(Window()->Modulation(), 127);
    EXPECT_EQ(Window()->PitchWheel(), 100);
    EXPECT_TRUE(SentNotes(0).empty()) << "a typed value sends nothing";
    EXPECT_TRUE(Sent(0, 0xB0, 0xE0).empty());
}

TEST_F(MidiKeyboard, AResizeKeepsTheListedKeyLayout) {
    QComboBox& layouts = Part<QComboBox>(CMidiKeyboardDlg::kLayout);
    layouts.setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so it is emitted by hand.
    emit layouts.activated(1);
    int note = 0;
    ASSERT_TRUE(Window()->Piano().TranslateKey(Qt::Key_Z, note));
    // Key Z gives 48 in layout 1 and 36 in the default one, which makes this key fit to tell the
    // two layouts apart after the resize.
    ASSERT_EQ(note, 48);
    // Only the width grows. The window's height is fixed, and the last check below makes sure that
    // it stays so.
    Window()->resize(Window()->width() + 120, Window()->height());
    QApplication::processEvents();
    EXPECT_EQ(layouts.currentIndex(), 1);
    ASSERT_TRUE(Window()->Piano().TranslateKey(Qt::Key_Z, note));
    EXPECT_EQ(note, 48) << "the two-row layout, not the default's 36";
    EXPECT_EQ(Window()->height(), CMidiKeyboardDlg::kWindowHeight);
}

TEST_F(MidiKeyboard, FollowsTheCurrentTrack) {
    const QLabel& name = Part<QLabel>(CMidiKeyboardDlg::kTrackName);
    EXPECT_EQ(name.text(), Song().GetTrack(1)->GetName());
    const int channel = Song().GetTrack(2)->GetChannel();
    // Needs two different channels, or the checks below would pass even if the window had stayed
    // on the first track.
    ASSERT_NE(channel, Song().GetTrack(1)->GetChannel());
    Song().SetCurrentTrack(2);
    // Read straight after the change, with no events processed in between: the window hears of a
    // new current track at once.
    EXPECT_EQ(name.text(), Song().GetTrack(2)->GetName());
    EXPECT_NE(name.text(), Song().GetTrack(1)->GetName());
    EXPECT_EQ(Window()->Channel(), channel);
    Window()->Piano().PressKey(60);
    Window()->Piano().ReleaseKey(60);
    const std::vector<std::uint32_t> sent = SentNotes(2);
    ASSERT_EQ(sent.size(), 2u);
    // No key signature was set in this song, so 60 is sent as 60; only the channel shows the move
    // to track 2.
    EXPECT_EQ(sent[0], Short(0x90 | channel, 60, 127));
}

TEST_F(MidiKeyboard, DurationButtonsBuildThePatternOfTheNextNote) {
    Global& global = Global::Instance();
    // The values are program-wide, so the test sets its own start: duration 3, the quarter,
    // without dots or triplet.
    global.NoteInput().SetInputDuration(3);
    global.NoteInput().SetInputDurationModifier(0);
    global.NoteInput().SetTripletInput(0);
    const QLineEdit& pattern = Part<QLineEdit>(CMidiKeyboardDlg::kDurationPattern);
    struct Case {
        int button;
        const char* pattern;
    };
    // The clicks build on one another, so the order of the cases counts. Single and double dot
    // exclude each other: from G. the double dot gives G.., and the single dot later brings back
    // G. alone. The triplet adds an S, and a second click on it takes the S away again.
    for (const Case& c : {Case{CMidiKeyboardDlg::kFirstDuration, "E"}, Case{CMidiKeyboardDlg::kFirstDuration + 6, "G---"},
                          Case{CMidiKeyboardDlg::kFirstDuration + 3, "G"}, Case{CMidiKeyboardDlg::kDot, "G."},
                          Case{CMidiKeyboardDlg::kDoubleDot, "G.."}, Case{CMidiKeyboardDlg::kTriplet, "G..S"},
                          Case{CMidiKeyboardDlg::kTriplet, "G.."}, Case{CMidiKeyboardDlg::kDot, "G."}}) {
        Part<QAbstractButton>(c.button).click();
        EXPECT_EQ(pattern.text(), QString::fromLatin1(c.pattern)) << c.button;
    }
    EXPECT_TRUE(Part<QAbstractButton>(CMidiKeyboardDlg::kDot).isChecked());
    EXPECT_FALSE(Part<QAbstractButton>(CMidiKeyboardDlg::kDoubleDot).isChecked());

    // A dotted quarter, then eighths.
    EXPECT_EQ(Window()->MakeNoteCode(60), QStringLiteral("1G."));
    // After a dotted note the duration drops by one step and the dot goes, so the next note fills
    // up the beat: a dotted quarter of 144 ticks and an eighth of 48 make two quarters.
    Window()->AfterNoteEntered();
    EXPECT_EQ(global.NoteInput().InputDuration(), 2);
    EXPECT_EQ(global.NoteInput().InputDurationModifier(), 0);
    EXPECT_TRUE(Part<QAbstractButton>(CMidiKeyboardDlg::kFirstDuration + 2).isChecked());
    EXPECT_FALSE(Part<QAbstractButton>(CMidiKeyboardDlg::kDot).isChecked());
    EXPECT_EQ(Window()->MakeNoteCode(62), QStringLiteral("2T"));
    // The last code is the bare degree, 2, while MakeNoteCode returned it together with the
    // duration, 2T.
    EXPECT_EQ(Window()->LastNoteCode(), QStringLiteral("2"));
    Window()->AfterNoteEntered();
    EXPECT_EQ(global.NoteInput().InputDuration(), 2) << "an undotted note changes nothing";

    // From duration 2 the three steps go to 1, to 0 and then round to 6; one step longer from 6
    // comes round to 0 again.
    for (int step = 0; step < 3; ++step)
        Window()->CycleDuration(false);
    EXPECT_EQ(global.NoteInput().InputDuration(), 6) << "below the shortest comes the longest";
    Window()->CycleDuration(true);
    EXPECT_EQ(global.NoteInput().InputDuration(), 0);
    EXPECT_EQ(pattern.text(), QStringLiteral("E"));
}

TEST_F(MidiKeyboard, ShowsControllerValuesAndTheNoteInputCheck) {
    Window()->ShowControllerValue(Short(0xB0, 1, 33));
    EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kModulationEdit).text(), QStringLiteral("33"));
    // The low 7 bits come first: 0x41 * 128 + 5 is 65 * 128 + 5 = 8325.
    Window()->ShowControllerValue(Short(0xE0, 0x05, 0x41));
    EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kWheelEdit).text(), QString::number(0x41 * 128 + 5));
    // A note message is no controller value, so both fields must keep what the two messages before
    // it left.
    Window()->ShowControllerValue(Short(0x90, 60, 100));
    EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kModulationEdit).text(), QStringLiteral("33"));
    EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kWheelEdit).text(), QString::number(0x41 * 128 + 5));
    Window()->SetNoteInputCheck(true);
    EXPECT_TRUE(Part<QCheckBox>(CMidiKeyboardDlg::kNoteInput).isChecked());
    Window()->SetNoteInputCheck(false);
    EXPECT_FALSE(Part<QCheckBox>(CMidiKeyboardDlg::kNoteInput).isChecked());
}

// Messages played on the frame's MIDI input, which the window receives.
class MidiKeyboardInput : public MidiKeyboard {
protected:
    void SetUp() override {
        MidiKeyboard::SetUp();
        // The port must be running before a test plays into it, and Play asserts that each message
        // was taken.
        ASSERT_TRUE(nvtest::WaitFor([this] { return Frame().Engine().InPort().IsStarted(); }));
    }
    // The text holds the bytes of one message in hexadecimal, so "90 3C 64" is a note on of pitch
    // 60 with velocity 100.
    void Play(const char* bytes) { ASSERT_TRUE(m_midiIn->Play(nvtest::Hex(bytes))); }
    // The key signature at the start of the song, the score refreshed.
    void SetKey(int sharps) {
        CMeasureInfo& grid = CSongBuilder(Song()).MeasureInfo();
        grid.InsertKeySignatureAt(0, sharps, 0);
        grid.LoadMeterKeyFromSong();
        ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
        // Confirms that the measure carries the key, since the notes are moved by what the song
        // says there; 0 sharps stands for C, 2 for D.
        ASSERT_EQ(Global::Instance().Song().GetMeasureKey(0), sharps);
    }
};

TEST_F(MidiKeyboardInput, NotesSoundInTheKeyAtTheCursorWhenThePianoHasThem) {
    struct Case {
        const char* what;
        int sharps;
        std::vector<const char*> played;
        std::vector<std::uint32_t> sent;
    };
    // Pitch 0x3C is 60, which two sharps move to 62. Pitch 0x14 is 20, below the piano's lowest
    // key 36, and so stays as it is in spite of the key. The channel in the status is kept
    // throughout. A note on with velocity 0 comes out as a true note off, 0x82 for 0x92.
    const std::vector<Case> cases = {
        {"a key held", 0, {"90 3C 64", "80 3C 00"}, {Short(0x90, 60, 100), Short(0x80, 60, 0)}},
        {"do in D major", 2, {"90 3C 64", "80 3C 00"}, {Short(0x90, 62, 100), Short(0x80, 62, 0)}},
        {"below the piano, unchanged", 2, {"91 14 50", "81 14 00"}, {Short(0x91, 20, 80), Short(0x81, 20, 0)}},
        {"velocity 0 ends the note", 0, {"92 40 64", "92 40 00"}, {Short(0x92, 64, 100), Short(0x82, 64, 0)}},
    };
    for (const Case& c : cases) {
        SetKey(c.sharps);
        // Emptied after the key was set and before the first message, so that the whole list of
        // sent notes can be compared.
        m_log->Clear();
        for (const char* bytes : c.played)
            Play(bytes);
        EXPECT_EQ(SentNotes(c.sent.size()), c.sent) << c.what;
        // A note played through leaves before the window shows its velocity.
        const QString velocity = QString::number(c.sent.front() >> 16 & 0x7F);
        // The expected text is taken from the third byte of the first message, the note on: 100
        // or, in the case below the piano, 80. The release does not count here.
        EXPECT_TRUE(nvtest::WaitFor(
            [this, &velocity] { return Part<QLineEdit>(CMidiKeyboardDlg::kVelocityEdit).text() == velocity; }))
            << c.what;
    }
    // Covers the ways a note ended above, the plain note off as well as the note on with velocity
    // 0: neither may leave a key drawn as pressed.
    const CPianoCtrl& piano = Window()->Piano();
    for (int i = 0; i < piano.KeyCount(); ++i)
        EXPECT_FALSE(piano.Key(i).IsPressed()) << "every key released, " << i;
}

TEST_F(MidiKeyboardInput, OtherMessagesPassAndShowTheirValues) {
    // Controller 1 on channel 5 with the value 0x21, which the field shows as 33.
    Play("B5 01 21");
    ASSERT_EQ(Sent(1, 0xB0, 0xB0), std::vector<std::uint32_t>{Short(0xB5, 1, 0x21)});
    // The message can be in the log before the window has dealt with it, so the window's channel
    // is waited for.
    EXPECT_TRUE(nvtest::WaitFor([this] { return Window()->Channel() == 5; }));
    EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kModulationEdit).text(), QStringLiteral("33"));
    Play("E5 05 41");
    EXPECT_EQ(Sent(1, 0xE0, 0xE0), std::vector<std::uint32_t>{Short(0xE5, 5, 0x41)});
    EXPECT_TRUE(nvtest::WaitFor([this] {
        return Part<QLineEdit>(CMidiKeyboardDlg::kWheelEdit).text() == QString::number(0x41 * 128 + 5);
    }));
    m_log->Clear();
    Play("FE");
    Play("F8");
    EXPECT_EQ(Sent(2, 0xF0, 0xFF), (std::vector<std::uint32_t>{0xFE, 0xF8})) << "active sensing and clock pass";
    // The low half of 0xFE and 0xF8 is part of the message's type and names no channel; taken for
    // one, it would give 14 or 8 here.
    EXPECT_EQ(Window()->Channel(), 5) << "and keep the channel";
}

TEST_F(MidiKeyboardInput, StartAndStopDriveTheTransport) {
    midi::CPlaybackEngine& engine = Frame().Engine();
    // 0xFA is the MIDI start message and 0xFC the stop message. The engine reacts some time after
    // the message was taken, so both states are waited for.
    Play("FA");
    EXPECT_TRUE(nvtest::WaitFor([&engine] { return engine.IsPlaying(); }));
    Play("FC");
    EXPECT_TRUE(nvtest::WaitFor([&engine] { return !engine.IsPlaying(); }));
}

TEST_F(MidiKeyboardInput, AnIllegalMessageIsToldOnTheWindowThread) {
    // A note on without its velocity byte: two bytes where the status calls for three.
    Play("90 3C");
    ASSERT_TRUE(nvtest::WaitFor([this] { return !m_boxes.Shown().empty(); }));
    EXPECT_EQ(m_boxes.Shown().front().text, QStringLiteral("An illegal MIDI short message was received."));
    EXPECT_EQ(m_boxes.Shown().front().caption, QStringLiteral("Error"));
}

TEST_F(MidiKeyboardInput, NoteInputEntersADottedQuarterThenAnEighth) {
    Global& global = Global::Instance();
    Song().SetCurrentTrack(2);
    // Puts the cursor at tick 96, just behind the quarter that track 2 already holds.
    nvtest::StartMidiNoteInput(96);
    Part<QAbstractButton>(CMidiKeyboardDlg::kDot).click();
    for (const char* bytes : {"90 3C 64", "80 3C 00", "90 3E 64", "80 3E 00"})
        Play(bytes);
    // The code of the second note tells that both have been entered; until then the track may
    // still change.
    ASSERT_TRUE(nvtest::WaitFor([this] { return Window()->LastNoteCode() == QStringLiteral("2"); }));
    // Each entry reads start, pitch, length. The dotted quarter starts at 96 and lasts 144, so the
    // next note starts at 240, and the step down after a dotted note makes it an eighth of 48.
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), "0:64:96 96:60:144 240:62:48 ");
    EXPECT_EQ(global.NoteInput().InputDuration(), 2);
    EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kDurationPattern).text(), QStringLiteral("T"));
    // The work mode belongs to the whole program, so note input is ended here and does not reach
    // the next test.
    global.Work().SetWorkMode(CWorkState::kWorkNormal);
}

// While a recording runs, keys pressed on the score view play the window's piano, and notes from
// the MIDI input are recorded too. Once it has stopped the view has its keys back.
TEST_F(MidiKeyboardInput, WhileRecordingTheFormsKeysPlayThePianoAndPlayedNotesAreRecorded) {
    Song().SetCurrentTrack(2);
    midi::CPlaybackEngine& engine = Frame().Engine();
    ASSERT_EQ(engine.Record(), midi::PlaybackFault::kNone);
    auto* form = nvtest::FindView<CScrollFormView>(Frame());
    ASSERT_NE(form, nullptr);
    // Sent to the score view and not to the piano: the note heard below proves that the key was
    // passed on.
    QTest::keyPress(form, Qt::Key_Q);
    QTest::keyRelease(form, Qt::Key_Q);
    // The song plays along: its notes are heard too.
    const int channel = Window()->Channel();
    EXPECT_TRUE(Heard(Short(0x90 | channel, 60, 127))) << "Q plays middle C";
    EXPECT_TRUE(Heard(Short(0x80 | channel, 60, 0)));
    // A note that lasts no tick is not recorded. The key is stamped on the input
    // thread just after it is played through, which a busy machine may delay by
    // some ticks: the key is released a sixteenth after it was heard.
    Play("90 3E 64");
    ASSERT_TRUE(Heard(Short(0x90, 62, 100)));
    // A quarter of the song's ticks per quarter, so 24 ticks where a quarter has 96.
    ASSERT_TRUE(RecordedPast(engine.Recorder().GetCurrentTick() + Song().GetPPQ() / 4));
    Play("80 3E 00");
    EXPECT_TRUE(Heard(Short(0x80, 62, 0)));
    ASSERT_EQ(engine.StopRecording(), midi::PlaybackFault::kNone);
    // Searches for the pitch alone, since the tick and the length depend on when the messages
    // arrived.
    EXPECT_TRUE(nvtest::WaitFor([this] {
        return nvtest::DescribeNotes(*Song().GetTrack(2)).find(":62:") != std::string::npos;
    })) << nvtest::DescribeNotes(*Song().GetTrack(2));

    // The same note was sent during the recording, so the log must be emptied before its absence
    // means anything.
    m_log->Clear();
    QTest::keyPress(form, Qt::Key_Q);
    const std::vector<std::uint32_t> sent = m_log->ShortMessages();
    EXPECT_EQ(std::find(sent.begin(), sent.end(), Short(0x90 | channel, 60, 127)), sent.end())
        << "the view takes the keys again";
    QTest::keyRelease(form, Qt::Key_Q);
}

// Left and Right step the duration, Up and Down the dots. The cases run on from one state: Up goes
// from no dot straight to two, and Down then takes them off one at a time.
TEST_F(MidiKeyboard, ItsKeysSetTheDurationAndDots) {
    Global& global = Global::Instance();
    global.NoteInput().SetInputDuration(3);
    global.NoteInput().SetInputDurationModifier(0);
    global.NoteInput().SetTripletInput(0);
    struct Case {
        Qt::Key key;
        int duration;
        int dots;
        const char* pattern;
    };
    for (const Case& c : {Case{Qt::Key_Right, 4, 0, "G-"}, Case{Qt::Key_Left, 3, 0, "G"}, Case{Qt::Key_Up, 3, 2, "G.."},
                          Case{Qt::Key_Down, 3, 1, "G."}, Case{Qt::Key_Down, 3, 0, "G"}}) {
        QTest::keyClick(Window(), c.key);
        EXPECT_EQ(global.NoteInput().InputDuration(), c.duration) << c.pattern;
        EXPECT_EQ(global.NoteInput().InputDurationModifier(), c.dots) << c.pattern;
        EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kDurationPattern).text(), QString::fromLatin1(c.pattern));
        // The single-dot button stands for exactly one dot, so it must be off with two as well as
        // with none.
        EXPECT_EQ(Part<QAbstractButton>(CMidiKeyboardDlg::kDot).isChecked(), c.dots == 1) << c.pattern;
    }
}

TEST_F(MidiKeyboard, TheRestButtonEntersARestAtTheCursor) {
    Global& global = Global::Instance();
    Song().SetCurrentTrack(2);
    // The cursor starts at 96, so a quarter rest of 96 ticks takes it to 192, while the track
    // keeps just its first note.
    nvtest::StartMidiNoteInput(96);
    Part<QAbstractButton>(CMidiKeyboardDlg::kRest).click();
    EXPECT_EQ(global.Work().CursorTick(), 192) << "a quarter rest";
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), "0:64:96 ") << "no note";
    global.Work().SetWorkMode(CWorkState::kWorkNormal);
}

// Each duration with its dots enters the length its buttons show: a rest of
// it moves the cursor that far (a quarter is 96 ticks), and a played note, sharp
// and an octave up, lasts that long. A dotted note of no whole number of beats
// is its beats of dashes with the rest tied before them.
TEST_F(MidiKeyboard, EachDurationWithItsDotsEntersTheLengthItShows) {
    Global& global = Global::Instance();
    global.NoteInput().SetTripletInput(0);
    struct Case {
        int duration;
        int dots;
        const char* pattern;
        int ticks;
    };
    // One dot adds half the length and two add three quarters, so G.. is 96 + 48 + 24 = 168. G is
    // one beat and each dash adds another. A double-dotted half of 336 is three and a half beats,
    // hence T (48) tied to G-- (288); 504 is F (24) tied to G---- (480). With 672 the seven beats
    // come out even, so G and six dashes are enough.
    const Case cases[] = {{3, 1, "G.", 144},     {3, 2, "G..", 168},     {4, 0, "G-", 192},     {4, 1, "G--", 288},
                          {4, 2, "T+G--", 336},  {5, 0, "G--", 288},     {5, 1, "T+G---", 432}, {5, 2, "F+G----", 504},
                          {6, 0, "G---", 384},   {6, 1, "G-----", 576},  {6, 2, "G------", 672}, {2, 1, "T.", 72},
                          {2, 2, "T..", 84},     {0, 2, "E..", 21}};
    Song().SetCurrentTrack(2);
    const std::string before = nvtest::DescribeNotes(*Song().GetTrack(2));
    // Clears the dots first because the dot buttons are toggles: clicking one that is already on
    // would take the dot away.
    const auto choose = [this, &global](const Case& c) {
        global.NoteInput().SetInputDurationModifier(0);
        Part<QAbstractButton>(CMidiKeyboardDlg::kFirstDuration + c.duration).click();
        if (c.dots != 0)
            Part<QAbstractButton>(c.dots == 1 ? CMidiKeyboardDlg::kDot : CMidiKeyboardDlg::kDoubleDot).click();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Every case starts again at tick 96, so the expected positions depend on its own length
        // alone.
        nvtest::StartMidiNoteInput(96);
        choose(c);
        EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kDurationPattern).text(), QString::fromLatin1(c.pattern));
        Part<QAbstractButton>(CMidiKeyboardDlg::kRest).click();
        EXPECT_EQ(global.Work().CursorTick(), 96 + c.ticks);

        // Chosen a second time because entering a dotted rest has already moved the duration on
        // and dropped its dots.
        choose(c);
        ClickKey(73);
        // The note begins where the rest ended and is as long. For G. that is 96 + 144 = 240, so
        // the track gains 240:73:144 and the cursor ends at 96 + 288 = 384.
        EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)),
                  before + std::to_string(96 + c.ticks) + ":73:" + std::to_string(c.ticks) + " ");
        EXPECT_EQ(global.Work().CursorTick(), 96 + 2 * c.ticks);
        // Takes back the note, as a single step. The next case compares with the same text in
        // before and would fail if anything were left over.
        Frame().OnCommand(commands::kEditUndo);
        global.Work().SetWorkMode(CWorkState::kWorkNormal);
    }
}

TEST_F(MidiKeyboard, TheInstrumentButtonAsksForATrackFirst) {
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    // Without tracks there is no current one, which the assertion on the null pointer confirms;
    // the button must then show its message.
    CSongBuilder(Song()).ClearTracks();
    ASSERT_EQ(Global::Instance().Song().GetCurrentTrack(), nullptr);
    Part<QAbstractButton>(CMidiKeyboardDlg::kInstrument).click();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown().front().text, QStringLiteral("请选中一个编辑的音轨后再设置乐器!"));
    EXPECT_TRUE(m_boxes.Shown().front().caption.isEmpty());
}

TEST_F(MidiKeyboard, ItsInputModeControlsSwitchTheNoteInputWindows) {
    Global& global = Global::Instance();
    struct Case {
        int control;
        int mode;
    };
    // Three controls choose who takes note input: 1 the typed codes, 0 the mouse palette and 2
    // this keyboard.
    for (const Case& c : {Case{CMidiKeyboardDlg::kScriptInput, 1}, Case{CMidiKeyboardDlg::kMouseInput, 0},
                          Case{CMidiKeyboardDlg::kNoteInput, 2}}) {
        // Back to normal before each click, so that the click itself has to start note input and
        // does not just find it running.
        global.Work().SetWorkMode(CWorkState::kWorkNormal);
        Part<QAbstractButton>(c.control).click();
        EXPECT_EQ(global.Settings().User().noteInputMode, c.mode);
        EXPECT_EQ(global.Work().GetWorkMode(), CWorkState::kWorkNoteInput) << c.mode;
    }
    // The last case left this box checked, so one more click clears it.
    Part<QAbstractButton>(CMidiKeyboardDlg::kNoteInput).click();
    EXPECT_FALSE(Part<QAbstractButton>(CMidiKeyboardDlg::kNoteInput).isChecked());
    EXPECT_EQ(global.Work().GetWorkMode(), CWorkState::kWorkNormal) << "cleared, note input ends";
}

TEST_F(MidiKeyboard, ShowsThePalettesOctave) {
    auto* palette = dynamic_cast<CInputToolDlg*>(Frame().ToolWindows().Get(ToolWindowId::kInputTool));
    ASSERT_NE(palette, nullptr);
    auto& paletteOctave = Control<CSpinButton>(*palette, CInputToolDlg::kOctaveSpin);
    // Changes the octave from the other window, so that this one has to pick it up through the
    // shared input state.
    paletteOctave.stepBy(1);
    const int shift = Global::Instance().NoteInput().InputOctaveShift();
    // At the neutral shift 5 the spin would show 0 whether it had followed or not.
    ASSERT_NE(shift, 5);
    QSpinBox& octave = Part<QSpinBox>(CMidiKeyboardDlg::kOctaveSpin);
    EXPECT_EQ(octave.value(), shift - 5);
    // Now the other way round: -2 here means a shift of 5 - 2 = 3, and the palette's spin has to
    // follow.
    octave.setValue(-2);
    EXPECT_EQ(Global::Instance().NoteInput().InputOctaveShift(), 3);
    EXPECT_EQ(paletteOctave.value(), 0) << "the palette's spin shows -2 at its lowest position";
}

TEST_F(MidiKeyboard, OkAndCancelHideItForTheNextStartToo) {
    for (const bool ok : {true, false}) {
        // In the first round the window is open already from SetUp, and the command must not close
        // it; in the second round it brings back the hidden window.
        Frame().OnCommand(commands::kWindowMidiKeyboard);
        ASSERT_TRUE(nvtest::WaitFor([this] { return Window()->isVisible(); }));
        // This setting is what the next start goes by: 1 while the window is shown, 0 as soon as
        // it was closed in either way.
        EXPECT_EQ(Global::Instance().Settings().User().midiKeyboard, 1);
        if (ok)
            Window()->accept();
        else
            QTest::keyClick(Window(), Qt::Key_Escape);
        EXPECT_FALSE(Window()->isVisible()) << ok;
        EXPECT_FALSE(Window()->ShownFlag()) << ok;
        EXPECT_EQ(Global::Instance().Settings().User().midiKeyboard, 0) << ok;
    }
}

TEST_F(MidiKeyboard, NoTextIsCutShortInEitherLanguage) {
    for (const auto language : {CLangTexts::kEnglish, CLangTexts::kSimplifiedChinese}) {
        g_LangTexts().SetLanguage(language);
        Frame().ToolWindows().ApplyTexts();
        // At its least width the window leaves its texts the least room.
        Window()->resize(Window()->minimumWidth(), Window()->height());
        QApplication::processEvents();
        for (QLabel* label : Window()->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            const QFontMetrics metrics(label->font());
            // A wrapping label breaks between words, so each word must fit the width by itself,
            // and the lines together must fit the height.
            if (label->wordWrap()) {
                for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    EXPECT_LE(metrics.horizontalAdvance(word), label->width()) << label->text().toStdString();
                EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
            } else {
                EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
            }
            // A text can fit its own label and still be cut off by the window's edge, so the
            // label's place is checked as well.
            EXPECT_LE(label->geometry().right(), Window()->width()) << label->text().toStdString();
        }
        for (QAbstractButton* button : Window()->findChildren<QAbstractButton*>()) {
            // The controls carry their id as object name. A name that is no number gives 0, and
            // such a button is then measured like the others.
            const int id = button->objectName().toInt();
            // The duration, dot, triplet and rest buttons show a glyph each.
            if (button->text().isEmpty() || (id >= CMidiKeyboardDlg::kFirstDuration && id <= CMidiKeyboardDlg::kTriplet) ||
                id == CMidiKeyboardDlg::kRest)
                continue;
            EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
            EXPECT_LE(button->geometry().right(), Window()->width()) << button->text().toStdString();
        }
    }
}

TEST_F(MidiKeyboard, WhileActiveInMidiNoteInputItTakesTheFormsKeys) {
    Global& global = Global::Instance();
    nvtest::StartMidiNoteInput(0);
    // The keys are passed on only while this window is the active one, so the test waits until the
    // window system has made it so.
    QApplication::setActiveWindow(Window());
    ASSERT_TRUE(nvtest::WaitFor([this] { return Window()->isActiveWindow(); }));
    auto* form = nvtest::FindView<CScrollFormView>(Frame());
    ASSERT_NE(form, nullptr);
    // Sent to the score view: from duration 3, the key Right must change the duration to 4 as if
    // it had been pressed in the keyboard window.
    QTest::keyClick(form, Qt::Key_Right);
    EXPECT_EQ(global.NoteInput().InputDuration(), 4) << "the window's key: one step longer";
    EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kDurationPattern).text(), QStringLiteral("G-"));
    global.Work().SetWorkMode(CWorkState::kWorkNormal);
}

TEST_F(MidiKeyboard, WhileRecordingWhatIsPlayedOnThePianoIsRecorded) {
    Song().SetCurrentTrack(2);
    midi::CPlaybackEngine& engine = Frame().Engine();
    ASSERT_EQ(engine.Record(), midi::PlaybackFault::kNone);
    CPianoCtrl& piano = Window()->Piano();
    // Each key held over a few ticks, so that it lasts.
    QTest::mousePress(&piano, Qt::LeftButton, {}, FootOf(67));
    // Waits on the recorder's own clock, not on real time, so the note's length does not depend on
    // the speed of the machine.
    ASSERT_TRUE(RecordedPast(engine.Recorder().GetCurrentTick() + 2));
    QTest::mouseRelease(&piano, Qt::LeftButton, {}, FootOf(67));
    // W plays pitch 62, the second of the two pitches looked for below, and so covers the computer
    // keys next to the mouse.
    QTest::keyPress(&piano, Qt::Key_W);
    ASSERT_TRUE(RecordedPast(engine.Recorder().GetCurrentTick() + 2));
    QTest::keyRelease(&piano, Qt::Key_W);
    ASSERT_EQ(engine.StopRecording(), midi::PlaybackFault::kNone);
    EXPECT_TRUE(nvtest::WaitFor([this] {
        const std::string notes = nvtest::DescribeNotes(*Song().GetTrack(2));
        return notes.find(":67:") != std::string::npos && notes.find(":62:") != std::string::npos;
    })) << "a click and the key W: " << nvtest::DescribeNotes(*Song().GetTrack(2));
    // A recording that was stopped leaves the program in its normal mode.
    EXPECT_EQ(Global::Instance().Work().GetWorkMode(), CWorkState::kWorkNormal);
}

// In note input a click enters its key's note as the code of MIDI note input
// does; the keys a slide reaches and computer keys only sound.
TEST_F(MidiKeyboard, InNoteInputAClickOnThePianoEntersItsNote) {
    Global& global = Global::Instance();
    Song().SetCurrentTrack(2);
    nvtest::StartMidiNoteInput(96);
    Part<QAbstractButton>(CMidiKeyboardDlg::kDot).click();
    // Entered at 96 for 144 ticks. The duration then steps down to the eighth, which the later
    // notes keep, as an undotted note does not change it.
    ClickKey(60);
    EXPECT_EQ(Window()->LastNoteCode(), QStringLiteral("1"));
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), "0:64:96 96:60:144 ") << "a dotted quarter";
    EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kDurationPattern).text(), QStringLiteral("T"));
    // The press on 62 enters a note at 96 + 144 = 240; sliding on to 64 sounds that key but enters
    // nothing.
    SlideKeys(62, 64);
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), "0:64:96 96:60:144 240:62:48 ")
        << "an eighth where the slide began, nothing where it went";
    TypeKey(Qt::Key_W);
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), "0:64:96 96:60:144 240:62:48 ") << "a key only sounds";
    ClickKey(65);
    // Starts at 240 + 48 = 288, right behind the slide's note: the computer key before it has not
    // moved the cursor.
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), "0:64:96 96:60:144 240:62:48 288:65:48 ");
    // Five keys sounded: 60, 62, 64 by the slide, W and 65. With a note on and a note off for each
    // that makes ten messages.
    EXPECT_EQ(SentNotes(10).size(), 10u) << "every key sounded";

    // Typing codes, the click's code goes to the typed code, and nothing is entered.
    global.Settings().User().noteInputMode = 1;
    auto* keyboard = dynamic_cast<CKeybordInputDlg*>(Frame().ToolWindows().Get(ToolWindowId::kKeybordInput));
    ASSERT_NE(keyboard, nullptr);
    // In mode 1 the click still makes its code, 3 for pitch 64, but hands it to the window of
    // typed codes. The track must come out as it was.
    ClickKey(64);
    EXPECT_EQ(Window()->LastNoteCode(), QStringLiteral("3"));
    EXPECT_TRUE(keyboard->NoteEdit().Code().endsWith(QLatin1Char('3'))) << keyboard->NoteEdit().Code().toStdString();
    EXPECT_TRUE(keyboard->Code().endsWith(QLatin1Char('3'))) << "the typed code holds it";
    EXPECT_EQ(Control<QLineEdit>(*keyboard, CKeybordInputDlg::kCodeEdit).text(), keyboard->Code());
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), "0:64:96 96:60:144 240:62:48 288:65:48 ");
    global.Work().SetWorkMode(CWorkState::kWorkNormal);
}

TEST_F(MidiKeyboard, TheMetronomeBoxTurnsTheClicksOffAndOnDuringARecording) {
    midi::CPlaybackEngine& engine = Frame().Engine();
    midi::CMidiRecorder& recorder = engine.Recorder();
    auto& box = Part<QCheckBox>(CMidiKeyboardDlg::kMetronome);
    ASSERT_TRUE(recorder.IsMetronomeOn());
    EXPECT_TRUE(box.isChecked()) << "the box shows the recorder's flag";
    // A click is a note on for MIDI channel 10, the drum channel, so the lowest byte is 0x99. The
    // third byte must not be 0, as velocity 0 would be the end of a note.
    const auto clicked = [this] {
        const std::vector<std::uint32_t> sent = m_log->ShortMessages();
        return std::any_of(sent.begin(), sent.end(),
                           [](std::uint32_t message) { return (message & 0xFF) == 0x99 && (message >> 16) != 0; });
    };
    Song().SetCurrentTrack(2);
    ASSERT_EQ(engine.Record(), midi::PlaybackFault::kNone);
    EXPECT_TRUE(nvtest::WaitFor(clicked)) << "the metronome clicks";

    box.click();
    EXPECT_FALSE(recorder.IsMetronomeOn());
    // A tick notified after the box changed has read the flag.
    ASSERT_TRUE(RecordedPast(recorder.GetCurrentTick()));
    // Emptied after that further tick, so that clicks from before the change cannot be found
    // below.
    m_log->Clear();
    const int ticksPerQuarter = Song().GetPPQ();
    // Two whole quarters would hold a click in any case if the metronome were still running.
    ASSERT_TRUE(RecordedPast(recorder.GetCurrentTick() + 2 * ticksPerQuarter));
    EXPECT_FALSE(clicked()) << "two beats without a click";

    box.click();
    EXPECT_TRUE(recorder.IsMetronomeOn());
    EXPECT_TRUE(nvtest::WaitFor(clicked)) << "it clicks again";
    ASSERT_EQ(engine.StopRecording(), midi::PlaybackFault::kNone);
}

// With the late-duration box checked, a duration chosen after a note was
// entered lengthens that note as one undo step; unchecked it does not.
TEST_F(MidiKeyboard, TheLateDurationBoxLetsTheDurationFollowTheNote) {
    Global& global = Global::Instance();
    auto& box = Part<QCheckBox>(CMidiKeyboardDlg::kLateDuration);
    ASSERT_FALSE(box.isChecked());
    Song().SetCurrentTrack(2);
    nvtest::StartMidiNoteInput(96);
    ClickKey(60);
    const std::string entered = "0:64:96 96:60:96 ";
    ASSERT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), entered);
    // Kept as the mark to count from: a late change of duration must add exactly one undo step.
    const int steps = Frame().Document().Undo().GetLast();
    // With the box off, the half chosen here applies to the next note, and the quarter just
    // entered stays at 96 ticks.
    Part<QAbstractButton>(CMidiKeyboardDlg::kFirstDuration + 4).click();
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), entered) << "the box is off";
    EXPECT_EQ(Frame().Document().Undo().GetLast(), steps);

    box.click();
    EXPECT_EQ(global.Settings().User().durationAfterPitch, 1);
    // Duration 5 is the dotted half, 288 ticks, so the note grows from 96 to 288 and the cursor
    // moves to 96 + 288 = 384.
    Part<QAbstractButton>(CMidiKeyboardDlg::kFirstDuration + 5).click();
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), "0:64:96 96:60:288 ") << "a dotted half";
    EXPECT_EQ(Frame().Document().Undo().GetLast(), steps + 1) << "one step";
    EXPECT_EQ(global.Work().CursorTick(), 96 + 288) << "the cursor goes on from the note";
    Part<QAbstractButton>(CMidiKeyboardDlg::kDot).click();
    // The dot lengthens the same note by half again: 288 + 144 = 432.
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), "0:64:96 96:60:432 ") << "the dots too";
    // The duration and the dot were a step each, so two undos lead back to the note as first
    // entered.
    Frame().OnCommand(commands::kEditUndo);
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), entered);

    box.click();
    EXPECT_EQ(global.Settings().User().durationAfterPitch, 0);
    global.Work().SetWorkMode(CWorkState::kWorkNormal);
}

TEST_F(MidiKeyboard, TheTripletButtonSetsTheSongsTripletKind) {
    Global& global = Global::Instance();
    CNoteInput& input = global.NoteInput();
    // Both are set to 0 so that the first triplet input of this test is also the first for the
    // song, which is what triggers the refresh counted below.
    input.SetTripletInput(0);
    input.SetTripletsInUse(0);
    struct Case {
        int duration;
        bool on;
        int kind;
        const char* pattern;
    };
    // Made after the reset, so it holds the refreshes caused by the clicks alone.
    nvtest::CRefreshLog refreshes(Context());
    // The kind is one less than the duration, so a quarter, 3, gives kind 2 and a 16th, 1, gives
    // 0. It is set when the button is clicked, also when that click turns the triplet off, as the
    // second case shows.
    for (const Case& c : {Case{3, true, 2, "GS"}, Case{3, false, 2, "G"}, Case{1, true, 0, "FS"},
                          Case{5, true, 4, "G--S"}, Case{2, true, 1, "TS"}}) {
        Part<QAbstractButton>(CMidiKeyboardDlg::kFirstDuration + c.duration).click();
        // The first three cases change the button's state with one click. In the last two the
        // triplet is already on, so the other branch is taken.
        if (Part<QAbstractButton>(CMidiKeyboardDlg::kTriplet).isChecked() != c.on)
            Part<QAbstractButton>(CMidiKeyboardDlg::kTriplet).click();
        else {
            // Clicked twice: it ends as it was, the kind taken from this duration.
            Part<QAbstractButton>(CMidiKeyboardDlg::kTriplet).click();
            Part<QAbstractButton>(CMidiKeyboardDlg::kTriplet).click();
        }
        EXPECT_EQ(input.GetTripletInput(), c.on ? 1 : 0) << c.pattern;
        EXPECT_EQ(Song().GetTripletKind(), c.kind) << c.pattern;
        EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kDurationPattern).text(), QString::fromLatin1(c.pattern));
        EXPECT_EQ(input.TripletsInUse(), 1) << "the views look for triplet groups from the first on";
    }
    // Only the first triplet input refreshes the score, every track analysed.
    ASSERT_EQ(refreshes.refreshes.size(), 1u);
    // The log's one entry lists the tracks that were analysed; both tracks of the song must be
    // among them, in whatever order.
    const std::vector<int>& analysed = refreshes.refreshes.front();
    for (const int track : {1, 2})
        EXPECT_NE(std::find(analysed.begin(), analysed.end(), track), analysed.end()) << track;
    input.SetTripletInput(0);
}

// The score views reach both note-input windows through their note-input
// link: what changes the input state there shows in this window's buttons and
// pattern at once, so the next note played takes it.
class MidiKeyboardAndPalette : public MidiKeyboard {
protected:
    CInputToolDlg& Palette() {
        auto* palette = dynamic_cast<CInputToolDlg*>(Frame().ToolWindows().Get(ToolWindowId::kInputTool));
        EXPECT_NE(palette, nullptr);
        return *palette;
    }
    CNoteInputWindows& Link() { return Frame().ScorePeers().NoteInputWindows(); }
    // Both windows' duration buttons show the duration, and this one's
    // pattern is the given one.
    void ExpectShown(int duration, const char* pattern) {
        // Goes through all the buttons, so it fails when the right one is off and also when a
        // second one is still on.
        for (int i = 0; i < CMidiKeyboardDlg::kDurationCount; ++i) {
            EXPECT_EQ(Part<QAbstractButton>(CMidiKeyboardDlg::kFirstDuration + i).isChecked(), i == duration)
                << pattern << ", button " << i;
            EXPECT_EQ(Control<QAbstractButton>(Palette(), CInputToolDlg::kFirstDuration + i).isChecked(),
                      i == duration)
                << pattern << ", the palette's button " << i;
        }
        EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kDurationPattern).text(), QString::fromLatin1(pattern));
    }
    // A right click on the scroll view's rows, below the ruler.
    void RightClickScore(Qt::KeyboardModifiers modifiers) {
        // The row widget is sought inside the frame and must exist before its position on the
        // screen can be worked out.
        CScrollViewCtrl* rows = nvtest::FindScrollView(Frame());
        ASSERT_NE(rows, nullptr);
        const QPointF at(400, CScrollViewCtrl::kRulerBand + 60);
        QMouseEvent press(QEvent::MouseButtonPress, at, rows->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          modifiers);
        QCoreApplication::sendEvent(rows, &press);
        // On release the button is named as the cause but is no longer among those held, as Qt
        // reports it for a real mouse.
        QMouseEvent release(QEvent::MouseButtonRelease, at, rows->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                            modifiers);
        QCoreApplication::sendEvent(rows, &release);
    }
};

TEST_F(MidiKeyboardAndPalette, TheScoreViewsChangesShowHereBeforeTheNextNote) {
    Global& global = Global::Instance();
    Song().SetCurrentTrack(2);
    nvtest::StartMidiNoteInput(96);
    // Brings the buttons of both windows in line with the input state, so the first check starts
    // from a known quarter.
    Link().UpdateInputButtons();
    ExpectShown(3, "G");

    // A right click in the score view: one step longer, taken by this window.
    RightClickScore(Qt::NoModifier);
    EXPECT_EQ(global.NoteInput().InputDuration(), 4);
    ExpectShown(4, "G-");
    // Two clicks with Shift lead from 4 over 3 to 2, the eighth.
    RightClickScore(Qt::ShiftModifier);
    RightClickScore(Qt::ShiftModifier);
    EXPECT_EQ(global.NoteInput().InputDuration(), 2) << "with Shift, shorter";
    ExpectShown(2, "T");

    // A duration key and the dot key of the score views: the state changes
    // there, then every note-input window shows it.
    global.NoteInput().SetInputDuration(1);
    // The dot is a toggle, and the state has none at this point, so this sets it.
    global.NoteInput().ToggleInputDots(1);
    Link().UpdateInputButtons();
    ExpectShown(1, "F.");
    EXPECT_TRUE(Part<QAbstractButton>(CMidiKeyboardDlg::kDot).isChecked());
    global.NoteInput().SetChordEntry(1);
    Link().UpdateInputButtons();
    EXPECT_TRUE(Part<QCheckBox>(CMidiKeyboardDlg::kChord).isChecked());
    global.NoteInput().SetChordEntry(0);
    Link().UpdateInputButtons();
    EXPECT_FALSE(Part<QCheckBox>(CMidiKeyboardDlg::kChord).isChecked());

    // The first note played after the changes takes them: a 16th of 24 ticks with its dot is 36,
    // from 96 to 132.
    ClickKey(62);
    EXPECT_EQ(Window()->LastNoteCode(), QStringLiteral("2"));
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), "0:64:96 96:62:36 ") << "a dotted 16th, as just chosen";
    EXPECT_EQ(global.Work().CursorTick(), 96 + 36);

    // The key "0" of the score views: this window enters a rest of its pattern,
    // after the dotted note one step shorter.
    ExpectShown(0, "E");
    // The dotted 16th has stepped the duration down to 0, the 32nd of 12 ticks, so this rest leads
    // from 132 to 144.
    Link().EnterRest();
    EXPECT_EQ(global.Work().CursorTick(), 96 + 36 + 12) << "a 32nd rest";
    // Follows the rest at 144. The undotted rest has changed nothing, so this note is a 32nd as
    // well.
    ClickKey(64);
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(2)), "0:64:96 96:62:36 144:64:12 ");
    global.Work().SetWorkMode(CWorkState::kWorkNormal);
}

TEST_F(MidiKeyboardAndPalette, WhenThePaletteIsChosenItStepsTheDurationAndThisWindowFollows) {
    Global& global = Global::Instance();
    nvtest::StartMidiNoteInput(0);
    // The setting decides which window answers the link's calls; from here on that is the palette.
    global.Settings().User().noteInputMode = CInputToolDlg::kPaletteInput;
    // False means shorter: from 3 to 2. The two calls with true below go up over 3 to 4.
    Link().CycleDuration(false);
    EXPECT_EQ(global.NoteInput().InputDuration(), 2);
    ExpectShown(2, "T");
    Link().CycleDuration(true);
    Link().CycleDuration(true);
    ExpectShown(4, "G-");

    // Each window's own buttons show in the other.
    Control<QAbstractButton>(Palette(), CInputToolDlg::kFirstDuration + 1).click();
    ExpectShown(1, "F");
    Control<QAbstractButton>(Palette(), CInputToolDlg::kDotted).click();
    EXPECT_TRUE(Part<QAbstractButton>(CMidiKeyboardDlg::kDot).isChecked());
    EXPECT_EQ(Part<QLineEdit>(CMidiKeyboardDlg::kDurationPattern).text(), QStringLiteral("F."));
    // The dot set in the palette is taken off here, so the link works in both directions.
    Part<QAbstractButton>(CMidiKeyboardDlg::kDot).click();
    EXPECT_FALSE(Control<QAbstractButton>(Palette(), CInputToolDlg::kDotted).isChecked());
    Part<QAbstractButton>(CMidiKeyboardDlg::kFirstDuration + 6).click();
    ExpectShown(6, "G---");
    // Right from 6, the longest, comes round to 0, the shortest; the key Left sent to the palette
    // below goes back the same way to 6.
    QTest::keyClick(Window(), Qt::Key_Right);
    ExpectShown(0, "E");
    // The palette is hidden while this window is chosen: its key is sent to it.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&Palette(), &left);
    ExpectShown(6, "G---");
    global.Work().SetWorkMode(CWorkState::kWorkNormal);
}

// "输入音符" is checked while note input comes from the MIDI keyboard,
// however it started, and cleared when note input ends or another window takes it.
TEST_F(MidiKeyboardAndPalette, TheNoteInputBoxFollowsTheWorkMode) {
    Global& global = Global::Instance();
    // Looks the box up on every call, so each check sees the state of that moment.
    const auto checked = [this] { return Part<QCheckBox>(CMidiKeyboardDlg::kNoteInput).isChecked(); };
    global.Work().SetWorkMode(CWorkState::kWorkNormal);
    global.Settings().User().noteInputMode = CInputToolDlg::kPaletteInput;
    global.Work().SetWorkMode(CWorkState::kWorkNoteInput);
    EXPECT_FALSE(checked()) << "the palette's note input";
    // The work mode does not change with this click, only who takes note input, and the box has to
    // notice that too.
    Control<QAbstractButton>(Palette(), CInputToolDlg::kMidiInput).click();
    EXPECT_EQ(global.Settings().User().noteInputMode, CInputToolDlg::kMidiKeyboard);
    EXPECT_TRUE(checked()) << "the palette's MIDI button";
    global.Work().SetWorkMode(CWorkState::kWorkNormal);
    EXPECT_FALSE(checked()) << "note input ended";
    // The setting still names the MIDI keyboard from the click before, so starting the mode is
    // enough to check the box.
    global.Work().SetWorkMode(CWorkState::kWorkNoteInput);
    EXPECT_TRUE(checked()) << "started again from the score views";
    Part<QAbstractButton>(CMidiKeyboardDlg::kScriptInput).click();
    EXPECT_FALSE(checked()) << "the typed codes take note input";
    global.Work().SetWorkMode(CWorkState::kWorkNormal);
}

TEST_F(MidiKeyboard, WhileRecordingTheWheelAndModulationAreRecorded) {
    Song().SetCurrentTrack(2);
    midi::CPlaybackEngine& engine = Frame().Engine();
    QSlider& wheel = Part<QSlider>(CMidiKeyboardDlg::kWheelSlider);
    QSlider& modulation = Part<QSlider>(CMidiKeyboardDlg::kModulationSlider);
    // Moved before the recording: sent, not recorded.
    modulation.setSliderDown(true);
    // This value, 20, is missing from the expected list on purpose: it was sent before the
    // recording began.
    modulation.setSliderPosition(20);
    modulation.setSliderDown(false);
    ASSERT_EQ(engine.Record(), midi::PlaybackFault::kNone);
    // Waits until the recorder's clock is running, so the wheel is moved within the recording.
    ASSERT_TRUE(RecordedPast(engine.Recorder().GetCurrentTick()));
    wheel.setSliderDown(true);
    wheel.setSliderPosition(12000);
    // Holds the wheel for some ticks, which gives the move and the return to the centre different
    // times in the track.
    ASSERT_TRUE(RecordedPast(engine.Recorder().GetCurrentTick() + 2));
    wheel.setSliderDown(false);
    modulation.setSliderDown(true);
    modulation.setSliderPosition(90);
    modulation.setSliderDown(false);
    ASSERT_EQ(engine.StopRecording(), midi::PlaybackFault::kNone);
    const int channel = Song().GetTrack(2)->GetChannel();
    // In the order of the gestures: the wheel at 12000 as the bytes 96 and 93, its return to 8192,
    // then modulation 90.
    const std::vector<std::uint32_t> expected = {Short(0xE0 | channel, 12000 & 0x7F, 12000 >> 7),
                                                 Short(0xE0 | channel, 0x00, 0x40), Short(0xB0 | channel, 1, 90)};
    std::vector<std::uint32_t> recorded;
    EXPECT_TRUE(nvtest::WaitFor([&] {
        recorded.clear();
        for (const midi::CMidiEvent& event : Song().GetTrack(2)->GetEvents()) {
            const midi::CChannelMessage* message = event.AsChannelMessage();
            // An event that is no channel message counts as 0, which matches neither of the two
            // masks below.
            const std::uint32_t packed = message != nullptr ? message->GetPacked() : 0;
            // The first mask finds the pitch wheel on any channel. The second also takes in the
            // first data byte, so 0x01B0 is controller 1 on any channel and other controllers are
            // passed over.
            if ((packed & 0xF0) == 0xE0 || (packed & 0xFFF0) == 0x01B0)
                recorded.push_back(packed);
        }
        // The whole list is compared, so an extra event, a missing one or a wrong order keeps this
        // false until the wait gives up.
        return recorded == expected;
    })) << "recorded: " << recorded.size();
}

} // namespace
