/*
 * Turns playback faults into message boxes, with texts looked up in the language table each time a
 * box is built. PlaybackFaultBox picks the box; the Report functions show it and return true for
 * kNone alone. COutputFaults adds a memory for output faults: Report notes the outcome first,
 * hands other faults on to ReportPlaybackFault, and calls Tell when the fault is to be told again.
 */
#include "app/PlaybackMessages.h"

#include "texts/LangTexts.h"

namespace {

using platform::MessageBoxRequest;
using platform::MsgButtons;
using platform::MsgIcon;
using midi::PlaybackFault;

// The rows of the faults' texts.
constexpr int kNoOutputRow = 1292;
constexpr int kOutputOpenFailedRow = 1293;
constexpr int kInputOpenFailedRow = 1294;
constexpr int kPlayStartFailedRow = 1295;
constexpr int kPauseFailedRow = 1296;
constexpr int kStopFailedRow = 1297;
constexpr int kNoRecordingTrackRow = 1298;
constexpr int kRecordStartFailedRow = 1299;
constexpr int kRecordStopFailedRow = 1300;
constexpr int kNoInputToRecordRow = 1378;
constexpr int kDontAskAgainRow = 1379;

MessageBoxRequest ErrorBox(const QString& text) {
    return {text, g_LangTexts().Row(CLangTexts::kErrorCaptionRow), MsgButtons::Ok, MsgIcon::Error};
}

MessageBoxRequest RowErrorBox(int row) { return ErrorBox(g_LangTexts().Row(row)); }

void Show(const MessageBoxRequest& box) { platform::CMessageBox::Show(box.text, box.caption, box.buttons, box.icon); }

} // namespace

std::optional<MessageBoxRequest> PlaybackFaultBox(PlaybackFault fault) {
    switch (fault) {
    case PlaybackFault::kNone:
    case PlaybackFault::kNoInputDevice: return std::nullopt;
    case PlaybackFault::kNoOutputDevice: return MessageBoxRequest{g_LangTexts().Row(kNoOutputRow), QString()};
    case PlaybackFault::kOutputOpenFailed:
        return MessageBoxRequest{g_LangTexts().Row(kOutputOpenFailedRow),
                                 g_LangTexts().Row(CLangTexts::kNoticeCaptionRow), MsgButtons::Ok, MsgIcon::Warning};
    case PlaybackFault::kInputOpenFailed:
        return MessageBoxRequest{g_LangTexts().Row(kInputOpenFailedRow),
                                 g_LangTexts().Row(CLangTexts::kHintCaptionRow)};
    case PlaybackFault::kPlayStartFailed: return RowErrorBox(kPlayStartFailedRow);
    case PlaybackFault::kPauseFailed: return RowErrorBox(kPauseFailedRow);
    case PlaybackFault::kStopFailed: return RowErrorBox(kStopFailedRow);
    case PlaybackFault::kNoRecordingTrack: return RowErrorBox(kNoRecordingTrackRow);
    case PlaybackFault::kRecordStartFailed: return RowErrorBox(kRecordStartFailedRow);
    case PlaybackFault::kRecordStopFailed: return RowErrorBox(kRecordStopFailedRow);
    }
    // A value that no case lists gets no box; ReportPlaybackFault then shows nothing but still
    // returns false.
    return std::nullopt;
}

bool ReportPlaybackFault(PlaybackFault fault) {
    if (const std::optional<MessageBoxRequest> box = PlaybackFaultBox(fault))
        Show(*box);
    return fault == PlaybackFault::kNone;
}

bool ReportRecordFault(PlaybackFault fault) {
    // A missing input has to be caught here, because PlaybackFaultBox gives no box for it and the
    // recording would be refused without a word.
    if (fault != PlaybackFault::kNoInputDevice)
        return ReportPlaybackFault(fault);
    Show({g_LangTexts().Row(kNoInputToRecordRow),
          g_LangTexts().Row(CLangTexts::kNoticeCaptionRow), MsgButtons::Ok, MsgIcon::Warning});
    return false;
}

void ReportPlaybackError(const std::string& text) { Show(ErrorBox(QString::fromStdString(text))); }

namespace {

bool IsOutputFault(PlaybackFault fault) {
    return fault == PlaybackFault::kNoOutputDevice || fault == PlaybackFault::kOutputOpenFailed;
}

} // namespace

// Faults that are neither kNone nor an output fault leave both flags alone, as they say nothing
// about the output.
void COutputFaults::Note(PlaybackFault fault) {
    if (fault == PlaybackFault::kNone) {
        m_unavailable = false;
        m_told = false;
    } else if (IsOutputFault(fault)) {
        m_unavailable = true;
    }
}

bool COutputFaults::ReportAtPlay(PlaybackFault fault) { return Report(fault, true); }

// With the output missing, the first audition finds m_told false and tells; the second passes
// false and only returns false. After a kNone the next failure is told again.
bool COutputFaults::ReportAtAudition(PlaybackFault fault) { return Report(fault, !m_told); }

bool COutputFaults::Report(PlaybackFault fault, bool again) {
    Note(fault);
    if (!IsOutputFault(fault))
        return ReportPlaybackFault(fault);
    if (again)
        Tell(fault);
    // Set after a Play as well, so an audition that follows a failed Play stays quiet.
    m_told = true;
    return false;
}

void COutputFaults::Tell(PlaybackFault fault) {
    // The dereference relies on Report calling this for the two output faults only, which both
    // have a box.
    platform::MessageBoxRequest box = *PlaybackFaultBox(fault);
    m_showInStatusBar(box.text.trimmed());
    if (m_askAgain == 0)
        return;
    box.checkBox = g_LangTexts().Row(kDontAskAgainRow);
    // m_askAgain refers to the user's setting itself, so this 0 also holds for later calls, which
    // end at the status bar.
    if (platform::CMessageBox::Ask(box).checked)
        m_askAgain = 0;
}
