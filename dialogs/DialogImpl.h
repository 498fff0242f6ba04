#pragma once

#include "dialogs/CtlColored.h"
#include "dialogs/DialogResize.h"
#include "ui/DataExchange.h"

#include <QDialog>

#include <optional>
#include <span>

class QAbstractButton;
class QFontMetrics;

// What a dialog is made from: its resource id, whether the user may resize it,
// the settings key of its remembered size (null for none; only resizable dialogs
// have one), and whether its window lives as long as the object (a tool window,
// which closing only hides) instead of ending with each modal run. A child
// dialog is a pane inside another window, which places it: it is never centred.
struct DialogTemplate {
    int id;
    bool resizable = false;
    const char* sizeKey = nullptr;
    bool keptForLife = false;
    bool child = false;
};

// The base of every dialog: the dialog colour, the data exchange and, for a
// resizable dialog, the size memory. The window initialises when it is first
// shown (and again when it is shown after a modal run ended), in this order:
// centred over its parent, the remembered size, the texts of the current
// language (LoadTexts), the dialog colour, then the dialog's own set-up
// (OnInitDialog). A dialog builds its controls in its constructor and gives each
// control with an id that id as its object name.
class CDialogImpl : public QDialog, public CCtlColored, public CWinDataExchange {
public:
    CDialogImpl(const DialogTemplate& dialogTemplate, QWidget* parent);
    // A window still up goes here: its size is held (and written with a key).
    ~CDialogImpl() override;

    int DialogId() const { return m_template.id; }
    // The size memory; null for a dialog that is not resizable.
    CDialogResizeEx* Resize() { return m_resize ? &*m_resize : nullptr; }
    bool IsInitialised() const { return m_initialised; }

    void setVisible(bool visible) override;
    // The end of a modal run: the window goes. A child dialog stays.
    void done(int code) override;

protected:
    // Escape in a page of a modal dialog is the dialog's: it closes, the page
    // stays; a pane of a modeless window takes Escape as its own close.
    void keyPressEvent(QKeyEvent* event) override;

public:

    // The common buttons' texts, rows 195 to 198 of the text table.
    enum CommonButton { kOkButton = 195, kCancelButton, kApplyButton, kCloseButton };
    static void SetCommonText(QAbstractButton& button, CommonButton text);
    // A control's id and the row of its text in the text table.
    struct ControlText {
        int id;
        int row;
    };
    // A control's id and its template text (UTF-8), the same in every language.
    struct FixedText {
        int id;
        const char* text;
    };

    // Dialog units in pixels of the dialog's font: a quarter of the average
    // letter width across, an eighth of the line height down.
    static QSize DialogUnitsToPixels(int width, int height, const QFontMetrics& metrics);
    // Gives a control its id as its object name.
    template <typename Widget>
    static Widget* Named(Widget* control, int id) {
        control->setObjectName(QString::number(id));
        return control;
    }
    // Puts a control at its rectangle, in pixels of the dialog.
    template <typename Widget>
    static Widget* Placed(Widget* control, int x, int y, int width, int height) {
        control->setGeometry(x, y, width, height);
        return control;
    }
    // Places the window centred on its parent's (on the screen without one), kept
    // inside the available area of that screen; the size stays.
    void CenterWindow();

protected:
    // The caption and the control texts in the current language; what a dialog
    // does not set keeps its template text.
    virtual void LoadTexts() {}
    // The dialog's own set-up and the loading of its controls' values.
    virtual void OnInitDialog() {}
    // The caption, the texts of the buttons, labels and group boxes, and OK
    // (id 1) and Cancel (id 2) from the text table.
    void LoadControlTexts(int captionRow, std::span<const ControlText> texts);
    // Those texts without a caption (a pane of another window has none).
    void LoadControlTexts(std::span<const ControlText> texts);

    // The control with the id, made by the dialog; null when there is none.
    template <typename Widget>
    Widget* Control(int id) const {
        return findChild<Widget*>(QString::number(id));
    }

private:
    void InitDialog();
    void EndWindow();

    const DialogTemplate m_template;
    std::optional<CDialogResizeEx> m_resize;
    bool m_initialised = false;
};
