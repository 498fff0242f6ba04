#pragma once

#include "ui/DataExchange.h"

#include <QDialog>
#include <QString>

#include <cstdint>

class CColorStatic;
class CGraphCtrls;
class CLineCtrl;
class CSymbolScene;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What the dialogs of lines and shapes share: a colour swatch with its colour
// button, the width edit, and OK and Cancel. The colour and the width are
// worked on apart from the symbol, which takes them only on OK; a width or an
// offset that is no number is refused with the data-exchange box and the dialog
// stays open. Controls carry their ids as object names.
class CShapePropertyDlg : public QDialog, protected CWinDataExchange {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    // Runs the dialog: kIdOk after the symbol took the values, else kIdCancel.
    int DoModal(QWidget* parent);

    std::uint32_t WorkingColour() const { return m_colour; }
    QLineEdit* WidthEdit() const { return m_widthEdit; }
    QPushButton* ColourButton() const { return m_colourButton; }
    CColorStatic* Swatch() const { return m_swatch; }

protected:
    struct Ids {
        int caption, widthLabel, colourButton; // text rows
        int widthLabelId, widthEditId, swatchId, colourButtonId;
    };
    CShapePropertyDlg(const Ids& ids, std::uint32_t colour, QWidget* parent);

    // The grid the derived dialog adds its rows to, before the buttons'.
    QGridLayout* Grid() const { return m_grid; }
    // Puts OK and Cancel in the grid's next row.
    void AddButtons();
    // The edit's decimal number; refused as the data exchange refuses.
    bool ReadDecimal(QLineEdit& edit, double& value);

private:

    std::uint32_t m_colour;
    QGridLayout* m_grid = nullptr;
    QLineEdit* m_widthEdit = nullptr;
    CColorStatic* m_swatch = nullptr;
    QPushButton* m_colourButton = nullptr;
};

// The line's dialog ("直线属性"): its width in pixels and its colour, and a
// button that makes both the ones new lines start with.
class CLinePropertyDlg : public CShapePropertyDlg {
public:
    static constexpr int kIdWidthLabel = 2637;
    static constexpr int kIdWidth = 2551;
    static constexpr int kIdSwatch = 2550;
    static constexpr int kIdColour = 2548;
    static constexpr int kIdMakeDefault = 2549;

    // The default button makes the width and colour the ones the scene's new
    // lines start with.
    CLinePropertyDlg(CLineCtrl& line, const CSymbolScene& scene, QWidget* parent = nullptr);

    QPushButton* MakeDefaultButton() const { return m_defaultButton; }

    void accept() override;

private:
    // The texts of the line's dialog: caption, width, colour, defaults.
    static constexpr int kLineCaptionRow = 605;
    static constexpr int kLineWidthRow = 606;
    static constexpr int kLineColourRow = 607;
    static constexpr int kLineDefaultsRow = 608;

    void MakeDefault();

    CLineCtrl* m_line;
    const CSymbolScene& m_scene;
    QPushButton* m_defaultButton = nullptr;
};

// The shape's dialog ("图形属性"): its line width, its colour and, for the
// slurs, how far the right end is moved.
class CGraphPropertyDlg : public CShapePropertyDlg {
public:
    static constexpr int kIdWidthLabel = 2625;
    static constexpr int kIdWidth = 2320;
    static constexpr int kIdSwatch = 2321;
    static constexpr int kIdColour = 2322;
    static constexpr int kIdOffsetLabel = 2626;
    static constexpr int kIdOffset = 2324;
    static constexpr int kIdMakeDefault = 2323;

    explicit CGraphPropertyDlg(CGraphCtrls& shape, QWidget* parent = nullptr);

    QLabel* OffsetLabel() const { return m_offsetLabel; }
    QLineEdit* OffsetEdit() const { return m_offsetEdit; }

    void accept() override;

private:
    // The texts of the shape's dialog: caption, width, colour, and "右端偏移:".
    static constexpr int kGraphCaptionRow = 577;
    static constexpr int kGraphWidthRow = 578;
    static constexpr int kGraphColourRow = 579;
    static constexpr int kRightEndOffsetRow = 1413;

    CGraphCtrls* m_shape;
    QLabel* m_offsetLabel = nullptr;
    QLineEdit* m_offsetEdit = nullptr;
};
