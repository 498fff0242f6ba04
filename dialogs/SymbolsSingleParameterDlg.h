#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "editing/dialogs/SymbolsSmartAddingDlg.h"
#include "model/ScoreFont.h"
#include "symbols/catalogue/SymbolsLibrary.h"

#include <QString>
#include <QWidget>

#include <array>

class CMusicScore;
class CNotationPainter;
class CSongAccess;
class QComboBox;
class QLineEdit;
class QRadioButton;
namespace gdi {
class CDcState;
}

// The note font the entry preview places its digit in: the current track's,
// the song's default one when the song has no current track, the numbered
// face's starting font without a song.
CScoreFont PreviewNoteFont(const CMusicScore* song);

// A catalogue entry placed around a numbered-notation digit as a symbol made
// from it would sit at a note, each in a blue frame, on axes through the
// digit's bottom-left corner. User-interface thread only.
class CSymbolParaViewCtrl : public QWidget {
public:
    // The entry is the dialog's working copy (not owned, outlives the preview),
    // drawn with the painter given (not owned either).
    CSymbolParaViewCtrl(const SymbolEntry& entry, const CScoreFont& noteFont, CNotationPainter& painter,
                        QWidget* parent);

    // The whole preview at the control's size.
    void DrawPreview(gdi::CDcState& dc);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const SymbolEntry& m_entry;
    CScoreFont m_noteFont;
    CNotationPainter& m_painter;
};

// Edits one catalogue entry on a working copy: its size and style (the face
// and size from the font chooser for a text entry), where it goes at a note
// and with which offsets, its shortcut key and its description, with a live
// preview. OK writes the copy into the entry; Cancel leaves it as it was. The
// type and the button id are shown, not edited. User-interface thread only.
class CSymbolsSingleParameterDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 397;
    static constexpr int kSizeCombo = 3259;
    static constexpr int kStyleCombo = 3260;
    static constexpr int kSizeLabel = 3261;
    static constexpr int kStyleLabel = 3262;
    static constexpr int kAbove = 3263;  // the placement radios follow in order
    static constexpr int kXOffset = 3267;
    static constexpr int kYOffset = 3268;
    static constexpr int kXSpin = 2217;
    static constexpr int kYSpin = 2218;
    static constexpr int kOffsetGroup = 3271;
    static constexpr int kPreview = 3272;
    static constexpr int kTypeCombo = 3273;
    static constexpr int kText = 3276;
    static constexpr int kButtonId = 3279;
    static constexpr int kShortcut = 3280;
    static constexpr int kPlacementGroup = 3282;
    static constexpr int kFontButton = 3391;

    // The type combo's index for an entry type.
    static int TypeIndex(int type);

    // The target entry (not owned) is read when the window opens and written on
    // OK; the preview draws with the painter.
    CSymbolsSingleParameterDlg(SymbolEntry& target, const CScoreFont& noteFont, CNotationPainter& painter,
                               QWidget* parent);

    const SymbolEntry& WorkingCopy() const { return m_working; }
    CSymbolParaViewCtrl& Preview() const { return *m_preview; }

    // The shortcut typed, upper-cased: its first character the key, no modifier.
    void OnShortcutChange();
    // A text entry's face, size and style from the font chooser.
    void OnFont();

    // Refused, the window staying, when the button id is no number.
    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 1124;
    static constexpr int kTypeLabel = 3274;
    static constexpr int kShortcutLabel = 3277;
    static constexpr int kTextLabel = 3275;
    static constexpr int kXLabel = 3269;
    static constexpr int kYLabel = 3270;
    static constexpr int kButtonIdLabel = 3281;
    static const ControlText kControlTexts[];

    // The button id, the shortcut, the text and the placement into the working
    // copy; false after the box that the button id is no number, the rest unread.
    bool ReadControls();
    // Those controls from the working copy again.
    void WriteControls();
    void OnSizeTyped(const QString& text);
    void OnSizeChosen(const QString& text);

    SymbolEntry& m_target;
    SymbolEntry m_working;
    CSymbolParaViewCtrl* m_preview;
    QComboBox* m_sizes;
    QComboBox* m_types;
    QComboBox* m_styles;
    QLineEdit* m_shortcut;
    QLineEdit* m_text;
    QLineEdit* m_buttonId;
    std::array<QAbstractButton*, 4> m_placements{};
    CSpinEdit m_xOffset;
    CSpinEdit m_yOffset;
    QString m_shortcutText;
};

// Runs the entry dialog for the palette, its preview in the note font of the
// open song. User-interface thread only.
class CSymbolEntryEditor : public CCatalogueEntryEditor {
public:
    // The song access and the painter are not owned and outlive the editor.
    CSymbolEntryEditor(const CSongAccess& songs, CNotationPainter& painter) : m_songs(songs), m_painter(painter) {}
    bool EditEntry(QWidget* parent, SymbolEntry& entry) override;

private:
    const CSongAccess& m_songs;
    CNotationPainter& m_painter;
};
