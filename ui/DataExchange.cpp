/*
 * Copies values between controls and variables, in the direction the save flag gives: false fills
 * the control, true reads it. Only DDX_Int can fail; it then calls OnDataExchangeError, which a
 * derived class can override, before it answers false.
 */
#include "ui/DataExchange.h"

#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

bool CWinDataExchange::DDX_Int(QLineEdit& edit, int& value, bool save) {
    if (!save) {
        edit.setText(QString::number(value));
        return true;
    }
    bool ok = false;
    // Surrounding blanks are accepted; an empty text, "12a" or a number beyond the range of int
    // clears ok, and value is not touched.
    const int read = edit.text().trimmed().toInt(&ok);
    if (!ok) {
        OnDataExchangeError(edit, save);
        return false;
    }
    value = read;
    return true;
}

bool CWinDataExchange::DDX_Text(QLineEdit& edit, QString& value, bool save) {
    if (save)
        value = edit.text();
    else
        edit.setText(value);
    return true;
}

void CWinDataExchange::DDX_Check(QAbstractButton& box, int& value, bool save) {
    auto* checkBox = qobject_cast<QCheckBox*>(&box);
    if (save) {
        // Qt numbers the half-checked state 1 and the checked one 2.
        const bool half = checkBox != nullptr && checkBox->checkState() == Qt::PartiallyChecked;
        // The half state is tested first because isChecked is true for it too and would give 1.
        value = half ? 2 : (box.isChecked() ? 1 : 0);
        return;
    }
    const int state = value >= 0 && value <= 2 ? value : 0;
    // A button that is no QCheckBox cannot show state 2; it falls through and is unchecked.
    if (checkBox != nullptr && state == 2) {
        checkBox->setTristate(true);
        checkBox->setCheckState(Qt::PartiallyChecked);
        return;
    }
    box.setChecked(state == 1);
}

void CWinDataExchange::DDX_Radio(std::span<QAbstractButton* const> group, int& value, bool save) {
    if (save) {
        value = -1;
        // The loop does not stop at a hit: if buttons 0 and 2 were both checked, value would end
        // as 2.
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked())
                value = static_cast<int>(i);
        }
        return;
    }
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i]->setChecked(static_cast<int>(i) == value);
}

unsigned CWinDataExchange::ControlId(const QWidget& control) { return control.objectName().toUInt(); }

void CWinDataExchange::OnDataExchangeError(QWidget& control, bool) {
    platform::CMessageBox::Show(QStringLiteral("DDX error during exchange with control: %1").arg(ControlId(control)),
                                QStringLiteral("DovizezEredo1"), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    control.setFocus();
}
