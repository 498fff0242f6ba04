#pragma once

#include <QMetaObject>
#include <QSpinBox>

#include <functional>

class CWinDataExchange;
class QLineEdit;
class QWidget;

// An up-down control that stands beside an edit instead of holding a text of its
// own: only its arrows show. Its positions are signed 16-bit values. Only the
// user's steps (arrows, keys, the wheel) are reported; setting its position from
// the program is silent.
class CSpinButton : public QSpinBox {
public:
    explicit CSpinButton(QWidget* parent);
    // The range, held to signed 16 bits.
    void SetRange(int low, int high);
    std::function<void(int)> onSpun;

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// A number edit and its up-down control kept in step. A change of the edit's
// text, typed or written by the program, is read as a signed integer (0 when it
// is no number), held to the control's range when the pair clamps (the held value
// then written back), and the control moved to it. A step of the control puts its
// position into the edit, which raises the same handling. The dialog builds the
// pair in its constructor; both controls are its children, named by their ids.
class CSpinEdit {
public:
    enum Clamping { kFree, kClamped };

    CSpinEdit(QWidget& parent, int editId, int spinId, Clamping clamping = kFree);
    ~CSpinEdit();
    CSpinEdit(const CSpinEdit&) = delete;
    CSpinEdit& operator=(const CSpinEdit&) = delete;

    QLineEdit& Edit() const { return m_edit; }
    CSpinButton& Spin() const { return m_spin; }

    // The value last read from the edit.
    int Value() const { return m_value; }
    // The value held to the control's range.
    int Clamped() const;
    // Writes the value into the edit.
    void Write(int value);
    // Sets the control's range; its position follows the value.
    void SetRange(int low, int high);
    // The control's position stands for the value plus the offset (0 unless
    // set), so a range of positions 0..255 holds values -128..127 with 128.
    void SetPositionOffset(int offset);
    void SetEnabled(bool enabled);
    // Reads the edit with the data-exchange failure rule: a text that is no
    // number is reported, keeps the value and answers false.
    bool Read(CWinDataExchange& exchange);
    // Read so, and a number outside the control's range is reported the same
    // way and answers false (the value is what was typed).
    bool ReadInRange(CWinDataExchange& exchange);

    // After each change of the edit's text, with the value read.
    std::function<void(int)> onChanged;
    // After a step of the control, once its position is in the edit.
    std::function<void(int)> onSpun;

private:
    void OnTextChanged();
    void OnSpun(int position);
    void MoveSpin();

    QLineEdit& m_edit;
    CSpinButton& m_spin;
    const Clamping m_clamping;
    int m_offset = 0;
    int m_value = 0;
    QMetaObject::Connection m_textConnection;
};
