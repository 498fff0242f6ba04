/*
 * Runs the common settings dialog on a working copy held in members: OnInitDialog copies the user
 * settings into them and out to the controls, and accept writes them back once ReadFields has
 * passed what was typed. The language is the exception, since it changes on screen as soon as it
 * is picked but is stored at OK, so reject has to switch it back. Both folder buttons share
 * OnBrowse, which touches nothing but the edit it is given.
 */
#include "dialogs/IniSettingDlg.h"

#include "dialogs/DialogButtons.h"
#include "shell/AppSettings.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

const CDialogImpl::ControlText CIniSettingDlg::kControlTexts[] = {
    {kLanguageLabel, 582},
    {kStylesLabel, 583},
    {kProjectLabel, 584},
    {kMeasureLimitLabel, 585},
    {kStylesBrowse, 586},
    {kProjectBrowse, 587},
    {kSmartKeyCheck, 588},
    {kNewVersionCheck, 589},
};

namespace {

// The language items' rows, in the order of the language ids.
constexpr std::array<int, 3> kLanguageItemRows = {1796, 1797, 1347};

// Item 1 gives kTraditionalChinese and item 2 kEnglish; item 0 and any other number fall to
// kSimplifiedChinese.
std::int32_t LanguageOfItem(int item) {
    return item == 1 ? CLangTexts::kTraditionalChinese : item == 2 ? CLangTexts::kEnglish : CLangTexts::kSimplifiedChinese;
}

} // namespace

CIniSettingDlg::CIniSettingDlg(CAppSettings& settings, ChooseFolder chooseFolder, ShowLanguage showLanguage,
                               QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_settings(settings), m_chooseFolder(std::move(chooseFolder)),
      m_showLanguage(std::move(showLanguage)), m_languages(Named(new QComboBox(this), kLanguageCombo)),
      m_project(Named(new QLineEdit(this), kProjectEdit)), m_styles(Named(new QLineEdit(this), kStylesEdit)),
      m_measureLimitEdit(Named(new QLineEdit(this), kMeasureLimitEdit)),
      m_smartKeyBox(Named(new QCheckBox(this), kSmartKeyCheck)),
      m_newVersionBox(Named(new QCheckBox(this), kNewVersionCheck)) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Appends one row to the grid. The buddy link lets a mnemonic in the label's text move the
    // focus to the field.
    const auto addRow = [this, grid](int labelId, QWidget* field, QWidget* button) {
        const int row = grid->rowCount();
        auto* label = Named(new QLabel(this), labelId);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (button != nullptr)
            grid->addWidget(button, row, 2);
    };
    addRow(kLanguageLabel, m_languages, nullptr);
    auto* projectBrowse = Named(new QPushButton(this), kProjectBrowse);
    addRow(kProjectLabel, m_project, projectBrowse);
    auto* stylesBrowse = Named(new QPushButton(this), kStylesBrowse);
    addRow(kStylesLabel, m_styles, stylesBrowse);
    addRow(kMeasureLimitLabel, m_measureLimitEdit, nullptr);
    layout->addLayout(grid);
    layout->addWidget(m_smartKeyBox);
    layout->addWidget(m_newVersionBox);
    AddOkCancel(*this, *layout);

    // The items go in by the order LanguageOfItem decodes, so the row table and that function have
    // to change together.
    for (const int row : kLanguageItemRows)
        m_languages->addItem(g_LangTexts().Row(row));
    // QComboBox::activated comes from the user alone, so setCurrentIndex in OnInitDialog neither
    // switches the language nor overwrites m_language.
    connect(m_languages, &QComboBox::activated, this, [this](int item) { OnLanguageChosen(item); });
    connect(projectBrowse, &QPushButton::clicked, this, [this] { OnBrowse(*m_project); });
    connect(stylesBrowse, &QPushButton::clicked, this, [this] { OnBrowse(*m_styles); });
}

void CIniSettingDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

void CIniSettingDlg::OnInitDialog() {
    const UserSettings& user = m_settings.User();
    m_shownBefore = g_LangTexts().GetLanguage();
    m_projectDir = user.projectDir;
    m_smartKey = user.smartKey;
    m_showNewVersion = user.showNewVersion;
    m_language = user.language;
    m_measureLimit = user.measureLimit;
    // A stored language that is none of the items (the system's choice) shows
    // as the language on screen.
    const bool listed = m_language >= 0 && m_language < static_cast<int>(kLanguageItemRows.size());
    // The minimum holds the choice to the last item: with three items, a shown language of 7 would
    // select item 2. Only the combo box is set, so m_language keeps an unlisted stored value and
    // OK writes it back unless the user picks an item.
    m_languages->setCurrentIndex(listed ? m_language : std::min<int>(m_shownBefore, kLanguageItemRows.size() - 1));
    QString styles = m_settings.StylesFolder();
    DDX_Text(*m_styles, styles, false);
    DDX_Text(*m_project, m_projectDir, false);
    DDX_Int(*m_measureLimitEdit, m_measureLimit, false);
    DDX_Check(*m_smartKeyBox, m_smartKey, false);
    DDX_Check(*m_newVersionBox, m_showNewVersion, false);
}

// The callback runs first, because LoadTexts has to find the new language in place when it
// captions this dialog again.
void CIniSettingDlg::OnLanguageChosen(int item) {
    m_language = LanguageOfItem(item);
    m_showLanguage(m_language);
    LoadTexts();
}

void CIniSettingDlg::OnBrowse(QLineEdit& field) {
    const QString folder = m_chooseFolder(this, field.text());
    if (!folder.isEmpty())
        field.setText(QDir::toNativeSeparators(folder));
}

// Both typed values are checked in locals before any member is assigned, so a refusal leaves the
// working copy as it was.
bool CIniSettingDlg::ReadFields() {
    QString project;
    DDX_Text(*m_project, project, true);
    // The empty text needs its own test, since a QDir made from an empty path means the working
    // directory, which exists.
    if (project.isEmpty() || !QDir(project).exists()) {
        OnDataExchangeError(*m_project, true);
        return false;
    }
    int limit = m_measureLimit;
    if (!DDX_Int(*m_measureLimitEdit, limit, true))
        return false;
    // Both ends are allowed: 300 and 5000 pass, 299 and 5001 are refused.
    if (limit < kMinMeasureLimit || limit > kMaxMeasureLimit) {
        OnDataExchangeError(*m_measureLimitEdit, true);
        return false;
    }
    m_projectDir = project;
    m_measureLimit = limit;
    DDX_Check(*m_smartKeyBox, m_smartKey, true);
    DDX_Check(*m_newVersionBox, m_showNewVersion, true);
    return true;
}

void CIniSettingDlg::accept() {
    if (!ReadFields())
        return;
    // The reference is to the live settings, so the fields must be set before SaveSettings writes
    // them out. The language needs no switch here, as OnLanguageChosen has already shown it.
    UserSettings& user = m_settings.User();
    user.projectDir = m_projectDir;
    user.smartKey = m_smartKey;
    user.showNewVersion = m_showNewVersion;
    user.language = m_language;
    user.undoDepth = kStoredUndoDepth;
    user.measureLimit = m_measureLimit;
    m_settings.SaveSettings();
    CDialogImpl::accept();
}

void CIniSettingDlg::reject() {
    // Compares with the language on screen, not with m_language, so a user who picked another
    // language and came back causes no further switch.
    if (g_LangTexts().GetLanguage() != m_shownBefore)
        m_showLanguage(m_shownBefore);
    CDialogImpl::reject();
}
