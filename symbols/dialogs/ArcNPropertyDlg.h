#pragma once

#include "ui/DataExchange.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class CArcNCtrl;
class CFontNameCtrl;
class CSymbolScene;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The tuplet mark's dialog: line width, number text, font, colour, arc or
// bracket, and for a bracket its right-end offset and orientation; a button
// makes the font the one new tuplet marks start with. The values are worked on
// apart from the mark, which takes them all on OK; an edit that holds no whole
// number refuses OK with the data-exchange message and the dialog stays open.
// Controls carry their ids as object names.
class CArcNPropertyDlg : public QDialog, public CWinDataExchange {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdOpenUpward = 2254;
    static constexpr int kIdLineWidth = 2354;
    static constexpr int kIdRightEndOffset = 2355;
    static constexpr int kIdColourSwatch = 2357;
    static constexpr int kIdColour = 2358;
    static constexpr int kIdText = 2359;
    static constexpr int kIdFontSample = 2360;
    static constexpr int kIdFont = 2361;
    static constexpr int kIdDefaultFont = 2362;
    static constexpr int kIdLineWidthLabel = 2588;
    static constexpr int kIdTextLabel = 2589;
    static constexpr int kIdOffsetLabel = 2590;
    static constexpr int kIdArc = 3493;
    static constexpr int kIdBracket = 3494;

    // The default-font button makes the font the one the scene's new marks
    // start with.
    CArcNPropertyDlg(CArcNCtrl& mark, const CSymbolScene& scene, QWidget* parent = nullptr);

    // Runs the dialog: kIdOk after the mark took the values, else kIdCancel.
    int DoModal(QWidget* parent);

    QLineEdit* LineWidthEdit() const { return m_lineWidthEdit; }
    QLineEdit* TextEdit() const { return m_textEdit; }
    QLineEdit* OffsetEdit() const { return m_offsetEdit; }
    QCheckBox* OpenUpwardBox() const { return m_openUpwardBox; }
    QRadioButton* ArcButton() const { return m_arcButton; }
    QRadioButton* BracketButton() const { return m_bracketButton; }
    CFontNameCtrl* FontSample() const { return m_sample; }
    QPushButton* DefaultFontButton() const { return m_defaultButton; }
    // Whether the items of a bracket show.
    bool ShowsBracketItems() const;
    std::uint32_t WorkingColour() const { return m_colour; }

    void accept() override;

private:
    static constexpr int kCaptionRow = 438;
    static constexpr int kColourRow = 441;
    static constexpr int kLineWidthRow = 443;
    static constexpr int kTextRow = 444;
    static constexpr int kFontRow = 591;
    static constexpr int kRightEndOffsetRow = 1413;
    static constexpr int kArcRow = 1414;
    static constexpr int kBracketRow = 1415;
    static constexpr int kOpenUpwardRow = 1416;
    static constexpr int kMakeDefaultRow = 1417;

    // The shape's radio buttons in their order: arc, bracket.
    std::array<QAbstractButton*, 2> ShapeGroup() const;
    void ShowShapeItems();
    void ChooseColour();
    void ShowColour();
    // The controls into the working values; false at the first edit that
    // holds no whole number.
    bool ReadControls();

    CArcNCtrl* m_mark;
    const CSymbolScene& m_scene;
    std::int32_t m_lineWidth;
    std::uint32_t m_colour;
    QString m_text;
    std::int32_t m_shape;
    std::int32_t m_offset;
    std::int32_t m_openUpward;
    QLineEdit* m_lineWidthEdit = nullptr;
    QLineEdit* m_textEdit = nullptr;
    QLineEdit* m_offsetEdit = nullptr;
    QLabel* m_offsetLabel = nullptr;
    QLabel* m_swatch = nullptr;
    QCheckBox* m_openUpwardBox = nullptr;
    QRadioButton* m_arcButton = nullptr;
    QRadioButton* m_bracketButton = nullptr;
    CFontNameCtrl* m_sample = nullptr;
    QPushButton* m_defaultButton = nullptr;
};
