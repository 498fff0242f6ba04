/*
 * Runs an on-screen piano: it builds one key object per note, draws them, and turns mouse,
 * computer-key and outside presses into note changes. Every change goes through ChangeKey, which
 * moves to the window thread if needed, repaints the key and tells the listeners; notes played on
 * the control itself are then also reported to the player. Keys are stored in note order, so index
 * and note differ by m_low, and any change of size or range rebuilds them all. A range and a
 * client size must be set before the keys can be played.
 */
#include "app/toolwindows/PianoCtrl.h"

#include "app/toolwindows/PianoKeyShapes.h"
#include "render/PianoKeyColumn.h"

#include "platform/MessageBox.h"
#include "platform/gdi/DcState.h"
#include "platform/gui/UiPoster.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<CPianoCtrl::KeyboardRange, 4> kKeyboardSizes = {{{36, 84}, {36, 96}, {21, 96}, {21, 108}}};

// The arrow keys have notes in the key map, so TranslateKey succeeds for them and OnKey needs this
// test to keep them silent.
bool PlaysNothing(int key) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// Keeps the keypad bit so that a pad digit and the same digit of the top row find different map
// entries. Shift, Ctrl and the other modifier bits are dropped, as the map keys do not carry them.
int KeyCode(const QKeyEvent& event) { return event.key() | (event.modifiers() & Qt::KeypadModifier); }

// The key of a note of the keyboard [low, high]: the ends take the shapes
// that leave no gap.
std::unique_ptr<CPianoCtrl::CPianoKey> MakePianoKey(int note, int low, int high, const CPianoCtrl::KeyPlace& place) {
    const int pitch = note % 12;
    // The lowest key has no neighbour on its left to cut into it. E (4) and B (11) have no black
    // key on their right either, so they become full rectangles. A range from 21 starts at pitch
    // 9, which would be a middle shape inside the keyboard but is a left shape here.
    if (note == low) {
        if (pitch == 4 || pitch == 11)
            return std::make_unique<CPianoCtrl::CWhiteKeyFull>(note, place);
        return std::make_unique<CPianoCtrl::CWhiteKeyLeft>(note, place);
    }
    // The mirror case: C (0) and F (5) have no black key on their left, so as the top key they are
    // full. The top notes 84, 96 and 108 are all C and end this way.
    if (note == high) {
        if (pitch == 0 || pitch == 5)
            return std::make_unique<CPianoCtrl::CWhiteKeyFull>(note, place);
        return std::make_unique<CPianoCtrl::CWhiteKeyRight>(note, place);
    }
    // Inside the range the shape follows the black neighbours: C and F have one on the right only,
    // D, G and A on both sides, E and B on the left only.
    switch (pitch) {
    case 0:
    case 5:
        return std::make_unique<CPianoCtrl::CWhiteKeyLeft>(note, place);
    case 2:
    case 7:
    case 9:
        return std::make_unique<CPianoCtrl::CWhiteKeyMiddle>(note, place);
    case 4:
    case 11:
        return std::make_unique<CPianoCtrl::CWhiteKeyRight>(note, place);
    default:
        return std::make_unique<CPianoCtrl::CBlackKey>(note, place);
    }
}

} // namespace

CPianoCtrl::CPianoCtrl(const Services& services, QWidget* parent)
    : CBaseCtrl(parent), m_services(services), m_poster(std::make_unique<platform::CUiPoster>()) {
    // Computer keys can play only while the control has the focus, which this lets it take by
    // click or Tab.
    setFocusPolicy(Qt::StrongFocus);
}

// Defined here because the unique_ptr members need the complete key and poster types to destroy
// them.
CPianoCtrl::~CPianoCtrl() = default;

