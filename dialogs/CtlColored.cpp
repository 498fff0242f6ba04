#include "dialogs/CtlColored.h"

#include "platform/gdi/ColorRef.h"
#include "shell/Global.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <initializer_list>

CCtlColored::CCtlColored(QWidget& dialog) : m_dialog(dialog) { Repaint(); }

void CCtlColored::SetTextColor(std::uint32_t colour) {
    m_textColor = colour;
    Repaint();
}

void CCtlColored::SetBkColor(std::uint32_t colour) {
    m_bkColor = colour;
    Repaint();
}

void CCtlColored::ApplyDialogColor() {
    m_flags = kDialogFlags;
    m_textColor = 0;
    SetBkColor(Global::Instance().Settings().User().dialogColor);
}

void CCtlColored::Repaint() {
    // Every role starts from the system's palette, so a kind whose bit is clear
    // keeps the system's colours.
    QPalette palette = QApplication::palette();
    const QColor text = ColorFromColorRef(m_textColor);
    const QColor back = ColorFromColorRef(m_bkColor);
    struct KindRoles {
        unsigned kinds;
        QPalette::ColorRole background;
        QPalette::ColorRole foreground;
    };
    // Qt paints edits and lists with the same roles, and scroll bars with the
    // buttons' roles: either bit of such a pair colours both.
    for (const KindRoles& roles : {KindRoles{kDialogBackground, QPalette::Window, QPalette::NoRole},
                                   KindRoles{kStatic, QPalette::NoRole, QPalette::WindowText},
                                   KindRoles{kEdit | kListBox, QPalette::Base, QPalette::Text},
                                   KindRoles{kButton | kScrollBar, QPalette::Button, QPalette::ButtonText}}) {
        if ((m_flags & roles.kinds) == 0)
            continue;
        if (roles.background != QPalette::NoRole)
            palette.setColor(roles.background, back);
        if (roles.foreground != QPalette::NoRole)
            palette.setColor(roles.foreground, text);
    }
    m_dialog.setPalette(palette);
    m_dialog.setAutoFillBackground((m_flags & kDialogBackground) != 0);
}
