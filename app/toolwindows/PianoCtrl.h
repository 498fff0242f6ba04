#pragma once

#include "app/toolwindows/PianoKeyMaps.h"
#include "shell/ScoreViewPeers.h"
#include "ui/BaseCtrl.h"

#include <QRect>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CNotationPainter;
class CPianoCtrl;
class QTreeWidget;
namespace gdi {
class CDcState;
}
namespace platform {
class CUiPoster;
}

// Told when a key of an on-screen piano goes down or up, on the piano's
// window thread only. A listener must not add or remove listeners of the same
// piano from inside the call.
class CPianoCtrlListener {
public:
    virtual ~CPianoCtrlListener() = default;
    virtual void OnKeyPressed(CPianoCtrl& piano, int note) = 0;
    virtual void OnKeyReleased(CPianoCtrl& piano, int note) = 0;
};

// What the user plays on a piano with its own keys or mouse, beside what its
// listeners hear of every key: the recorder takes these notes while it
// records, and a click (not a slide, not a computer key) enters a note in
// note input. User-interface thread only.
class CPianoCtrlPlayer {
public:
    enum class PlayedBy { kKey, kClick, kSlide };
    virtual ~CPianoCtrlPlayer() = default;
    virtual void OnPlayedDown(int note, PlayedBy by) = 0;
    virtual void OnPlayedUp(int note, PlayedBy by) = 0;
};

// A piano keyboard for a contiguous range of notes, played with the mouse or
// the computer keyboard through one of three key layouts. It shows the keys
// held down and tells its listeners when a key goes down or up; what a note
// then does (sound, recording, note input) is the listeners' business.
//
// Threads: everything runs on the window (user-interface) thread except
// PressKey, PressKeyWithValue and ReleaseKey, which another thread (MIDI input)
// may call too, and the range getters, which are atomic. The keys and the
// listeners belong to the window thread: a key change from another thread is
// posted there whole through the control's CUiPoster, so the listeners are
// told on the window thread only, after the call returns, in the order the
// calls came. The owner stops those threads' calls before the control is
// destroyed.
class CPianoCtrl : public CBaseCtrl, public CPianoKeys {
public:
    // The key shapes (PianoKeyShapes.h).
    class CPianoKey;
    class CBlackKey;
    class CWhiteKeyLeft;
    class CWhiteKeyMiddle;
    class CWhiteKeyRight;
    class CWhiteKeyFull;
    // Where a key starts: its left origin, the unit width (a third of a white
    // key's) and the key height.
    struct KeyPlace {
        double x = 0.0;
        double unit = 0.0;
        int height = 0;
    };
    // The notes of a keyboard size.
    struct KeyboardRange {
        int low;
        int high;
    };

    // What the control reads; nothing is owned.
    struct Services {
        CNotationPainter& painter;
        // The chosen octave: at 5, Q plays middle C in the default layout.
        std::function<int()> octave;
        // Whether the white keys show their numbered-notation digits.
        std::function<bool()> numberedLabels;
        // Told of the notes played on the control itself; may be null.
        CPianoCtrlPlayer* player = nullptr;
    };
    explicit CPianoCtrl(const Services& services, QWidget* parent = nullptr);
    ~CPianoCtrl() override;
    CPianoCtrl(const CPianoCtrl&) = delete;
    CPianoCtrl& operator=(const CPianoCtrl&) = delete;

    // Installs the default layout, takes the client size and builds the keys
    // of [low, high]. False after the error box for an invalid range.
    bool Init(int low, int high);
    // Another range, keys rebuilt; the layout stays. False after the error box
    // (high above 127, or low not below high), the range unchanged.
    bool SetRange(int low, int high);
    // 0: 36..84, 1: 36..96, 2: 21..96, 3: 21..108; any other size does
    // nothing. Installs the default layout and clears the marked note.
    virtual void SetKeyboardSize(int size);

