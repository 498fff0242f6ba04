// The on-screen piano: its key layouts, its key shapes, what it tells its
// listeners when it is played, and what it draws.
#include "app/toolwindows/PianoCtrl.h"
#include "app/toolwindows/PianoOctNumCtrl.h"
#include "app/toolwindows/PianoKeyShapes.h"

#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SharedPainter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using gdi::DrawCommand;

// One call to the listener. The defaulted comparison lets whole sequences be compared as vectors.
struct KeyEvent {
    bool pressed;
    int note;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// GoogleTest finds this by argument lookup and prints "on 60" instead of raw bytes when a
// comparison fails.
void PrintTo(const KeyEvent& event, std::ostream* os) { *os << (event.pressed ? "on " : "off ") << event.note; }

// Keeps what it hears, and whether every call came on the piano's thread.
class CHeardKeys : public CPianoCtrlListener {
public:
    void OnKeyPressed(CPianoCtrl& piano, int note) override { Add(piano, {true, note}); }
    void OnKeyReleased(CPianoCtrl& piano, int note) override { Add(piano, {false, note}); }
    // Returns a copy, so an expectation works on a snapshot of the calls so far.
    std::vector<KeyEvent> Events() const { return m_events; }
    bool AllOnThePianosThread() const { return m_allOnThePianosThread; }

private:
    // The flag can only go from true to false, so one call on a wrong thread is remembered. The
    // list has no lock and relies on the calls coming on the piano's thread.
    void Add(const CPianoCtrl& piano, KeyEvent event) {
        m_allOnThePianosThread = m_allOnThePianosThread && QThread::currentThread() == piano.thread();
        m_events.push_back(event);
    }
    std::vector<KeyEvent> m_events;
    bool m_allOnThePianosThread = true;
};

// Keeps what the user played on the control itself.
class CPlayedKeys : public CPianoCtrlPlayer {
public:
    // Unlike KeyEvent this also keeps how the note was played: by click, slide or key.
    struct Played {
        bool down;
        int note;
        PlayedBy by;
        friend bool operator==(const Played&, const Played&) = default;
    };
    void OnPlayedDown(int note, PlayedBy by) override { played.push_back({true, note, by}); }
    void OnPlayedUp(int note, PlayedBy by) override { played.push_back({false, note, by}); }
    std::vector<Played> played;
};

void PrintTo(const CPlayedKeys::Played& played, std::ostream* os) {
    *os << (played.down ? "down " : "up ") << played.note << " by " << static_cast<int>(played.by);
}

template <class Piano>
class PianoFixture {
protected:
    PianoFixture() {
        // The keys are laid out over the width less one pixel, so 721 gives 720 pixels, or 20 for
        // each of 36 white keys.
        m_piano.resize(721, 80);
        m_piano.AddListener(&m_heard);
    }
    // m_heard is declared after m_piano and so is destroyed first; it has to be unregistered
    // before that happens.
    ~PianoFixture() { m_piano.RemoveListener(&m_heard); }

    void Show() {
        m_piano.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_piano));
    }
    void SendKey(QEvent::Type type, Qt::Key key, bool autoRepeat = false) {
        // Sent straight to the control, so the result does not depend on which window has the
        // keyboard focus.
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&m_piano, &event);
    }
    // The middle of a key's lower (or only) part.
    QPoint FootOf(int note) const {
        // Keys are indexed from the lowest note: with a low note of 36, note 60 is key 24. The
        // note must lie in the current range. A black key has no lower part, so its upper one is
        // used.
        const CPianoCtrl::CPianoKey& key = m_piano.Key(note - m_piano.GetLowNote());
        return (key.Lower().isNull() ? key.Upper() : key.Lower()).center();
    }
    // The label texts drawn inside a key's foot.
    std::vector<QString> LabelsOf(const std::vector<DrawCommand>& commands, int note) const {
        const CPianoCtrl::CPianoKey& key = m_piano.Key(note - m_piano.GetLowNote());
        const QRect foot = key.Lower().isNull() ? key.Upper() : key.Lower();
        std::vector<QString> labels;
        for (const DrawCommand& command : commands) {
            // Only the horizontal position is compared, so a text at any height in this column
            // counts, in the order drawn.
            if (command.kind == DrawCommand::Kind::Text && command.pos.x() >= foot.left() &&
                command.pos.x() <= foot.right())
                labels.push_back(command.text);
        }
        return labels;
    }

    // These are read through the callbacks given to m_piano each time it asks, so a test can
    // change them at any moment. They stand before m_piano because it refers to them from its
    // construction on.
    int m_octave = 5;
    bool m_numbered = false;
    CPlayedKeys m_player;
    Piano m_piano{CPianoCtrl::Services{nvtest::SharedPainter(), [this] { return m_octave; },
                                       [this] { return m_numbered; }, &m_player}};
    CHeardKeys m_heard;
};

