#pragma once

#include <QDialog>

#include <cstdint>

class CColorStatic;
class CSelfSymbolCtrls;
class QComboBox;
class QPushButton;

// The user glyph's dialog ("符号设置"): its point size from the list of sizes
// and its colour. Both are worked on apart from the glyph, which takes them
// through Apply after OK; a size the list lacks is kept until another item is
// chosen. Controls carry their ids as object names.
class CSymbolsPropertyDlg : public QDialog {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdSize = 2313;
    static constexpr int kIdSwatch = 2316;
    static constexpr int kIdColour = 2317;
    static constexpr int kIdSizeLabel = 2682;

    explicit CSymbolsPropertyDlg(CSelfSymbolCtrls& symbol, QWidget* parent = nullptr);

    // Runs the dialog: kIdOk or kIdCancel; the glyph is not changed.
    int DoModal(QWidget* parent);
    // The working size, then the working colour, into the glyph. Answers 1.
    int Apply();

    int WorkingSize() const { return m_size; }
    std::uint32_t WorkingColour() const { return m_colour; }
    QComboBox* SizeList() const { return m_sizes; }
    QPushButton* ColourButton() const { return m_colourButton; }
    CColorStatic* Swatch() const { return m_swatch; }

private:
    static constexpr int kCaptionRow = 789;
    static constexpr int kSizeRow = 790;
    static constexpr int kColourRow = 792;


    CSelfSymbolCtrls& m_symbol;
    std::uint32_t m_colour;
    int m_size;
    QComboBox* m_sizes = nullptr;
    CColorStatic* m_swatch = nullptr;
    QPushButton* m_colourButton = nullptr;
};