    void SetDefaultKeyMap() { SetKeyMap(PianoKeyLayout::kDefault); }
    void SetTwoRowKeyMap() { SetKeyMap(PianoKeyLayout::kTwoRow); }
    void SetNotebookKeyMap() { SetKeyMap(PianoKeyLayout::kNotebook); }
    void SetKeyMap(PianoKeyLayout layout);
    // Keys are Qt::Key values, with Qt::KeypadModifier for the numeric pad.
    // AddKeyMapping keeps a key already mapped; SetKeyMapping replaces it.
    void AddKeyMapping(int key, int octave, int semitone, const QString& name);
    void SetKeyMapping(int key, int octave, int semitone, const QString& name);

    // The note the key plays at the chosen octave; false for an unmapped key,
    // a key that plays nothing, or a note outside 0..127.
    bool TranslateKey(int key, int& note) const override;
    QString GetKeyName(int key) const;
    // "C", "#C" .. "B" for the key's semitone, "未定义" for a key that plays nothing.
    QString GetKeyNoteName(int key) const;
    // The key's relative octave, "-1".
    QString GetKeyOctaveText(int key) const;
    int GetKeyMapSize() const { return static_cast<int>(m_keyMap.size()); }
    // One row per mapped key in key order: running number, key, note, octave.
    void FillKeyMapList(QTreeWidget& list) const;

    // Within the range of an initialised keyboard: the key shows pressed (or
    // released) and the listeners are told; other notes do nothing. Any
    // thread: from another one, later on the window thread.
    void PressKey(int note);
    // The value (a velocity) does not change how a key shows.
    void PressKeyWithValue(int note, int value);
    void ReleaseKey(int note) override;

    void AddListener(CPianoCtrlListener* listener);
    // Every occurrence.
    void RemoveListener(CPianoCtrlListener* listener);

    // The index of the key under the point; the top key when none is.
    int KeyAtPoint(const QPoint& point) const;
    int CountWhiteKeys() const;
    double GetUnitWidth() const { return m_unit; }
    static bool IsWhiteKey(int note);
    int GetLowNote() const { return m_low; }
    int GetHighNote() const { return m_high; }
    bool IsInitialised() const { return m_initialised; }
    int KeyCount() const { return static_cast<int>(m_keys.size()); }
    const CPianoKey& Key(int index) const { return *m_keys[static_cast<std::size_t>(index)]; }

    // The key shown as the rest (labelled 0); 0 after SetKeyboardSize.
    int GetMarkedNote() const { return m_markedNote; }
    void SetMarkedNote(int note) { m_markedNote = note; }

    // Every key in note order.
    void DrawKeys(gdi::CDcState& dc);

    bool IsShown() const override { return isVisible(); }
    QWidget* KeyWidget() override { return this; }

protected:
    void OnDrawForeground(QPainter& painter) override;
    // Before a key is drawn.
    virtual void PrepareKey(CPianoKey& key);

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool ValidRange(int low, int high) const;
    void TakeClientSize();
    // The keys of [low, high] at the size taken last.
    void BuildKeys(int low, int high);
    // A key of the range goes down or up and the listeners hear of it; posted
    // to the window thread from another one.
    void ChangeKey(int note, bool press);
    void PressMouseKey(int index, CPianoCtrlPlayer::PlayedBy by);
    void ReleaseMouseKey();
    void Played(int note, bool down, CPianoCtrlPlayer::PlayedBy by);
    void OnKey(QKeyEvent& event, bool down);
    void Notify(int note, bool press);

    const Services m_services;
    PianoKeyMap m_keyMap;
    std::vector<std::unique_ptr<CPianoKey>> m_keys;
    int m_markedNote = 0;
    int m_mouseKey = -1;
    CPianoCtrlPlayer::PlayedBy m_mouseKeyBy = CPianoCtrlPlayer::PlayedBy::kClick;
    int m_width = 0;
    int m_height = 0;
    std::atomic<int> m_low{0};
    std::atomic<int> m_high{0};
    std::atomic<bool> m_initialised{false};
    double m_unit = 0.0;
    bool m_captured = false;

    std::vector<CPianoCtrlListener*> m_listeners;
    std::unique_ptr<platform::CUiPoster> m_poster;
};