// The fixture is a template so that both kinds of piano share the helpers while each keeps its own
// test suite name.
class PianoCtrl : public ::testing::Test, public PianoFixture<CPianoCtrl> {};
class PianoOctNumCtrl : public ::testing::Test, public PianoFixture<CPianoOctNumCtrl> {};

// Combined with a key code to tell the number pad from the top row: in the default layout 1 plays
// 72 on the row and 60 on the pad.
constexpr int kPad = Qt::KeypadModifier;

struct KeyCase {
    PianoKeyLayout layout;
    int octave;
    int key;
    int note; // -1: plays nothing
};

// The chosen octave shifts a layout by 12 notes a step. Q plays 5 * 12 = 60 at octave 5, 48 at
// octave 4 and 120 at octave 10. Z lies 24 below Q, which would be -12 at octave 1, so it plays
// nothing.
TEST_F(PianoCtrl, KeysPlayTheirLayoutsNotesAtTheChosenOctave) {
    const std::vector<KeyCase> cases = {
        {PianoKeyLayout::kDefault, 5, Qt::Key_Q, 60},
        {PianoKeyLayout::kDefault, 5, Qt::Key_Z, 36},
        {PianoKeyLayout::kDefault, 5, Qt::Key_Equal, 91},
        {PianoKeyLayout::kDefault, 5, Qt::Key_1, 72},
        {PianoKeyLayout::kDefault, 5, Qt::Key_1 | kPad, 60},
        {PianoKeyLayout::kDefault, 5, Qt::Key_Home, 91},
        {PianoKeyLayout::kDefault, 5, Qt::Key_F1, -1},
        {PianoKeyLayout::kTwoRow, 5, Qt::Key_Z, 48},
        {PianoKeyLayout::kTwoRow, 5, Qt::Key_A, -1},
        {PianoKeyLayout::kTwoRow, 5, Qt::Key_2, 61},
        {PianoKeyLayout::kTwoRow, 5, Qt::Key_Equal, 78},
        {PianoKeyLayout::kNotebook, 5, Qt::Key_Apostrophe, 53},
        {PianoKeyLayout::kNotebook, 5, Qt::Key_BracketLeft, 52},
        {PianoKeyLayout::kNotebook, 5, Qt::Key_1 | kPad, 60},
        {PianoKeyLayout::kNotebook, 5, Qt::Key_Return, 59},
        {PianoKeyLayout::kDefault, 4, Qt::Key_Q, 48},
        // Beyond the MIDI notes nothing plays rather than a note wrapped round.
        {PianoKeyLayout::kDefault, 10, Qt::Key_8, -1},
        {PianoKeyLayout::kDefault, 10, Qt::Key_Q, 120},
        {PianoKeyLayout::kDefault, 1, Qt::Key_Z, -1},
    };
    for (const KeyCase& c : cases) {
        m_piano.SetKeyMap(c.layout);
        m_octave = c.octave;
        int note = -1;
        const bool plays = m_piano.TranslateKey(c.key, note);
        // The note counts only when TranslateKey returned true; otherwise -1 stands for silence.
        EXPECT_EQ(plays ? note : -1, c.note)
            << "layout " << static_cast<int>(c.layout) << ", octave " << c.octave << ", key " << std::hex << c.key;
    }
}

