// The desktop's save dialog as the exports meet it: a name typed without an
// extension takes the filter's, and replacing an existing file is asked first.
#include "platform/gui/FileChooser.h"

#include "tests/support/ScratchFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FirstFilterSuffix, IsTheExtensionOfTheFirstPattern) {
    EXPECT_EQ(FirstFilterSuffix(QStringLiteral("Text Files (*.txt);;All Files (*.*)")), QStringLiteral("txt"));
    EXPECT_EQ(FirstFilterSuffix(QStringLiteral("MIDI (*.mid *.midi)")), QStringLiteral("mid"));
    EXPECT_EQ(FirstFilterSuffix(QStringLiteral("All Files (*.*)")), QString());
}

// Types the name into the save dialog and accepts it; the question that follows
// is recorded and answered.
class CSaveDialogScript {
public:
    CSaveDialogScript(QString name, QMessageBox::StandardButton answer)
        : m_name(std::move(name)), m_answer(answer) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(10);
    }
    const QString& Question() const { return m_question; }

private:
    void Step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            m_question = box->text();
            box->button(m_answer)->click();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr)
            return;
        // Once the name was refused the dialog is left as the user would.
        if (!m_question.isEmpty()) {
            dialog->reject();
            return;
        }
        if (m_typed)
            return;
        m_typed = true;
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(m_name);
        // Queued: the question it may ask runs a loop of its own, which this
        // timer's own call would hold up.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }

    QString m_name;
    QMessageBox::StandardButton m_answer;
    QString m_question;
    bool m_typed = false;
    QTimer m_timer;
};

TEST(QtFileChooser, ReplacingTheFileANameComesToIsAskedFirst) {
    const QString folder = QString::fromStdString(nvtest::CScratchFolder::ForRunningTest("", "").string());
    std::filesystem::create_directories(folder.toStdString());
    const QString existing = QDir(folder).filePath(QStringLiteral("notes.txt"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString filter = QStringLiteral("Text Files (*.txt);;All Files (*.*)");
    struct Case {
        QMessageBox::StandardButton answer;
        QString chosen;
    };
    const Case cases[] = {{QMessageBox::Yes, existing}, {QMessageBox::No, QString()}};
    for (const Case& c : cases) {
        CSaveDialogScript script(QStringLiteral("notes"), c.answer);
        CQtFileChooser chooser;
        EXPECT_EQ(chooser.ChooseSaveFile(nullptr, folder, QString(), filter), c.chosen) << c.answer;
        EXPECT_TRUE(script.Question().contains(QStringLiteral("notes.txt"))) << script.Question().toStdString();
    }
    CSaveDialogScript fresh(QStringLiteral("fresh"), QMessageBox::No);
    EXPECT_EQ(CQtFileChooser().ChooseSaveFile(nullptr, folder, QString(), filter),
              QDir(folder).filePath(QStringLiteral("fresh.txt")));
    EXPECT_TRUE(fresh.Question().isEmpty()) << "a new file is not asked about";
}

} // namespace
