#include "app/Application.h"

#include "app/AppMainWindow.h"
#include "platform/AppPaths.h"
#include "platform/MessageBox.h"
#include "platform/gui/QtMessageBoxPresenter.h"

#include <QApplication>

QString ApplicationTitle() { return QStringLiteral("Notavera V12.0"); }

int RunApplication(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("notavera"));
    QApplication::setApplicationName(QStringLiteral("Notavera"));

    CAppMainWindow window;
    platform::CQtMessageBoxPresenter presenter(&window);
    platform::CMessageBox::Install(&presenter);
    if (!platform::CreateProgramFolders())
        platform::CMessageBox::Show(
            QStringLiteral("Cannot create the program folder %1")
                .arg(QString::fromStdString(platform::ProgramFolder().string())),
            QStringLiteral("错误"), platform::MsgButtons::Ok, platform::MsgIcon::Error);

    window.showMaximized();
    const int result = QApplication::exec();
    platform::CMessageBox::Install(nullptr);
    return result;
}