TEST_F(PianoCtrl, KeyMapEntriesAreNamedAndListed) {
    m_piano.SetTwoRowKeyMap();
    EXPECT_EQ(m_piano.GetKeyName(Qt::Key_Apostrophe), QStringLiteral("'"));
    EXPECT_EQ(m_piano.GetKeyName(Qt::Key_PageDown), QStringLiteral("Page Down"));
    EXPECT_EQ(m_piano.GetKeyNoteName(Qt::Key_2), QStringLiteral("#C"));
    EXPECT_EQ(m_piano.GetKeyNoteName(Qt::Key_A), QStringLiteral("未定义"));
    EXPECT_EQ(m_piano.GetKeyOctaveText(Qt::Key_A), QStringLiteral("-1"));

    // The two calls differ on a mapped key: AddKeyMapping leaves it as it was, SetKeyMapping
    // replaces it.
    m_piano.AddKeyMapping(Qt::Key_Q, 3, 1, QStringLiteral("kept?"));
    EXPECT_EQ(m_piano.GetKeyName(Qt::Key_Q), QStringLiteral("Q")) << "adding keeps a mapped key";
    m_piano.SetKeyMapping(Qt::Key_Q, 1, 1, QStringLiteral("Q!"));
    int note = 0;
    ASSERT_TRUE(m_piano.TranslateKey(Qt::Key_Q, note));
    // The mapping's numbers are an octave step and a semitone. At the fixture's octave 5, (1, 1)
    // gives (5 + 1) * 12 + 1 = 73, and F2 below with (0, 9) gives 60 + 9 = 69.
    EXPECT_EQ(note, 73);
    m_piano.AddKeyMapping(Qt::Key_F2, 0, 9, QStringLiteral("F2"));
    ASSERT_TRUE(m_piano.TranslateKey(Qt::Key_F2, note));
    EXPECT_EQ(note, 69);

    QTreeWidget list;
    // The columns hold the row number counted from 1, the key's name, its note name and its
    // octave.
    list.setColumnCount(4);
    m_piano.FillKeyMapList(list);
    ASSERT_EQ(list.topLevelItemCount(), m_piano.GetKeyMapSize());
    const QTreeWidgetItem* first = list.topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("1"));
    // The row is searched for by name, as the test does not fix the order of the list. A key
    // without a note is listed too, with 未定义 and -1.
    int aRow = -1;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        if (list.topLevelItem(row)->text(1) == QStringLiteral("A"))
            aRow = row;
    }
    // Fatal, because a row of -1 has no item and the lines below would dereference null.
    ASSERT_GE(aRow, 0);
    EXPECT_EQ(list.topLevelItem(aRow)->text(0), QString::number(aRow + 1));
    EXPECT_EQ(list.topLevelItem(aRow)->text(2), QStringLiteral("未定义"));
    EXPECT_EQ(list.topLevelItem(aRow)->text(3), QStringLiteral("-1"));
}

TEST_F(PianoCtrl, KeyboardSizesBuildKeysThatTileWithoutOverlapping) {
    m_piano.SetKeyboardSize(1);
    ASSERT_EQ(m_piano.KeyCount(), 61);
    // Notes 36 to 96 are five octaves of 7 white keys and the top C: 5 * 7 + 1 = 36.
    EXPECT_EQ(m_piano.CountWhiteKeys(), 36);
    // A unit is a third of a white key: 720 / 36 = 20 pixels for the key, about 6.67 for the unit.
    EXPECT_DOUBLE_EQ(m_piano.GetUnitWidth(), 720.0 / 36 / 3);
    // The shape depends on which sides have a black neighbour within the range. C has one above, D
    // one on each side and E one below, while the top C has none left because the range ends
    // there.
    EXPECT_NE(dynamic_cast<const CPianoCtrl::CWhiteKeyLeft*>(&m_piano.Key(0)), nullptr) << "36";
    EXPECT_NE(dynamic_cast<const CPianoCtrl::CWhiteKeyFull*>(&m_piano.Key(60)), nullptr) << "96";
    EXPECT_NE(dynamic_cast<const CPianoCtrl::CBlackKey*>(&m_piano.Key(1)), nullptr) << "37";
    EXPECT_NE(dynamic_cast<const CPianoCtrl::CWhiteKeyMiddle*>(&m_piano.Key(2)), nullptr) << "38";
    EXPECT_NE(dynamic_cast<const CPianoCtrl::CWhiteKeyRight*>(&m_piano.Key(4)), nullptr) << "40";
    for (int index = 0; index + 1 < m_piano.KeyCount(); ++index) {
        const CPianoCtrl::CPianoKey& key = m_piano.Key(index);
        const CPianoCtrl::CPianoKey& next = m_piano.Key(index + 1);
        // Every part is compared with every part of the next key, since a black key could reach
        // into either. Null parts are skipped: they only mean that a key has no such part.
        for (const QRect& part : {key.Upper(), key.Lower()})
            for (const QRect& other : {next.Upper(), next.Lower()})
                EXPECT_FALSE(!part.isNull() && !other.isNull() && part.intersects(other)) << "key " << 36 + index;
    }
    // In a control 721 pixels wide, 720 is the last column, so the top key must not be cut off.
    EXPECT_LE(m_piano.Key(60).Bounds().right(), 720);

    m_piano.SetKeyboardSize(3);
    // Notes 21 to 108, so the top key has index 87.
    ASSERT_EQ(m_piano.KeyCount(), 88);
    EXPECT_EQ(m_piano.GetLowNote(), 21);
    EXPECT_NE(dynamic_cast<const CPianoCtrl::CWhiteKeyLeft*>(&m_piano.Key(0)), nullptr) << "21";
    EXPECT_NE(dynamic_cast<const CPianoCtrl::CWhiteKeyFull*>(&m_piano.Key(87)), nullptr) << "108";

    m_piano.SetKeyboardSize(7);
    EXPECT_EQ(m_piano.KeyCount(), 88) << "an unknown size changes nothing";
}

