#include "app/PlaybackMessages.h"

#include "texts/LangTexts.h"

namespace {

using platform::MessageBoxRequest;
using platform::MsgButtons;
using platform::MsgIcon;
using midi::PlaybackFault;

const QString kErrorCaption = QStringLiteral("错误");

MessageBoxRequest ErrorBox(const char* text) {
    return {QString::fromUtf8(text), kErrorCaption, MsgButtons::Ok, MsgIcon::Error};
}

void Show(const MessageBoxRequest& box) { platform::CMessageBox::Show(box.text, box.caption, box.buttons, box.icon); }

} // namespace

std::optional<MessageBoxRequest> PlaybackFaultBox(PlaybackFault fault) {
    switch (fault) {
    case PlaybackFault::kNone:
    case PlaybackFault::kNoInputDevice: return std::nullopt;
    case PlaybackFault::kNoOutputDevice:
        return MessageBoxRequest{g_LangTexts().Phrase(QStringLiteral("无MIDI输出设备!\n"),
                                                      QStringLiteral("無MIDI輸出設備!\n"),
                                                      QStringLiteral("No MIDI output device!\n")),
                                 QString()};
    case PlaybackFault::kOutputOpenFailed:
        return MessageBoxRequest{QStringLiteral("打开设备时失败!请查看是否禁用了声卡中对应的播放设备!"),
                                 g_LangTexts().Row(CLangTexts::kNoticeCaptionRow), MsgButtons::Ok, MsgIcon::Warning};
    case PlaybackFault::kInputOpenFailed:
        return MessageBoxRequest{QStringLiteral("打开MIDI输入设备时出错!使用时请尝试重新设置!"),
                                 QStringLiteral("提示")};
    case PlaybackFault::kPlayStartFailed: return ErrorBox("播放开始时出错!");
    case PlaybackFault::kPauseFailed: return ErrorBox("暂停播放时出错!");
    case PlaybackFault::kStopFailed: return ErrorBox("停止播放时出错!");
    case PlaybackFault::kNoRecordingTrack: return ErrorBox("请先选定一个当前编辑或录音的音轨!");
    case PlaybackFault::kRecordStartFailed: return ErrorBox("录音开始时出错!");
    case PlaybackFault::kRecordStopFailed: return ErrorBox("停止录音时出错!");
    }
    return std::nullopt;
}

bool ReportPlaybackFault(PlaybackFault fault) {
    if (const std::optional<MessageBoxRequest> box = PlaybackFaultBox(fault))
        Show(*box);
    return fault == PlaybackFault::kNone;
}

bool ReportRecordFault(PlaybackFault fault) {
    if (fault != PlaybackFault::kNoInputDevice)
        return ReportPlaybackFault(fault);
    Show({g_LangTexts().Phrase(QStringLiteral("无MIDI输入设备,不能录音!"), QStringLiteral("無MIDI輸入設備,不能錄音!"),
                               QStringLiteral("No MIDI input device, so nothing can be recorded!")),
          g_LangTexts().Row(CLangTexts::kNoticeCaptionRow), MsgButtons::Ok, MsgIcon::Warning});
    return false;
}

void ReportPlaybackError(const std::string& text) { Show(ErrorBox(text.c_str())); }

namespace {

bool IsOutputFault(PlaybackFault fault) {
    return fault == PlaybackFault::kNoOutputDevice || fault == PlaybackFault::kOutputOpenFailed;
}

} // namespace

void COutputFaults::Note(PlaybackFault fault) {
    if (fault == PlaybackFault::kNone) {
        m_unavailable = false;
        m_told = false;
    } else if (IsOutputFault(fault)) {
        m_unavailable = true;
    }
}

bool COutputFaults::ReportAtPlay(PlaybackFault fault) { return Report(fault, true); }

bool COutputFaults::ReportAtAudition(PlaybackFault fault) { return Report(fault, !m_told); }

bool COutputFaults::Report(PlaybackFault fault, bool again) {
    Note(fault);
    if (!IsOutputFault(fault))
        return ReportPlaybackFault(fault);
    if (again)
        Tell(fault);
    m_told = true;
    return false;
}

void COutputFaults::Tell(PlaybackFault fault) {
    platform::MessageBoxRequest box = *PlaybackFaultBox(fault);
    m_showInStatusBar(box.text.trimmed());
    if (m_askAgain == 0)
        return;
    box.checkBox =
        g_LangTexts().Phrase(QStringLiteral("不再提示"), QStringLiteral("不再提示"), QStringLiteral("Don't ask again"));
    if (platform::CMessageBox::Ask(box).checked)
        m_askAgain = 0;
}
