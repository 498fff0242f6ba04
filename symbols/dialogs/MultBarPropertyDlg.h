#pragma once

#include "ui/DataExchange.h"

#include <QDialog>

#include <array>

class CMultBarCtrl;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// The staff bracket's dialog ("谱表符号"): the bracket kind, whether the bar
// line and the lead line are drawn, the spacing to the bar line and the lead
// line's length. The values are worked on apart from the bracket, which takes
// them on OK; an edit that holds no whole number is refused with the
// data-exchange box and the dialog stays open. Controls carry their ids as
// object names.
class CMultBarPropertyDlg : public QDialog, public CWinDataExchange {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr std::array<int, 5> kIdKinds{3186, 3187, 3188, 3189, 3190};
    static constexpr int kIdWithBarLine = 3184;
    static constexpr int kIdWithLeadLine = 3185;
    static constexpr int kIdSpacing = 3178;
    static constexpr int kIdLeadLength = 3177;
    static constexpr int kIdSpacingLabel = 3179;
    static constexpr int kIdLeadLengthLabel = 3180;

    explicit CMultBarPropertyDlg(CMultBarCtrl& bracket, QWidget* parent = nullptr);

    // Runs the dialog: kIdOk after the bracket took the values, else kIdCancel.
    int DoModal(QWidget* parent);

    QRadioButton* KindButton(int kind) const { return m_kinds.at(static_cast<std::size_t>(kind)); }
    QCheckBox* WithBarLineBox() const { return m_withBarLine; }
    QCheckBox* WithLeadLineBox() const { return m_withLeadLine; }
    QLineEdit* SpacingEdit() const { return m_spacing; }
    QLineEdit* LeadLengthEdit() const { return m_leadLength; }

    void accept() override;

private:
    static constexpr int kCaptionRow = 1479;
    // The kinds' buttons in kind order.
    static constexpr std::array<int, 5> kKindRows{1480, 1481, 1482, 1483, 1484};
    static constexpr int kWithBarLineRow = 1485;
    static constexpr int kWithLeadLineRow = 1486;
    static constexpr int kSpacingRow = 1487;
    static constexpr int kLeadLengthRow = 1488;

    struct State {
        int kind = 0;
        int withBarLine = 1;
        int withLeadLine = 0;
        int spacing = 7;
        int leadLength = 0;
    };
    // The controls to or from the state; reading stops at an edit that holds
    // no whole number.
    bool Exchange(bool save);
    // Read the controls, then enable them by the kind and the lead-line box.
    void OnChoice();
    void ApplyEnabling();

    CMultBarCtrl* m_bracket;
    State m_state;
    std::array<QRadioButton*, 5> m_kinds{};
    QCheckBox* m_withBarLine = nullptr;
    QCheckBox* m_withLeadLine = nullptr;
    QLineEdit* m_spacing = nullptr;
    QLineEdit* m_leadLength = nullptr;
};
