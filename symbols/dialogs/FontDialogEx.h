#pragma once

#include "model/ScoreFont.h"

#include <QDialog>

#include <cstdint>

class CFontNameCtrl;
class QCheckBox;
class QDialogButtonBox;
class QFontDialog;
class QLabel;
class QLineEdit;

// The one font chooser of the program: the font dialog with a row for what it
// does not know of a score font (squash factor, dot scale, vertical text and
// its x offset) and a colour button. It edits one score font, the target, in
// place, and only on OK; the chosen colour is the caller's to keep.
//
// The added edits take only numbers, the squash factor from 0.1 to 10 and the
// dot scale from 0.1 to 5; OK is refused until they hold such numbers.
class CFontDialogEx : public QDialog {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    // Opens on the target's unsquashed size; the target's realised font is
    // released.
    explicit CFontDialogEx(CScoreFont& target, QWidget* parent = nullptr);
    ~CFontDialogEx() override;

    // Runs the dialog; kIdOk after the target took the choice, else kIdCancel.
    int DoModal(QWidget* parent);

    // The description the font chooser opened on.
    const LogFont& InitialLogFont() const { return m_logFont; }
    // The colour chosen (COLORREF); the target's colour until the user picks one.
    std::uint32_t ChosenColor() const { return m_colour; }

    QFontDialog* FontChooser() const { return m_chooser; }
    QLineEdit* SquashEdit() const { return m_squashEdit; }
    QLineEdit* DotScaleEdit() const { return m_dotScaleEdit; }
    QCheckBox* VerticalCheck() const { return m_verticalCheck; }
    QLineEdit* VerticalOffsetEdit() const { return m_offsetEdit; }
    QLabel* SquashLabel() const { return m_squashLabel; }
    QLabel* DotScaleLabel() const { return m_dotScaleLabel; }
    bool CanAccept() const;

    void accept() override;

private:
    static constexpr int kSquashLabelRow = 1046;
    static constexpr int kColourRow = 1038;
    static constexpr int kDotScaleLabelRow = 1411;
    static constexpr int kVerticalRow = 1412;

    void BuildExtraRow();
    void UpdateOkButton();
    void ChooseColour();
    // Reads the added controls into the working font.
    void ReadExtraRow();
    void Commit();

    LogFont m_logFont;
    CScoreFont m_working{1.0f};
    CScoreFont* m_target;
    std::uint32_t m_colour;
    QFontDialog* m_chooser = nullptr;
    QLabel* m_squashLabel = nullptr;
    QLineEdit* m_squashEdit = nullptr;
    QLabel* m_dotScaleLabel = nullptr;
    QLineEdit* m_dotScaleEdit = nullptr;
    QCheckBox* m_verticalCheck = nullptr;
    QLineEdit* m_offsetEdit = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

// Opens the font dialog on the sample's font over the active window; on OK the
// sample shows the chosen font in the chosen colour (sample 1 the digits, 0 the
// face name). True on OK.
bool ChooseSampleFont(CFontNameCtrl& sample, int showSample);
