/*
 * Carries a dialog's size from one showing to the next in m_held and, with a key, through the
 * settings. LoadSize has to run before DlgResize_InitEx, which applies what was read.
 */
#include "dialogs/DialogResize.h"

#include <QDialog>
#include <QRegularExpression>
#include <QSettings>

namespace {

QString SizeKey(const char* key, int dialogId, const char* axis) {
    return QStringLiteral("%1/dialog_%2_%3").arg(QLatin1String(key)).arg(dialogId).arg(QLatin1String(axis));
}

// A stored half: a whole number of pixels, as the settings hold numbers.
bool ReadHalf(const QSettings& settings, const QString& key, int& half) {
    // Digits can still overflow: "99999999999" passes the pattern, but toInt fails and the half
    // stays untouched.
    const QVariant value = settings.value(key);
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]+$"));
    if (!value.isValid() || !kDigits.match(value.toString()).hasMatch())
        return false;
    bool ok = false;
    const int read = value.toString().toInt(&ok);
    if (ok)
        half = read;
    return ok;
}

const QString kOrganisation = QStringLiteral("notavera");

} // namespace

void CDialogResizeEx::DlgResize_InitEx() {
    m_dialog.setMinimumSize(m_dialog.size());
    m_dialog.setSizeGripEnabled(true);
    // With only a stored width of 640 the first run holds 640 by 0, so no resize happens.
    if (m_held.width() != 0 && m_held.height() != 0)
        m_dialog.resize(m_held);
}

void CDialogResizeEx::LoadSize(const char* key) {
    // Only the pointer is kept, so the key's characters must outlive this object.
    m_key = key;
    const QSettings settings(kOrganisation);
    int width = m_held.width();
    int height = m_held.height();
    ReadHalf(settings, SizeKey(key, m_dialogId, "cx"), width);
    ReadHalf(settings, SizeKey(key, m_dialogId, "cy"), height);
    m_held = QSize(width, height);
}

void CDialogResizeEx::SaveSize(const char* key) const {
    QSettings settings(kOrganisation);
    settings.setValue(SizeKey(key, m_dialogId, "cx"), m_held.width());
    settings.setValue(SizeKey(key, m_dialogId, "cy"), m_held.height());
}

void CDialogResizeEx::OnDestroy() {
    // Even without a key the held size serves the next initialisation.
    m_held = m_dialog.size();
    if (m_key != nullptr)
        SaveSize(m_key);
}
