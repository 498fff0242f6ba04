#pragma once

#include "dialogs/DialogImpl.h"

#include <QString>

#include <cstdint>
#include <functional>

class CAppSettings;
class QAbstractButton;
class QComboBox;
class QLineEdit;

// The common settings: the interface language, the project folder, the measure
// limit and two switches. A language chosen shows at once everywhere (through
// the caller's showLanguage) and Cancel shows the language of before again; OK
// stores the choices in the settings and writes the settings file. The styles
// folder's field and its Browse change only the dialog: OK does not take it,
// since the program always reads its styles from the folder below the program
// folder.
// A project folder that is no existing folder, or a measure limit outside
// kMinMeasureLimit..kMaxMeasureLimit, is refused at OK with the data-exchange
// box, its field focused and nothing stored.
class CIniSettingDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 328;
    static constexpr int kLanguageCombo = 2575;
    static constexpr int kProjectEdit = 2537;
    static constexpr int kProjectBrowse = 2539;
    static constexpr int kStylesEdit = 2264;
    static constexpr int kStylesBrowse = 2538;
    static constexpr int kMeasureLimitEdit = 2265;
    static constexpr int kSmartKeyCheck = 2254;
    static constexpr int kNewVersionCheck = 2255;
    // The settings reader raises a lower limit; the bar grid holds no more.
    static constexpr int kMinMeasureLimit = 300;
    static constexpr int kMaxMeasureLimit = 5000;
    // What OK stores as the undo depth.
    static constexpr std::int32_t kStoredUndoDepth = 18;

    // The folder chosen from the start folder; empty when the user cancelled.
    using ChooseFolder = std::function<QString(QWidget* parent, const QString& start)>;
    // Shows the interface in the language without storing it.
    using ShowLanguage = std::function<void(std::int32_t language)>;

    CIniSettingDlg(CAppSettings& settings, ChooseFolder chooseFolder, ShowLanguage showLanguage,
                   QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 581;
    static constexpr int kLanguageLabel = 2576;
    static constexpr int kProjectLabel = 2626;
    static constexpr int kStylesLabel = 2627;
    static constexpr int kMeasureLimitLabel = 2628;
    static const ControlText kControlTexts[];

    void OnLanguageChosen(int item);
    // The folder chooser, starting at the field's folder; the folder chosen
    // goes into the field.
    void OnBrowse(QLineEdit& field);
    // The folder and the limit as typed, checked; false after the box.
    bool ReadFields();

    CAppSettings& m_settings;
    ChooseFolder m_chooseFolder;
    ShowLanguage m_showLanguage;
    // The language shown when the dialog opened, shown again on Cancel.
    std::int32_t m_shownBefore = 0;

    QString m_projectDir;
    std::int32_t m_smartKey = 0;
    std::int32_t m_showNewVersion = 0;
    std::int32_t m_language = 0;
    std::int32_t m_measureLimit = 0;

    QComboBox* m_languages;
    QLineEdit* m_project;
    QLineEdit* m_styles;
    QLineEdit* m_measureLimitEdit;
    QAbstractButton* m_smartKeyBox;
    QAbstractButton* m_newVersionBox;
};
