#pragma once

#include "dialogs/DialogImpl.h"

#include <QString>

#include <array>
#include <functional>

class CDrawContext;
class CEditSelection;
class CPaletteCommandTarget;
class CSelectRangeView;
class CShellServices;
class QAbstractButton;
class QLabel;
class QLineEdit;

// The drum-score conversion (dialog 389, "鼓谱转换"), modal: the notes of the
// selected range on a numbered row print a replacement text (by default "X")
// in place of their digit, or their digit again. It stays open so that one
// range after another can be converted; each conversion that changes a note is
// one undo step and leaves the song modified. User-interface thread only.
class CDrumScoreDlg final : public CDialogImpl {
public:
    static constexpr int kDialogId = 389;
    enum : int {
        kDescription = 3201, kToDrums = 3202, kToNumbers = 3203, kDescriptionLabel = 3204, kTextLabel = 3205,
        kText = 3206, kSelectRange = 3199, kConvert = 3200
    };
    static constexpr int kCaptionRow = 1047;

    // Everything handed in outlives the dialog. The notes change through the
    // palette's commands; the range is chosen over the scroll view.
    CDrumScoreDlg(CShellServices& services, CPaletteCommandTarget& commands, CDrawContext& context,
                  CEditSelection& selection, CSelectRangeView& view, std::function<void()> updateToolButtons,
                  QWidget* parent = nullptr);
    ~CDrumScoreDlg() override;

    // "选择转换范围": the selection range dialog, modal; a cancel empties the
    // selection. The description follows.
    void OnSelectRange();
    // "开始转换".
    void OnConvert();

    QString Substitute() const { return m_substitute; }
    int ConvertMode() const { return m_convertMode; }
    QString Description() const;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static const ControlText kControlTexts[];

    void BuildControls();

    CShellServices& m_services;
    CPaletteCommandTarget& m_commands;
    CDrawContext& m_context;
    CEditSelection& m_selection;
    CSelectRangeView& m_view;
    std::function<void()> m_updateToolButtons;

    QString m_substitute = QStringLiteral("X");
    int m_convertMode = 0;
    std::array<QAbstractButton*, 2> m_modes{};
    QLineEdit* m_text = nullptr;
    QLabel* m_description = nullptr;
};
