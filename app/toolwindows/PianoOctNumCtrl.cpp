/*
 * Gives the piano its own note range for each size, marks the key whose note is the marked one,
 * and lets key strokes pass on to the parent widget.
 */
#include "app/toolwindows/PianoOctNumCtrl.h"

#include "app/toolwindows/PianoKeyShapes.h"

#include <QKeyEvent>

#include <array>

namespace {

constexpr std::array<CPianoCtrl::KeyboardRange, 4> kOctNumKeyboardSizes = {{{35, 84}, {35, 96}, {21, 96}, {21, 108}}};

} // namespace

void CPianoOctNumCtrl::SetKeyboardSize(int size) {
    // Comes before the size check, so an unknown size still clears the mark.
    SetMarkedNote(0);
    if (size < 0 || size >= static_cast<int>(kOctNumKeyboardSizes.size()))
        return;
    const KeyboardRange range = kOctNumKeyboardSizes[static_cast<std::size_t>(size)];
    Init(range.low, range.high);
}

void CPianoOctNumCtrl::PrepareKey(CPianoKey& key) { key.SetMarked(key.Note() == GetMarkedNote()); }

// Keys go to the window that holds the piano.
void CPianoOctNumCtrl::keyPressEvent(QKeyEvent* event) { event->ignore(); }

void CPianoOctNumCtrl::keyReleaseEvent(QKeyEvent* event) { event->ignore(); }
