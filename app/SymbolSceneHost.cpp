/*
 * Connects the score symbols to the program's dialogs, note input and default styles. Property
 * requests are sorted by the symbol's dynamic type, and the dialogs that need the open document or
 * the frame's help are built here. The style methods keep nothing themselves: they read and write
 * the notation painter and the symbol tools, so a new default is shared by whatever else uses
 * those.
 */
#include "app/SymbolSceneHost.h"

#include "dialogs/FreeNotePropertyDlg.h"
#include "dialogs/FreeStaffNotePropertyDlg.h"
#include "dialogs/OrnamentRelyNoteDlg.h"
#include "dialogs/PageNumberDlg.h"
#include "render/NotationPainter.h"
#include "shell/ShellServices.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "symbols/PictureCtrl.h"
#include "symbols/dialogs/PicturePropertyDlg.h"
#include "symbols/dialogs/SymbolPropertyDialogs.h"

// Answers 1 when a builder dialog was accepted and 0 when it was cancelled. Symbols of no type
// tested here fall through to OpenSymbolPropertyDialog at the end. A parent that is not a widget
// becomes null in the casts, and the dialog then opens without one.
int CSymbolSceneHost::OpenPropertyDialog(CSymbolBase& symbol, QObject* parent) const {
    // The builders edit the current track (the free note's parses typed codes too): they live above the
    // symbols' own dialogs, as the grace-note dialog does.
    if (auto* freeNote = dynamic_cast<CFreeNoteCtrl*>(&symbol)) {
        CFreeNotePropertyDlg dialog(*freeNote,
                                    {*this, m_services.NoteCodeParser(), m_services.Song().OpenDocument()},
                                    qobject_cast<QWidget*>(parent));
        return dialog.exec() == QDialog::Accepted ? 1 : 0;
    }
    if (auto* staffNotes = dynamic_cast<CFreeStaffNoteCtrl*>(&symbol)) {
        CFreeStaffNotePropertyDlg dialog(*staffNotes, {*this, m_services.Song().OpenDocument()},
                                         qobject_cast<QWidget*>(parent));
        return dialog.exec() == QDialog::Accepted ? 1 : 0;
    }
    // The grace-note dialog's track-wide font edits the open document too.
    if (auto* ornament = dynamic_cast<COrnamentCtrls*>(&symbol)) {
        COrnamentRelyNoteDlg dialog(*ornament, {*this, m_services.Song().OpenDocument()},
                                    qobject_cast<QWidget*>(parent));
        // Run's own result is passed on as it is, unlike the exec results above.
        return dialog.Run();
    }
    if (auto* picture = dynamic_cast<CPictureCtrl*>(&symbol))
        return m_pictureDialogs != nullptr ? m_pictureDialogs->EditPicture(*picture, qobject_cast<QWidget*>(parent))
                                           : 0;
    return OpenSymbolPropertyDialog(*this, symbol, parent);
}

// Before the frame installs its dialogs this answers 1, while a picture without its dialogs gets
// 0.
int CSymbolSceneHost::OpenTitleBlockDialog(int field, QObject* parent) const {
    (void)parent;
    return m_titleDialogs != nullptr ? m_titleDialogs->ShowTitleBlockWindow(field) : 1;
}

// Without installed dialogs the answer is 1, the same as for a dialog closed with OK.
int CSymbolSceneHost::RunSongInfoDialog(QObject* parent) const {
    return m_titleDialogs != nullptr ? m_titleDialogs->RunSongInfoDialog(qobject_cast<QWidget*>(parent)) : 1;
}

int CSymbolSceneHost::OpenPageNumberDialog(QObject* parent) const {
    return RunPageNumberDialog(m_services.Song().OpenDocument(), qobject_cast<QWidget*>(parent)) ? 1 : 0;
}

int CSymbolSceneHost::InsertInputNote(int tick, const NoteCodeItem& item, const midi::CMidiTrack& track,
                                      midi::CTrackPlayList& list, int ignoreKey) const {
    // Note input moves the cursor to each note it puts in; a play list built
    // from symbols leaves it where the user put it.
    const std::int32_t cursor = m_services.Work().CursorTick();
    const int result = m_services.NoteInput().InsertInputNote(tick, item, track, list, ignoreKey);
    // Put back whatever the result was, so a failed insertion does not move the cursor either.
    m_services.Work().SetCursorTick(cursor);
    return result;
}

int CSymbolSceneHost::MakeInputNoteMessage(int tick, const NoteCodeItem& item, const midi::CMidiTrack& track,
                                           midi::CNoteOnMessage& out, int ignoreKey) const {
    // An item with a step below 1 makes no message: the answer is 0 and out stays as the caller
    // passed it.
    if (item.step < 1)
        return 0;
    return m_services.NoteInput().MakeInputNoteMessage(&track, tick, item, out, ignoreKey);
}

// The pointer leads to the painter's own font, not to a copy, so a later SetNewLabelStyle changes
// what the caller sees through it.
const CScoreFont* CSymbolSceneHost::GetNewLabelFont() const {
    return &Context().Painter().Font(CNotationPainter::kLabelFont);
}

std::uint32_t CSymbolSceneHost::GetNewTextColour() const { return Context().Painter().DefaultTextColor(); }

void CSymbolSceneHost::SetNewLabelStyle(const CScoreFont& font, std::uint32_t colour) const {
    Context().Painter().Font(CNotationPainter::kLabelFont) = font;
    Context().Painter().SetDefaultTextColor(colour);
}

// The two halves are kept in different places: the width in the notation painter, the colour in
// the symbol tools. As the colour goes through SetNewShapeColour, lines and shapes share one
// default.
void CSymbolSceneHost::SetNewLineStyle(float width, std::uint32_t colour) const {
    Context().Painter().SetDefaultLineWidth(width);
    SetNewShapeColour(colour);
}

void CSymbolSceneHost::SetNewShapeColour(std::uint32_t colour) const {
    m_services.SymbolTools().SetDefaultSymbolColor(colour);
}

const CScoreFont* CSymbolSceneHost::GetNewTupletFont() const {
    return &Context().Painter().Font(CNotationPainter::kTupletFont);
}

void CSymbolSceneHost::SetNewTupletFont(const CScoreFont& font) const {
    Context().Painter().Font(CNotationPainter::kTupletFont) = font;
}

const CScoreFont* CSymbolSceneHost::GetNewOrnamentFont() const {
    return &Context().Painter().Font(CNotationPainter::kOrnamentFont);
}

void CSymbolSceneHost::SetNewOrnamentFont(const CScoreFont& font) const {
    Context().Painter().Font(CNotationPainter::kOrnamentFont) = font;
}

const CScoreFont* CSymbolSceneHost::GetNewFreeNoteFont() const {
    return &Context().Painter().Font(CNotationPainter::kFreeNoteFont);
}

// Overwrites the painter's font in place, so a pointer taken earlier from GetNewFreeNoteFont shows
// the new font.
void CSymbolSceneHost::SetNewFreeNoteFont(const CScoreFont& font) const {
    Context().Painter().Font(CNotationPainter::kFreeNoteFont) = font;
}
