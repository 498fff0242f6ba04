#pragma once

#include "model/ScoreFont.h"
#include "ui/DataExchange.h"

#include <QDialog>
#include <QString>

#include <array>

class CBarLineCtrls;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The ending mark's dialog ("Set Ending"): its text, composed by the boxes "1"
// to "8" or typed, its font, and which hooks it draws. The dialog opens with
// the boxes the text names checked; the next click of a box composes the text
// again. Text, font and style are worked on apart from the mark, which takes
// them on OK. Controls carry their ids as object names.
class CBarEndSkipDlg : public QDialog, public CWinDataExchange {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr std::array<int, 8> kIdBoxes{2254, 2256, 2257, 2258, 2259, 2260, 2261, 2262};
    static constexpr int kIdFont = 2324;
    static constexpr int kIdText = 2325;
    static constexpr int kIdTypeLabel = 2590;
    static constexpr int kIdTextLabel = 2591;
    static constexpr int kIdStyleLabel = 2592;
    static constexpr int kIdStyle = 3174;

    explicit CBarEndSkipDlg(CBarLineCtrls& mark, QWidget* parent = nullptr);

    // Runs the dialog: kIdOk after the mark took the values, else kIdCancel.
    int DoModal(QWidget* parent);

    // "%d." for every checked box, in order.
    static QString ComposeText(const std::array<int, 8>& checks);
    // The boxes a text names: each piece between full stops that is a number
    // from 1 to 8.
    static std::array<int, 8> ChecksOfText(const QString& text);

    QCheckBox* Box(int number) const { return m_boxes.at(static_cast<std::size_t>(number - 1)); }
    QLineEdit* TextEdit() const { return m_textEdit; }
    QComboBox* StyleList() const { return m_styleList; }
    QPushButton* FontButton() const { return m_fontButton; }
    const CScoreFont& WorkingFont() const { return m_font; }

    void accept() override;

private:
    static constexpr int kCaptionRow = 445;
    static constexpr int kTypeRow = 446;
    static constexpr int kTextRow = 447;
    static constexpr int kFontRow = 448;
    static constexpr int kStyleRow = 1418;
    // The border styles in their order: both hooks, no right hook, no left hook.
    static constexpr int kBorderStyleRows[] = {1419, 1420, 1421};

    void ComposeFromBoxes();
    void ChooseFont();

    CBarLineCtrls* m_mark;
    std::array<int, 8> m_checks{};
    QString m_text;
    CScoreFont m_font{1.0f};
    std::array<QCheckBox*, 8> m_boxes{};
    QLineEdit* m_textEdit = nullptr;
    QComboBox* m_styleList = nullptr;
    QPushButton* m_fontButton = nullptr;
};