bool CPianoCtrl::ValidRange(int low, int high) const {
    if (high > 127) {
        platform::CMessageBox::Show(QStringLiteral("High note out of range."), QStringLiteral("Error"),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
        return false;
    }
    // At least two notes are required, so 60..60 is refused. Two adjacent notes always include a
    // white one, which keeps the division by CountWhiteKeys in BuildKeys away from zero.
    if (low < 0 || low >= high) {
        platform::CMessageBox::Show(QStringLiteral("Note range is invalid."), QStringLiteral("Error"),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
        return false;
    }
    return true;
}

bool CPianoCtrl::Init(int low, int high) {
    SetDefaultKeyMap();
    TakeClientSize();
    if (!ValidRange(low, high))
        return m_initialised;
    BuildKeys(low, high);
    m_initialised = true;
    return m_initialised;
}

bool CPianoCtrl::SetRange(int low, int high) {
    if (!ValidRange(low, high))
        return false;
    BuildKeys(low, high);
    return true;
}

void CPianoCtrl::SetKeyboardSize(int size) {
    // An unknown size is refused before the marked note, layout or keys are touched.
    if (size < 0 || size >= static_cast<int>(kKeyboardSizes.size()))
        return;
    m_markedNote = 0;
    SetDefaultKeyMap();
    TakeClientSize();
    const KeyboardRange range = kKeyboardSizes[static_cast<std::size_t>(size)];
    BuildKeys(range.low, range.high);
    m_initialised = true;
}

void CPianoCtrl::SetKeyMap(PianoKeyLayout layout) { m_keyMap = MakePianoKeyMap(layout); }

void CPianoCtrl::AddKeyMapping(int key, int octave, int semitone, const QString& name) {
    m_keyMap.try_emplace(key, PianoKeyMapEntry{semitone, octave, name});
}

void CPianoCtrl::SetKeyMapping(int key, int octave, int semitone, const QString& name) {
    m_keyMap.insert_or_assign(key, PianoKeyMapEntry{semitone, octave, name});
}

bool CPianoCtrl::TranslateKey(int key, int& note) const {
    const auto found = m_keyMap.find(key);
    if (found == m_keyMap.end() || found->second.semitone < 0)
        return false;
    // With the octave at 5, an entry of octave -2 and semitone 0 gives (-2 + 5) * 12 + 0 = 36. The
    // caller's note is written only on success.
    const int played = (found->second.octave + m_services.octave()) * 12 + found->second.semitone;
    if (played < 0 || played > 127)
        return false;
    note = played;
    return true;
}

QString CPianoCtrl::GetKeyName(int key) const {
    const auto found = m_keyMap.find(key);
    return found == m_keyMap.end() ? QString() : found->second.name;
}

QString CPianoCtrl::GetKeyNoteName(int key) const {
    static const std::array<const char*, 12> kNames = {"C",  "#C", "D",  "#D", "E",  "F",
                                                        "#F", "G",  "#G", "A",  "#A", "B"};
    const auto found = m_keyMap.find(key);
    // The upper bound matters too: SetKeyMapping takes any semitone, and a value above 11 would
    // index past the names.
    if (found == m_keyMap.end() || found->second.semitone < 0 || found->second.semitone > 11)
        return QStringLiteral("未定义");
    return QString::fromLatin1(kNames[static_cast<std::size_t>(found->second.semitone)]);
}

QString CPianoCtrl::GetKeyOctaveText(int key) const {
    const auto found = m_keyMap.find(key);
    return found == m_keyMap.end() ? QString() : QString::number(found->second.octave);
}

void CPianoCtrl::FillKeyMapList(QTreeWidget& list) const {
    int row = 0;
    for (const auto& [key, entry] : m_keyMap) {
        auto* item = new QTreeWidgetItem(&list);
        item->setText(0, QString::number(++row));
        item->setText(1, entry.name);
        item->setText(2, GetKeyNoteName(key));
        item->setText(3, GetKeyOctaveText(key));
    }
}

void CPianoCtrl::TakeClientSize() {
    m_width = width() - 1;
    m_height = height();
}

bool CPianoCtrl::IsWhiteKey(int note) { return CPianoKeyColumn::IsWhiteKey(note); }

int CPianoCtrl::CountWhiteKeys() const {
    int count = 0;
    for (int note = m_low; note <= m_high; ++note)
        count += IsWhiteKey(note) ? 1 : 0;
    return count;
}

void CPianoCtrl::BuildKeys(int low, int high) {
    // The key held by the mouse goes up before it goes away.
    ReleaseMouseKey();
    m_keys.clear();
    // The range changes only after ReleaseMouseKey, which works out the held note from the old
    // m_low.
    m_low = low;
    m_high = high;
    // A white key is three units wide. For 36..84 there are 29 white keys, so a width of 870 gives
    // a unit of 10 and white keys of 30.
    m_unit = static_cast<double>(m_width) / CountWhiteKeys() / 3.0;
    KeyPlace place{0.0, m_unit, m_height};
    for (int note = low; note <= high; ++note) {
        m_keys.push_back(MakePianoKey(note, low, high, place));
        // Each shape says how many units the next key's origin lies further on. The position stays
        // a double, so rounding does not add up along the keyboard.
        place.x += m_keys.back()->AdvanceUnits() * m_unit;
    }
    update();
}

void CPianoCtrl::resizeEvent(QResizeEvent* event) {
    CBaseCtrl::resizeEvent(event);
    if (!m_initialised)
        return;
    // The keys follow the size; the layout and range stay.
    TakeClientSize();
    BuildKeys(m_low, m_high);
}

void CPianoCtrl::PressKey(int note) { ChangeKey(note, true); }

void CPianoCtrl::PressKeyWithValue(int note, int /*value*/) { ChangeKey(note, true); }

void CPianoCtrl::ReleaseKey(int note) { ChangeKey(note, false); }

void CPianoCtrl::ChangeKey(int note, bool press) {
    if (QThread::currentThread() != thread()) {
        // The listeners touch widgets and the song: they hear of it on the
        // window thread, in the order the keys came.
        m_poster->Post([this, note, press] { ChangeKey(note, press); });
        return;
    }
    // Tested on the window thread, so a posted change is checked against the range in force when
    // it runs, not when it was sent. The test also keeps the index below inside m_keys.
    if (!m_initialised || note < m_low || note > m_high)
        return;
    CPianoKey& key = *m_keys[static_cast<std::size_t>(note - m_low)];
    update(press ? key.Press() : key.Release());
    Notify(note, press);
}

void CPianoCtrl::Notify(int note, bool press) {
    // Adding or removing a listener during this loop could invalidate its iterator, hence the ban
    // on doing so from a callback.
    for (CPianoCtrlListener* listener : m_listeners) {
        if (press)
            listener->OnKeyPressed(*this, note);
        else
            listener->OnKeyReleased(*this, note);
    }
}

void CPianoCtrl::AddListener(CPianoCtrlListener* listener) {
    // Duplicates are not filtered: a listener added twice is told twice. The pointer is not owned,
    // so a listener must be removed before it dies.
    m_listeners.push_back(listener);
}

void CPianoCtrl::RemoveListener(CPianoCtrlListener* listener) {
    std::erase(m_listeners, listener);
}

int CPianoCtrl::KeyAtPoint(const QPoint& point) const {
    // The top key is never hit-tested, being the answer when no other key matches. Without keys
    // this returns -1, so callers make sure that there are some.
    const int last = KeyCount() - 1;
    for (int index = 0; index < last; ++index) {
        if (m_keys[static_cast<std::size_t>(index)]->HitTest(point))
            return index;
    }
    return last;
}

// Clears the mark before each draw; a derived piano can override this to mark a key instead.
void CPianoCtrl::PrepareKey(CPianoKey& key) { key.SetMarked(false); }

void CPianoCtrl::DrawKeys(gdi::CDcState& dc) {
    dc.SetBkMode(gdi::kTransparent);
    // Asked once per pass, so all keys are drawn with the same kind of label.
    const bool numbered = m_services.numberedLabels();
    for (const auto& key : m_keys) {
        PrepareKey(*key);
        key->Draw(dc, m_services.painter, numbered);
    }
}

void CPianoCtrl::OnDrawForeground(QPainter& painter) {
    gdi::CDcState dc(&painter);
    DrawKeys(dc);
}

void CPianoCtrl::keyPressEvent(QKeyEvent* event) { OnKey(*event, true); }

void CPianoCtrl::keyReleaseEvent(QKeyEvent* event) { OnKey(*event, false); }

void CPianoCtrl::OnKey(QKeyEvent& event, bool down) {
    int note = 0;
    if (!TranslateKey(KeyCode(event), note)) {
        // Left to the window, its shortcuts and Escape.
        event.ignore();
        return;
    }
    // Accepted before the tests below, so a mapped key does not travel on to the parent even when
    // it repeats or lies outside the range.
    event.accept();
    // A held key plays once, and the keys that step the input cursor play
    // nothing, neither down nor up.
    if (event.isAutoRepeat() || PlaysNothing(event.key()) || note < m_low || note > m_high)
        return;
    if (down)
        PressKey(note);
    else
        ReleaseKey(note);
    Played(note, down, CPianoCtrlPlayer::PlayedBy::kKey);
}

void CPianoCtrl::Played(int note, bool down, CPianoCtrlPlayer::PlayedBy by) {
    if (m_services.player == nullptr)
        return;
    if (down)
        m_services.player->OnPlayedDown(note, by);
    else
        m_services.player->OnPlayedUp(note, by);
}

void CPianoCtrl::PressMouseKey(int index, CPianoCtrlPlayer::PlayedBy by) {
    m_mouseKey = index;
    // Remembered so that the release is reported with the same kind as the press.
    m_mouseKeyBy = by;
    ChangeKey(m_low + index, true);
    Played(m_low + index, true, by);
}

void CPianoCtrl::ReleaseMouseKey() {
    if (m_mouseKey < 0)
        return;
    const int note = m_low + m_mouseKey;
    // Cleared before anyone is told, so a listener that rebuilds the keys, and so comes back here,
    // does not release the note twice.
    m_mouseKey = -1;
    ChangeKey(note, false);
    Played(note, false, m_mouseKeyBy);
}

void CPianoCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CBaseCtrl::mousePressEvent(event);
        return;
    }
    if (!m_captured) {
        m_captured = true;
        setFocus(Qt::MouseFocusReason);
    }
    if (!m_initialised || KeyCount() == 0)
        return;
    // Lets go of a key still held from an earlier press, as only one mouse key is tracked.
    ReleaseMouseKey();
    PressMouseKey(KeyAtPoint(event->position().toPoint()), CPianoCtrlPlayer::PlayedBy::kClick);
}

void CPianoCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (point.x() < 1 || point.x() >= m_width || point.y() < 1 || point.y() >= m_height) {
        ReleaseMouseKey();
        // Leaving the keys ends the slide: coming back with the button still down plays nothing
        // until the next press.
        m_captured = false;
        return;
    }
    if (!m_initialised || !m_captured || !(event->buttons() & Qt::LeftButton))
        return;
    const int index = KeyAtPoint(point);
    // Movement within one key must not strike it again.
    if (index == m_mouseKey)
        return;
    // Sliding over the keys plays each one.
    ReleaseMouseKey();
    PressMouseKey(index, CPianoCtrlPlayer::PlayedBy::kSlide);
}

void CPianoCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        ReleaseMouseKey();
}
