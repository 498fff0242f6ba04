/*
 * Lays out a dialog of three edits and five buttons that shows version numbers, and leaves the
 * outside work to the callbacks in m_actions. The members hold the values and the edits show them:
 * LoadEdits copies members into edits, and OnWrite copies them back before it hands on the test
 * version. OnInitDialog sets the starting values; a version read arrives later, through the
 * callback that OnRead passes along.
 */
#include "dialogs/WebVersionDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CWebVersionDlg::CWebVersionDlg(std::int32_t softwareVersion, Actions actions, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_softwareVersion(softwareVersion), m_actions(std::move(actions)),
      m_testVersion(softwareVersion) {
    setWindowTitle(QStringLiteral("网络版本提示"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    m_webEdit = Named(new QLineEdit(this), kWebVersionId);
    m_currentEdit = Named(new QLineEdit(this), kCurrentVersionId);
    m_testEdit = Named(new QLineEdit(this), kTestVersionId);
    fields->addRow(QStringLiteral("网络版本"), m_webEdit);
    fields->addRow(QStringLiteral("当前版本"), m_currentEdit);
    fields->addRow(QStringLiteral("测试版本"), m_testEdit);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    const std::pair<int, const char*> kButtons[] = {{kReadId, "读网络版本"},   {kWriteId, "写网络版本"},
                                                    {kOpenFolderId, "打开文件夹"}, {1, "确定"},
                                                    {2, "取消"}};
    // Named gives each button the number that Control looks up below, so the buttons must exist
    // before setDefault and the connects.
    for (const auto& [id, text] : kButtons)
        buttons->addWidget(Named(new QPushButton(QString::fromUtf8(text), this), id));
    layout->addLayout(buttons);
    Control<QPushButton>(1)->setDefault(true);
    connect(Control<QPushButton>(kReadId), &QPushButton::clicked, this, [this] { OnRead(); });
    connect(Control<QPushButton>(kWriteId), &QPushButton::clicked, this, [this] { OnWrite(); });
    connect(Control<QPushButton>(kOpenFolderId), &QPushButton::clicked, this, [this] { m_actions.openFolder(); });
    connect(Control<QPushButton>(1), &QPushButton::clicked, this, &QDialog::accept);
    connect(Control<QPushButton>(2), &QPushButton::clicked, this, &QDialog::reject);
}

void CWebVersionDlg::OnInitDialog() {
    m_webVersion.clear();
    m_currentVersion = QString::number(m_softwareVersion);
    m_testVersion = m_softwareVersion;
    LoadEdits();
}

void CWebVersionDlg::LoadEdits() {
    DDX_Text(*m_webEdit, m_webVersion, false);
    DDX_Text(*m_currentEdit, m_currentVersion, false);
    DDX_Int(*m_testEdit, m_testVersion, false);
}

void CWebVersionDlg::OnRead() {
    // The answer may come after the window has gone.
    m_actions.checkWebVersion([window = QPointer<CWebVersionDlg>(this)](std::int32_t version) {
        if (window == nullptr)
            return;
        window->m_webVersion = QString::number(version);
        window->m_currentVersion = QString::number(window->m_softwareVersion);
        // Refills all three edits from the members, so a test version typed but not yet written is
        // replaced: with 120 stored and 130 typed, the edit goes back to 120.
        window->LoadEdits();
    });
}

void CWebVersionDlg::OnWrite() {
    // With true the values go from the edits into the members. The chain stops at the first
    // transfer that fails, and then nothing is written.
    if (!DDX_Text(*m_webEdit, m_webVersion, true) || !DDX_Text(*m_currentEdit, m_currentVersion, true) ||
        !DDX_Int(*m_testEdit, m_testVersion, true))
        return;
    m_actions.writeWebVersion(m_testVersion);
}
