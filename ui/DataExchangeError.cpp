/*
 * Parses the number typed in a line edit and, when that fails, shows a warning with the control's
 * id and moves the focus to that control.
 */
#include "ui/DataExchangeError.h"

#include "platform/MessageBox.h"

#include <QLineEdit>
#include <QString>

namespace data_exchange {

unsigned ControlId(const QWidget& control) { return control.objectName().toUInt(); }

void ReportError(QWidget& control) {
    platform::CMessageBox::Show(QStringLiteral("DDX error during exchange with control: %1").arg(ControlId(control)),
                                QStringLiteral("DovizezEredo1"), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    control.setFocus();
}

bool ReadInt(QLineEdit& edit, int& value) {
    bool ok = false;
    // A separate local takes the result, because toInt gives 0 on failure.
    const int read = edit.text().trimmed().toInt(&ok);
    if (!ok) {
        ReportError(edit);
        return false;
    }
    value = read;
    return true;
}

} // namespace data_exchange