TEST_F(PianoCtrl, PointsFindTheirKeysAndAPointOnNoKeyTheTopKey) {
    m_piano.SetKeyboardSize(1);
    EXPECT_EQ(m_piano.KeyAtPoint(FootOf(36)), 0);
    // The black key's own middle must find the black key and not one of the white keys beside it.
    EXPECT_EQ(m_piano.KeyAtPoint(m_piano.Key(1).Upper().center()), 1);
    EXPECT_EQ(m_piano.KeyAtPoint(FootOf(62)), 26);
    // The control is 80 pixels high. A point on no key yields the last index, 60, so a caller gets
    // a usable key index and not a failure value.
    EXPECT_EQ(m_piano.KeyAtPoint(QPoint(10, 500)), 60) << "below the keys";
}

TEST_F(PianoCtrl, InvalidRangesAreRefusedWithABox) {
    // Has to exist before the refused calls, as it takes the boxes they raise and keeps them for
    // the checks below.
    nvtest::CScriptedMessageBoxes boxes;
    ASSERT_TRUE(m_piano.Init(48, 72));
    // 128 is one above the highest MIDI note, 127. The next call fails for another reason: a range
    // needs a low note below its high one.
    EXPECT_FALSE(m_piano.SetRange(40, 128));
    EXPECT_FALSE(m_piano.SetRange(60, 60));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("High note out of range."));
    EXPECT_EQ(boxes.Shown()[1].text, QStringLiteral("Note range is invalid."));
    for (const auto& box : boxes.Shown()) {
        EXPECT_EQ(box.caption, QStringLiteral("Error"));
        EXPECT_EQ(box.icon, platform::MsgIcon::Error);
    }
    // A refused range leaves the one before it in force: 48 to 72, which is 72 - 48 + 1 = 25 keys.
    EXPECT_EQ(m_piano.GetLowNote(), 48);
    EXPECT_EQ(m_piano.GetHighNote(), 72);
    EXPECT_EQ(m_piano.KeyCount(), 25);

    // A piano that had no valid range yet stays uninitialised when its first one is refused.
    CPianoCtrl fresh{CPianoCtrl::Services{nvtest::SharedPainter(), [] { return 5; }, [] { return false; }, nullptr}};
    EXPECT_FALSE(fresh.Init(80, 20));
    EXPECT_FALSE(fresh.IsInitialised());
}

TEST_F(PianoCtrl, ASizeInstallsTheDefaultLayoutAndAResizeKeepsTheChosenOne) {
    m_piano.SetKeyboardSize(1);
    // Qt holds back the resize event of a hidden widget until it is shown, so the window must be
    // up for the resize below to rebuild the keys at once.
    Show();
    m_piano.SetTwoRowKeyMap();
    m_piano.resize(361, 60);
    int note = 0;
    ASSERT_TRUE(m_piano.TranslateKey(Qt::Key_Z, note));
    EXPECT_EQ(note, 48) << "a resize keeps the layout";
    // 360 / 36 / 3 is about 3.33, half the unit of the full width.
    EXPECT_DOUBLE_EQ(m_piano.GetUnitWidth(), 360.0 / 36 / 3) << "and rebuilds the keys";
    // Choosing a size puts the default layout back, so Z goes from 48 to 36. A two-row layout has
    // to be set after the size to last.
    m_piano.SetKeyboardSize(0);
    ASSERT_TRUE(m_piano.TranslateKey(Qt::Key_Z, note));
    EXPECT_EQ(note, 36);
}

