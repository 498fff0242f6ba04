/*
 * Builds a child pane holding one push button at a fixed position, connected to nothing.
 */
#include "dialogs/TracksNavigatorDlg.h"

#include <QPushButton>

CTracksNavigatorDlg::CTracksNavigatorDlg(QWidget* parent) : CDialogImpl({.id = kDialogId, .child = true}, parent) {
    auto* button = Named(new QPushButton(QStringLiteral("Button1"), this), kButtonId);
    button->move(8, 8);
}
