#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QTextBrowser;
class QWidget;

// The program's manual. It is built into the program, written into the
// program folder when it is missing there, and handed to the desktop's opener
// in the interface's language; where the desktop opens nothing, a viewer
// window of the program's own shows it.
class CHelpManual {
public:
    // Starts the desktop's program for a file; whether it was started.
    using Opener = std::function<bool(const QString& path)>;

    CHelpManual(QString folder, Opener opener);

    // The manual's file name for a language of the text table.
    static QString FileName(std::int32_t language);
    // Shows the manual in the language; the viewer, when there is one, is a
    // window of the parent's.
    void Show(std::int32_t language, QWidget& parent);
    // The parent's viewer window; null until the desktop failed to open the manual.
    static QTextBrowser* Viewer(const QWidget& parent);

private:
    static void ShowInViewer(const QString& source, QWidget& parent);

    QString m_folder;
    Opener m_opener;
};