TEST_F(PianoCtrl, AClickOrAHeldKeyGivesOneOnAndOneOff) {
    m_piano.SetKeyboardSize(1);
    Show();
    QTest::mouseClick(&m_piano, Qt::LeftButton, Qt::NoModifier, FootOf(60));
    EXPECT_EQ(m_heard.Events(), (std::vector<KeyEvent>{{true, 60}, {false, 60}}));
    EXPECT_FALSE(m_piano.Key(24).IsPressed());

    SendKey(QEvent::KeyPress, Qt::Key_W);
    EXPECT_TRUE(m_piano.Key(62 - 36).IsPressed());
    // A held key arrives as pairs of release and press marked as repeats. They must be ignored, or
    // one held W would sound four times.
    for (int repeat = 0; repeat < 3; ++repeat) {
        SendKey(QEvent::KeyRelease, Qt::Key_W, true);
        SendKey(QEvent::KeyPress, Qt::Key_W, true);
    }
    SendKey(QEvent::KeyRelease, Qt::Key_W);
    EXPECT_EQ(m_heard.Events(), (std::vector<KeyEvent>{{true, 60}, {false, 60}, {true, 62}, {false, 62}}));
    EXPECT_FALSE(m_piano.Key(62 - 36).IsPressed());

    // The arrows play nothing, though mapped.
    SendKey(QEvent::KeyPress, Qt::Key_Left);
    SendKey(QEvent::KeyRelease, Qt::Key_Left);
    // Built by hand and not through SendKey, because the accepted flag is read from the event
    // afterwards.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_piano, &escape);
    EXPECT_FALSE(escape.isAccepted()) << "an unmapped key is left to the window";
    EXPECT_EQ(m_heard.Events().size(), 4u);
}

