#pragma once

#include <QDialog>

class CFontNameCtrl;
class CMeterCtrl;
class QComboBox;
class QPushButton;

// The time signature's dialog ("拍号符号"): its numbers from two lists and its
// font, shown by its face name in a sample. Numbers and font are worked on
// apart from the time signature, which takes them only on OK. A number the
// lists do not hold stays as it is until its list is changed. Controls carry
// their ids as object names.
class CMeterCtrlPropertyDlg : public QDialog {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdFont = 3121;
    static constexpr int kIdNumerator = 3122;
    static constexpr int kIdDenominator = 3123;
    static constexpr int kIdSample = 3124;

    explicit CMeterCtrlPropertyDlg(CMeterCtrl& meter, QWidget* parent = nullptr);

    // Runs the dialog: kIdOk after the time signature took the values, else
    // kIdCancel.
    int DoModal(QWidget* parent);

    int WorkingNumerator() const { return m_numerator; }
    int WorkingDenominator() const { return m_denominator; }
    QComboBox* NumeratorList() const { return m_numeratorList; }
    QComboBox* DenominatorList() const { return m_denominatorList; }
    CFontNameCtrl* FontSample() const { return m_sample; }
    QPushButton* FontButton() const { return m_fontButton; }

    void accept() override;

private:
    static constexpr int kCaptionRow = 1410;
    static constexpr int kFontRow = 591;

    CMeterCtrl* m_meter;
    int m_numerator;
    int m_denominator;
    QComboBox* m_numeratorList = nullptr;
    QComboBox* m_denominatorList = nullptr;
    CFontNameCtrl* m_sample = nullptr;
    QPushButton* m_fontButton = nullptr;
};
