#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <optional>

// What a reporting text field tells of a press.
struct EditCtrlExReports {
    // Where the left button went down, in the field's own coordinates (its
    // viewport's, for a field that scrolls), and the buttons and keyboard
    // modifiers held with it.
    struct LeftButtonDown {
        QPoint position;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
    };
    // A key press: the key, the modifiers, the count of presses it stands for,
    // the hardware scan code and the repeat bit, set on the presses the key's
    // auto-repeat makes.
    struct KeyDown {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        int repeatCount = 1;
        std::uint32_t scanCode = 0;
        bool repeat = false;
    };
};

// A text field that tells its owner of every left-button press and every key
// press it receives, after handling each as a plain text field does: nothing is
// swallowed. The reports are queued, so the owner sees them once the field has
// finished with the event and the events already waiting have run; a typed
// character is in the text by then. The second press of a double click, the
// other buttons and system keys (Alt combinations, F10) are not reported.
// User-interface thread only. Field is the Qt text field it extends: one
// line or several.
template <class Field>
class CEditCtrlExOf : public Field, public EditCtrlExReports {
public:
    explicit CEditCtrlExOf(QWidget* parent = nullptr) : Field(parent) {}

    std::function<void(const LeftButtonDown&)> onLeftButtonDown;
    std::function<void(const KeyDown&)> onKeyDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Whether a left press is the second of a double click: near the last
    // press, within the double-click time.
    bool IsSecondPressOfDoubleClick(const QMouseEvent& event) const;
    // Runs the report from the event queue; none when the field is gone by then.
    void Queue(std::function<void()> report);

    struct Press {
        quint64 time = 0;
        QPoint position;
    };
    // The last left press that began a click; none after the second press of a
    // double click, so that a third press begins anew.
    std::optional<Press> m_lastPress;
};

extern template class CEditCtrlExOf<QLineEdit>;
extern template class CEditCtrlExOf<QPlainTextEdit>;

// One line.
class CEditCtrlEx : public CEditCtrlExOf<QLineEdit> {
public:
    using CEditCtrlExOf::CEditCtrlExOf;
};

// Several lines, scrolled both ways.
class CMultiLineEditCtrlEx : public CEditCtrlExOf<QPlainTextEdit> {
public:
    using CEditCtrlExOf::CEditCtrlExOf;
};
