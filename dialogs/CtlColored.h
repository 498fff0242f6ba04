#pragma once

#include <cstdint>

class QWidget;

// The window that hands the dialogs made over it their colour (the main frame,
// from the user's settings, which the skin settings change).
class CDialogColorSource {
public:
    // A COLORREF value (0x00BBGGRR).
    virtual std::uint32_t DialogColor() const = 0;

protected:
    ~CDialogColorSource() = default;
};

// The dialog colouring: the dialog's background and chosen kinds of controls take
// the program's dialog colour, which the user picks in the skin settings. Each
// kind is a bit of the message flags; a control of a kind whose bit is clear keeps
// the system's colours. The colours reach the controls through the dialog's
// palette, by the roles each kind paints with, so controls made later take them
// as well.
class CCtlColored {
public:
    enum ControlKind : std::uint8_t {
        kDialogBackground = 1 << 0, // the dialog itself
        kStatic = 1 << 1,           // labels, check boxes, radio buttons, group boxes
        kEdit = 1 << 2,             // edits and spin boxes
        kButton = 1 << 3,           // push buttons
        kListBox = 1 << 4,          // lists and grids
        kScrollBar = 1 << 5,        // scroll bars
    };
    // Every dialog's flags: the background, labels, buttons and scroll bars
    // coloured; edits and lists in the system's colours.
    static constexpr std::uint8_t kDialogFlags = 0xEB;
    // The background a dialog owns from its construction until it initialises.
    static constexpr std::uint32_t kConstructedBkColor = 0x00886464;

    // Black text on the construction background, with the dialog flags.
    explicit CCtlColored(QWidget& dialog);
    virtual ~CCtlColored() = default;
    CCtlColored(const CCtlColored&) = delete;
    CCtlColored& operator=(const CCtlColored&) = delete;

    // Colours are COLORREF values (0x00BBGGRR).
    void SetTextColor(std::uint32_t colour);
    void SetBkColor(std::uint32_t colour);
    // The dialog flags, black text, and the dialog colour as the nearest window
    // the dialog is made over that is a CDialogColorSource hands it now; the
    // default of the settings over no such window.
    void ApplyDialogColor();

    std::uint32_t TextColor() const { return m_textColor; }
    std::uint32_t BkColor() const { return m_bkColor; }
    std::uint8_t MessageFlags() const { return m_flags; }

private:
    void Repaint();

    QWidget& m_dialog;
    std::uint32_t m_textColor = 0;
    std::uint32_t m_bkColor = kConstructedBkColor;
    std::uint8_t m_flags = kDialogFlags;
};
