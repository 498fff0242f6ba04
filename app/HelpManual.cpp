/*
 * Picks the manual's file for a language, puts a copy in the program folder if there is none, and
 * shows it. The desktop's opener is tried first. If the copy could not be written or the opener
 * fails, one viewer window per parent shows the page instead.
 */
#include "app/HelpManual.h"

#include "platform/SafeSave.h"
#include "texts/LangTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include <utility>

namespace {

const QString kShippedFolder = QStringLiteral(":/notavera/manual");
constexpr QSize kViewerSize(720, 600);
const QString kViewerName = QStringLiteral("HelpManualViewer");

} // namespace

CHelpManual::CHelpManual(QString folder, Opener opener) : m_folder(std::move(folder)), m_opener(std::move(opener)) {}

QString CHelpManual::FileName(std::int32_t language) {
    switch (language) {
    case CLangTexts::kTraditionalChinese:
        return QStringLiteral("manual-zh_TW.html");
    case CLangTexts::kSimplifiedChinese:
    // The Japanese code page keeps the simplified Chinese texts.
    case CLangTexts::kJapaneseCodePage:
        return QStringLiteral("manual-zh_CN.html");
    default:
        return QStringLiteral("manual-en.html");
    }
}

void CHelpManual::Show(std::int32_t language, QWidget& parent) {
    const QString name = FileName(language);
    QDir().mkpath(m_folder);
    // An empty result counts as success. Otherwise the opener is not called at all, and the viewer
    // reads the built-in page.
    const bool written = platform::InstallMissingResources(kShippedFolder, {name}, m_folder).isEmpty();
    const QString path = QDir(m_folder).filePath(name);
    if (written && m_opener(path))
        return;
    ShowInViewer(written ? path : QDir(kShippedFolder).filePath(name), parent);
}

QTextBrowser* CHelpManual::Viewer(const QWidget& parent) {
    return parent.findChild<QTextBrowser*>(kViewerName, Qt::FindDirectChildrenOnly);
}

void CHelpManual::ShowInViewer(const QString& source, QWidget& parent) {
    QTextBrowser* viewer = Viewer(parent);
    if (viewer == nullptr) {
        viewer = new QTextBrowser(&parent);
        viewer->setObjectName(kViewerName);
        viewer->setWindowFlag(Qt::Window);
        // Closing destroys the viewer, so Viewer finds none afterwards and the next call makes a
        // new one.
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setOpenExternalLinks(true);
        viewer->resize(kViewerSize);
    }
    // QUrl needs the qrc scheme for built-in files: ":/notavera/manual/manual-en.html" becomes
    // "qrc:/notavera/manual/manual-en.html".
    const QUrl url = source.startsWith(u':') ? QUrl(QStringLiteral("qrc") + source) : QUrl::fromLocalFile(source);
    viewer->setSource(url);
    // Read after setSource, since the title comes from the loaded page.
    viewer->setWindowTitle(viewer->documentTitle());
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}
