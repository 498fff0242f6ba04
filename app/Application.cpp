#include "app/Application.h"

#include "app/AppMainWindow.h"
#include "platform/AppPaths.h"
#include "platform/MessageBox.h"
#include "platform/gui/QtMessageBoxPresenter.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"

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

    Global& global = Global::Instance();
    global.InitDefaults();
    global.LoadSettings();
    g_LangTexts().SetLanguage(global.Settings().language);

    window.showMaximized();
    const int result = QApplication::exec();
    global.SaveSettingsOnExit();
    platform::CMessageBox::Install(nullptr);
    return result;
}
