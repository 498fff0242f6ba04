/*
 * Keeps a number field and a pair of arrows in step along one path: a text change runs
 * OnTextChanged, which sets m_value and moves the arrows' position, and an arrow step writes the
 * text and so takes the same path. The position is m_value plus m_offset throughout.
 */
#include "dialogs/SpinEdit.h"

#include "ui/DataExchange.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// A bound beyond 16 bits is cut to the nearest end: 40000 becomes 32767.
int ToPosition(int value) {
    return std::clamp(value, int{std::numeric_limits<std::int16_t>::min()}, int{std::numeric_limits<std::int16_t>::max()});
}

} // namespace

CSpinButton::CSpinButton(QWidget* parent) : QSpinBox(parent) {
    lineEdit()->hide();
    // Until SetRange is called the only position is 0, so the arrows cannot move.
    setRange(0, 0);
}

void CSpinButton::SetRange(int low, int high) { setRange(ToPosition(low), ToPosition(high)); }

void CSpinButton::stepBy(int steps) {
    const int before = value();
    QSpinBox::stepBy(steps);
    // A step against the end of the range changes nothing and is not reported.
    if (value() != before && onSpun)
        onSpun(static_cast<std::int16_t>(value()));
}

QSize CSpinButton::sizeHint() const {
    const QSize whole = QSpinBox::sizeHint();
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), whole);
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
    // Keeps only the strip from the up arrow's left edge rightwards: a hint 80 wide with the arrow
    // at 62 gives 18.
    return {std::max(whole.width() - up.left(), 1), whole.height()};
}

CSpinEdit::CSpinEdit(QWidget& parent, int editId, int spinId, Clamping clamping)
    : m_edit(*new QLineEdit(&parent)), m_spin(*new CSpinButton(&parent)), m_clamping(clamping) {
    m_edit.setObjectName(QString::number(editId));
    m_spin.setObjectName(QString::number(spinId));
    // Set before the connection is made, so it raises no handling; m_value is already 0.
    m_edit.setText(QStringLiteral("0"));
    m_textConnection = QObject::connect(&m_edit, &QLineEdit::textChanged, [this] { OnTextChanged(); });
    m_spin.onSpun = [this](int position) { OnSpun(position); };
}

// The widgets belong to the parent and can outlive this object, so both callbacks into it are cut
// here.
CSpinEdit::~CSpinEdit() {
    QObject::disconnect(m_textConnection);
    m_spin.onSpun = nullptr;
}

int CSpinEdit::Clamped() const { return std::clamp(m_value, m_spin.minimum() - m_offset, m_spin.maximum() - m_offset); }

void CSpinEdit::Write(int value) { m_edit.setText(QString::number(value)); }

void CSpinEdit::SetRange(int low, int high) {
    m_spin.SetRange(low, high);
    MoveSpin();
}

void CSpinEdit::SetPositionOffset(int offset) {
    m_offset = offset;
    MoveSpin();
}

void CSpinEdit::SetEnabled(bool enabled) {
    m_edit.setEnabled(enabled);
    m_spin.setEnabled(enabled);
}

bool CSpinEdit::Read(CWinDataExchange& exchange) { return exchange.DDX_Int(m_edit, m_value, true); }

bool CSpinEdit::ReadInRange(CWinDataExchange& exchange) {
    if (!Read(exchange))
        return false;
    if (Clamped() == m_value)
        return true;
    exchange.OnDataExchangeError(m_edit, true);
    return false;
}

void CSpinEdit::OnTextChanged() {
    bool isNumber = false;
    // An empty text or a number too large for int fails to convert as well, and counts as 0.
    const int read = m_edit.text().trimmed().toInt(&isNumber);
    m_value = isNumber ? read : 0;
    if (m_clamping == kClamped && Clamped() != m_value) {
        m_value = Clamped();
        // Written back without raising this handling a second time.
        const QSignalBlocker blocker(&m_edit);
        m_edit.setText(QString::number(m_value));
    }
    MoveSpin();
    if (onChanged)
        onChanged(m_value);
}

void CSpinEdit::OnSpun(int position) {
    // Write runs OnTextChanged before it returns, so m_value is already the new value when onSpun
    // receives it.
    Write(position - m_offset);
    if (onSpun)
        onSpun(m_value);
}

void CSpinEdit::MoveSpin() {
    const QSignalBlocker blocker(&m_spin);
    // An unclamped value outside the range leaves the position at the nearest end, while m_value
    // keeps what was typed.
    m_spin.setValue(m_value + m_offset);
}
