#pragma once

#include "dialogs/DialogImpl.h"

#include <QString>

#include <cstdint>
#include <functional>

class QLineEdit;

// The developer's window onto the web settings file: it reads the version the
// server publishes, writes a test version into the program's own copy of the
// file, and opens the folder that holds it. Its texts are its own, in every
// language. OK and Cancel close it (1 and 2) and store nothing.
class CWebVersionDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 478;
    static constexpr int kWebVersionId = 3616;
    static constexpr int kCurrentVersionId = 3617;
    static constexpr int kTestVersionId = 3622;
    static constexpr int kReadId = 3621;
    static constexpr int kWriteId = 3620;
    static constexpr int kOpenFolderId = 1001;

    // What the window has done: the developer's version check (its end hands
    // over the version read), the writing of the test version and the opening
    // of the web files folder.
    struct Actions {
        std::function<void(std::function<void(std::int32_t)> done)> checkWebVersion;
        std::function<bool(std::int32_t version)> writeWebVersion;
        std::function<void()> openFolder;
    };

    CWebVersionDlg(std::int32_t softwareVersion, Actions actions, QWidget* parent = nullptr);

    int TestVersion() const { return m_testVersion; }

protected:
    void OnInitDialog() override;

private:
    void LoadEdits();
    void OnRead();
    void OnWrite();

    const std::int32_t m_softwareVersion;
    Actions m_actions;
    QString m_webVersion;
    QString m_currentVersion;
    int m_testVersion;
    QLineEdit* m_webEdit;
    QLineEdit* m_currentEdit;
    QLineEdit* m_testEdit;
};
