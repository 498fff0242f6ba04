/*
 * Puts a yes/no question and, on yes, changes the current track's symbols inside a single edit,
 * which counts only once it is committed.
 */
#include "dialogs/TrackFontQuestion.h"

#include "model/MidiTrack.h"
#include "model/SongEdit.h"
#include "platform/MessageBox.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

namespace {
constexpr int kApplyFontQuestionRow = 1441;
} // namespace

bool AskApplyFontToTrack(CSongDocument& document, const CScoreFont& font, SymbolKind kind) {
    const CLangTexts& texts = g_LangTexts();
    if (platform::CMessageBox::Show(texts.Row(kApplyFontQuestionRow), texts.Row(CLangTexts::kPlainNoticeCaptionRow),
                                    platform::MsgButtons::YesNo,
                                    platform::MsgIcon::Question) != platform::MsgResult::Yes)
        return false;
    // The track is the edit's copy: the undo history keeps the fonts it had.
    CSongEdit edit = document.Edit();
    midi::CMidiTrack* track = edit.CurrentTrack();
    // Without a current track the edit ends uncommitted and the result is false, as after a no.
    if (track == nullptr)
        return false;
    // ApplyFont gets a local copy, so the caller's font stays untouched.
    CScoreFont applied = font;
    track->Symbols().ApplyFont(applied, kind);
    edit.Commit();
    return true;
}