TEST_F(PianoCtrl, ASlidePlaysEachKeyItCrosses) {
    m_piano.SetKeyboardSize(1);
    Show();
    QTest::mousePress(&m_piano, Qt::LeftButton, Qt::NoModifier, FootOf(60));
    // Left is given as held but not as the changed button, which makes this a slide. It goes from
    // 60 to 62 without touching 61, and the old note must end before the new one starts.
    QMouseEvent move(QEvent::MouseMove, QPointF(FootOf(62)), m_piano.mapToGlobal(QPointF(FootOf(62))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_piano, &move);
    QTest::mouseRelease(&m_piano, Qt::LeftButton, Qt::NoModifier, FootOf(62));
    EXPECT_EQ(m_heard.Events(), (std::vector<KeyEvent>{{true, 60}, {false, 60}, {true, 62}, {false, 62}}));
}

TEST_F(PianoCtrl, AKeyHeldByTheMouseGoesUpWhenTheKeysAreRebuilt) {
    m_piano.SetKeyboardSize(1);
    Show();
    QTest::mousePress(&m_piano, Qt::LeftButton, Qt::NoModifier, FootOf(60));
    // The mouse button is still down and no release follows. The rebuild itself has to send the
    // off, otherwise note 60 would sound on.
    m_piano.resize(500, 80);
    EXPECT_EQ(m_heard.Events(), (std::vector<KeyEvent>{{true, 60}, {false, 60}}));
    QTest::mousePress(&m_piano, Qt::LeftButton, Qt::NoModifier, FootOf(62));
    m_piano.SetRange(48, 72);
    // This release comes after SetRange has already ended note 62, so it must not send a second
    // off.
    QTest::mouseRelease(&m_piano, Qt::LeftButton, Qt::NoModifier, FootOf(62));
    EXPECT_EQ(m_heard.Events(), (std::vector<KeyEvent>{{true, 60}, {false, 60}, {true, 62}, {false, 62}}));
}

TEST_F(PianoCtrl, ThePlayerHearsWhatIsPlayedOnTheControlAndHow) {
    using By = CPianoCtrlPlayer::PlayedBy;
    m_piano.SetKeyboardSize(1);
    Show();
    // Notes pressed from code reach the listeners but not the player, which lets the player tell
    // the user's own playing apart.
    m_piano.PressKey(48);
    m_piano.ReleaseKey(48);
    EXPECT_TRUE(m_player.played.empty()) << "keys pressed by the program";

    QTest::mousePress(&m_piano, Qt::LeftButton, Qt::NoModifier, FootOf(60));
    QMouseEvent move(QEvent::MouseMove, QPointF(FootOf(64)), m_piano.mapToGlobal(QPointF(FootOf(64))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_piano, &move);
    QTest::mouseRelease(&m_piano, Qt::LeftButton, Qt::NoModifier, FootOf(64));
    SendKey(QEvent::KeyPress, Qt::Key_Q);
    SendKey(QEvent::KeyRelease, Qt::Key_Q);
    // The up carries the same origin as its down: 60 ends as a click although a slide ended it,
    // and 64 ends as a slide although a release did.
    const std::vector<CPlayedKeys::Played> expected = {{true, 60, By::kClick}, {false, 60, By::kClick},
                                                       {true, 64, By::kSlide}, {false, 64, By::kSlide},
                                                       {true, 60, By::kKey},   {false, 60, By::kKey}};
    EXPECT_EQ(m_player.played, expected);
}

TEST_F(PianoCtrl, NotesOutsideTheRangeOrBeforeInitPlayNothing) {
    // No size or range has been set, so there are no keys to press yet.
    m_piano.PressKey(60);
    EXPECT_TRUE(m_heard.Events().empty()) << "not initialised";
    m_piano.SetKeyboardSize(0);
    // Size 0 covers 36 to 84, so 35 and 85 are the nearest notes outside it, and 84 below is the
    // last one inside.
    m_piano.PressKey(35);
    m_piano.ReleaseKey(85);
    m_piano.PressKeyWithValue(200, 100);
    EXPECT_TRUE(m_heard.Events().empty());
    m_piano.PressKeyWithValue(84, 100);
    EXPECT_EQ(m_heard.Events(), (std::vector<KeyEvent>{{true, 84}}));
}

TEST_F(PianoCtrl, KeysPlayedFromAnotherThreadReachTheListenersOnTheWindowThread) {
    m_piano.SetKeyboardSize(1);
    std::thread input([this] {
        m_piano.PressKey(64);
        m_piano.PressKeyWithValue(65, 90);
        m_piano.ReleaseKey(64);
    });
    // All three calls are finished before any event is processed here, so what the listeners hear
    // later was held for the window thread.
    input.join();
    EXPECT_TRUE(nvtest::WaitUntil([this] {
        // The calls are delivered by this thread's event loop, so waiting without processing
        // events would not let them arrive.
        QCoreApplication::processEvents();
        return m_heard.Events().size() >= 3;
    }));
    EXPECT_EQ(m_heard.Events(), (std::vector<KeyEvent>{{true, 64}, {true, 65}, {false, 64}})) << "in order";
    EXPECT_TRUE(m_heard.AllOnThePianosThread());
    EXPECT_FALSE(m_piano.Key(64 - 36).IsPressed());
    // Note 65 was pressed but not released, so its key must still be down when all the calls have
    // been handled.
    EXPECT_TRUE(m_piano.Key(65 - 36).IsPressed());
}

TEST_F(PianoCtrl, TheScoreViewsReachItAsTheirPianoKeys) {
    m_piano.SetKeyboardSize(1);
    // Used through the base class, so the calls check what a caller that knows only the interface
    // gets.
    CPianoKeys& keys = m_piano;
    int note = 0;
    ASSERT_TRUE(keys.TranslateKey(Qt::Key_E, note));
    EXPECT_EQ(note, 64);
    keys.ReleaseKey(note);
    // A release is passed on even though the note was not pressed before.
    EXPECT_EQ(m_heard.Events(), (std::vector<KeyEvent>{{false, 64}}));
    EXPECT_FALSE(keys.IsShown());
    Show();
    EXPECT_TRUE(keys.IsShown());
}

TEST_F(PianoCtrl, DrawsEveryKeyWithItsLookAndLabels) {
    m_piano.SetKeyboardSize(1);
    // Gives the colour of the first fill that starts at the part's top left corner, or -1 if there
    // is none. The checks against -1 below keep two missing fills from passing as a result.
    const auto fillAt = [](const std::vector<DrawCommand>& commands, const QRect& part) {
        for (const DrawCommand& command : commands) {
            if (command.kind == DrawCommand::Kind::FillRect && command.pos == part.topLeft())
                return static_cast<long long>(command.colour);
        }
        return -1LL;
    };
    gdi::CDcState plain;
    m_piano.DrawKeys(plain);
    int texts = 0;
    for (const DrawCommand& command : plain.Commands())
        texts += command.kind == DrawCommand::Kind::Text ? 1 : 0;
    EXPECT_EQ(texts, 1) << "only middle C is labelled";
    EXPECT_EQ(LabelsOf(plain.Commands(), 60), std::vector<QString>{QStringLiteral("C")});
    // With the lowest note at 36, keys 24, 25 and 26 are middle C, the C sharp above it and D.
    const long long whiteFill = fillAt(plain.Commands(), m_piano.Key(24).Lower());
    const long long blackFill = fillAt(plain.Commands(), m_piano.Key(25).Upper());
    ASSERT_NE(whiteFill, -1);
    ASSERT_NE(blackFill, -1);
    EXPECT_NE(whiteFill, blackFill);

    m_piano.PressKey(60);
    m_piano.PressKey(61);
    gdi::CDcState pressed;
    m_piano.DrawKeys(pressed);
    EXPECT_NE(fillAt(pressed.Commands(), m_piano.Key(24).Lower()), whiteFill);
    EXPECT_NE(fillAt(pressed.Commands(), m_piano.Key(25).Upper()), blackFill);
    // The D next to the pressed keys keeps its plain colour, so only the pressed ones change.
    EXPECT_EQ(fillAt(pressed.Commands(), m_piano.Key(26).Lower()), whiteFill);

    m_numbered = true;
    gdi::CDcState numbered;
    m_piano.DrawKeys(numbered);
    // Middle C has both labels, the letter drawn before the digit; the other white keys get the
    // digit alone.
    EXPECT_EQ(LabelsOf(numbered.Commands(), 60), (std::vector<QString>{QStringLiteral("C"), QStringLiteral("1")}));
    EXPECT_EQ(LabelsOf(numbered.Commands(), 62), std::vector<QString>{QStringLiteral("2")});
    int numberedTexts = 0;
    for (const DrawCommand& command : numbered.Commands())
        numberedTexts += command.kind == DrawCommand::Kind::Text ? 1 : 0;
    EXPECT_EQ(numberedTexts, 36 + 1) << "a digit on every white key, and middle C's letter";
}

TEST_F(PianoOctNumCtrl, SmallSizesStartOneNoteLowerAndTheMarkedKeyShowsZero) {
    m_piano.SetMarkedNote(60);
    m_piano.SetKeyboardSize(0);
    // Setting a size clears the mark, which is why the second half of this test marks its note
    // only after the size is chosen.
    EXPECT_EQ(m_piano.GetMarkedNote(), 0);
    EXPECT_EQ(m_piano.GetLowNote(), 35);
    EXPECT_EQ(m_piano.GetHighNote(), 84);
    EXPECT_NE(dynamic_cast<const CPianoCtrl::CWhiteKeyFull*>(&m_piano.Key(0)), nullptr) << "35 has no black key beside it";
    m_piano.SetKeyboardSize(3);
    // The large size is not lowered: it still starts at 21, while sizes 0 and 1 start at 35 and
    // not 36.
    EXPECT_EQ(m_piano.GetLowNote(), 21);
    m_piano.SetKeyboardSize(1);
    EXPECT_EQ(m_piano.GetLowNote(), 35);
    EXPECT_EQ(m_piano.GetHighNote(), 96);

    m_numbered = true;
    m_piano.SetMarkedNote(62);
    gdi::CDcState dc;
    m_piano.DrawKeys(dc);
    // The marked D shows 0 in place of its digit 2, while the E beside it keeps its 3.
    EXPECT_EQ(LabelsOf(dc.Commands(), 62), std::vector<QString>{QStringLiteral("0")});
    EXPECT_EQ(LabelsOf(dc.Commands(), 64), std::vector<QString>{QStringLiteral("3")});
}

TEST_F(PianoOctNumCtrl, PlaysByTheMouseOnly) {
    m_piano.SetKeyboardSize(1);
    Show();
    // On the plain piano this key plays 60. Here it must leave the listeners silent, and the click
    // afterwards shows that they are still connected.
    SendKey(QEvent::KeyPress, Qt::Key_Q);
    SendKey(QEvent::KeyRelease, Qt::Key_Q);
    EXPECT_TRUE(m_heard.Events().empty());
    QTest::mouseClick(&m_piano, Qt::LeftButton, Qt::NoModifier, FootOf(67));
    EXPECT_EQ(m_heard.Events(), (std::vector<KeyEvent>{{true, 67}, {false, 67}}));
}

} // namespace
