#pragma once

#include "app/toolwindows/PianoCtrl.h"

#include <QPoint>
#include <QRect>

class CNotationPainter;
namespace gdi {
class CDcState;
}

// The keys of the on-screen piano, one object per note, placed left to right
// in units of a third of a white key's width. A white key is three units wide
// at its foot; a black key two units wide reaching 70 % of the height, and the
// white keys beside it are narrower above so that no two shapes overlap.
// User-interface thread only.
class CPianoCtrl::CPianoKey {
public:
    virtual ~CPianoKey() = default;

    // The point lies in the upper or the lower part, edges included.
    bool HitTest(const QPoint& point) const;
    // Both give the rectangle to repaint.
    QRect Press();
    QRect Release();
    bool IsPressed() const { return m_pressed; }
    int Note() const { return m_note; }
    // A marked white key is labelled 0 without octave dots.
    void SetMarked(bool marked) { m_marked = marked; }
    QRect Bounds() const { return m_upper.united(m_lower); }
    const QRect& Upper() const { return m_upper; }
    const QRect& Lower() const { return m_lower; }

    // Fills the parts and outlines them; white keys then take their label in
    // the lower (or only) part, numbered-notation digits when asked.
    void Draw(gdi::CDcState& dc, CNotationPainter& painter, bool numberedLabels) const;

    // How far the next key's origin lies to the right, in units.
    virtual int AdvanceUnits() const = 0;

protected:
    CPianoKey(int note, QRect upper, QRect lower) : m_note(note), m_upper(upper), m_lower(lower) {}
    virtual bool IsWhite() const { return true; }

private:
    int m_note;
    QRect m_upper;
    QRect m_lower; // empty for one-part keys
    bool m_pressed = false;
    bool m_marked = false;
};

class CPianoCtrl::CBlackKey final : public CPianoCtrl::CPianoKey {
public:
    CBlackKey(int note, const KeyPlace& place);
    int AdvanceUnits() const override { return 1; }

protected:
    bool IsWhite() const override { return false; }
};

// A white key with a black key on its right only (C, F).
class CPianoCtrl::CWhiteKeyLeft final : public CPianoCtrl::CPianoKey {
public:
    CWhiteKeyLeft(int note, const KeyPlace& place);
    int AdvanceUnits() const override { return 2; }
};

// A white key between two black keys (D, G, A).
class CPianoCtrl::CWhiteKeyMiddle final : public CPianoCtrl::CPianoKey {
public:
    CWhiteKeyMiddle(int note, const KeyPlace& place);
    int AdvanceUnits() const override { return 2; }
};

// A white key with a black key on its left only (E, B).
class CPianoCtrl::CWhiteKeyRight final : public CPianoCtrl::CPianoKey {
public:
    CWhiteKeyRight(int note, const KeyPlace& place);
    int AdvanceUnits() const override { return 3; }
};

// A white key with no black key beside it (the ends of a keyboard).
class CPianoCtrl::CWhiteKeyFull final : public CPianoCtrl::CPianoKey {
public:
    CWhiteKeyFull(int note, const KeyPlace& place);
    int AdvanceUnits() const override { return 3; }
};
