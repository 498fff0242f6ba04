#pragma once

#include "model/ScoreFont.h"

#include <QDialog>
#include <QString>

#include <cstdint>

class CLabelCtrl;
class CSymbolScene;
class QLineEdit;
class QPushButton;

// The text dialog of a free label ("Input Text"): its text, its font and a
// button that makes the chosen font the one new labels start with. Text, font
// and colour are worked on apart from the label, which takes them only through
// Apply after OK; Cancel leaves the label as it was. Controls carry their ids
// as object names.
class CInputTextDlg : public QDialog {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdFont = 2310;
    static constexpr int kIdDefaultFont = 2311;
    static constexpr int kIdText = 2312;

    // The default button makes the font and colour the ones the scene's new
    // labels start with.
    CInputTextDlg(CLabelCtrl& label, const CSymbolScene& scene, QWidget* parent = nullptr);

    // Runs the dialog: kIdOk or kIdCancel; the edit is read either way.
    int DoModal(QWidget* parent);
    // Gives the label the working text and, when a font was chosen, the working
    // font and colour, then sizes the label to its text again from where it
    // stands; 1 when the label changed, 0 when nothing did.
    int Apply();

    const QString& WorkingText() const { return m_text; }
    const CScoreFont& WorkingFont() const { return m_font; }
    std::uint32_t WorkingColour() const { return m_colour; }
    bool FontChanged() const { return m_fontChanged; }
    QLineEdit* TextEdit() const { return m_edit; }
    QPushButton* FontButton() const { return m_fontButton; }
    QPushButton* DefaultFontButton() const { return m_defaultButton; }

    void done(int result) override;

private:
    static constexpr int kCaptionRow = 590;
    static constexpr int kFontRow = 591;
    static constexpr int kDefaultFontRow = 592;

    void ChooseFont();

    CLabelCtrl* m_label;
    const CSymbolScene& m_scene;
    QString m_text;
    CScoreFont m_font{1.0f};
    std::uint32_t m_colour;
    bool m_fontChanged = false;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_fontButton = nullptr;
    QPushButton* m_defaultButton = nullptr;
};
