#pragma once

#include <array>
#include <cstddef>

// The main frame's modeless tool windows, numbered in the order the frame
// creates them. Each id is named after the window's class.
enum class ToolWindowId : int {
    kMeasureScaleSetting = 1, // floating editor of a measure part's width
    kStyleEditToolbar,        // section-edit bar of the accompaniment
    kMidiKeyboard,            // on-screen MIDI keyboard
    kIeEvent,                 // online score library
    kKeybordInput,            // computer-keyboard note input
    kStyleSettingEx,          // accompaniment configuration
    kChordDefine,             // chord pattern editor
    kChordSelect,             // chord pattern browser
    kMeterSearch,             // MIDI file batch analysis tool
    kDrumDefine,              // drum pattern editor
    kDrumSelect,              // drum pattern browser
    kKalaokCtrl,              // karaoke control panel
    kSongList,                // song library
    kTransportPanel,          // transport panel with loop range
    kInputTool,               // note-input palette
    kHelp,                    // note-input help
    kAatest,                  // developer test window
    kMusicScoreInfo,          // song title information
    kVstInfo,                 // plug-in information
    kVstDemo,                 // plug-in test panel
    kMessageInfo,             // progress note while plug-in sounds load
    kLyricWriting,            // lyric writing on the current track
    kStyleFromMidi,           // making a style from a MIDI song
    kSelTracks,               // choice of the tracks shown in the score
    kInputNoteMode,           // note-input indicator
    kVstEffWnd                // plug-in editor window
};

inline constexpr int kToolWindowCount = static_cast<int>(ToolWindowId::kVstEffWnd);

// What a tool window is made from: its dialog resource and the caption of that
// template (UTF-8; empty when the template has none). hiddenAtCreation marks
// the windows the frame hides explicitly right after creating them. captionRow
// is the text-table row the window takes its caption from in every language;
// -1 where it keeps the template's. A resizable window keeps the size it had
// when the program closed under its size key, when it has one.
struct ToolWindowTemplate {
    ToolWindowId id;
    int dialogId;
    const char* caption;
    bool hiddenAtCreation;
    int captionRow;
    bool resizable = false;
    const char* sizeKey = nullptr;
};

inline constexpr std::array<ToolWindowTemplate, kToolWindowCount> kToolWindowTemplates = {{
    {ToolWindowId::kMeasureScaleSetting, 329, "", false, -1},
    {ToolWindowId::kStyleEditToolbar, 429, "伴奏段落编辑", false, 1336},
    {ToolWindowId::kMidiKeyboard, 297, "MIDI 键盘", true, 413, true},
    {ToolWindowId::kIeEvent, 404, "诺塔在线", true, 1138},
    {ToolWindowId::kKeybordInput, 403, "电脑键盘输入音符", true, 1334, true, "KeybordInputDlg"},
    {ToolWindowId::kStyleSettingEx, 425, "配置伴奏", false, 1169},
    {ToolWindowId::kChordDefine, 322, "和弦定义", false, 449},
    {ToolWindowId::kChordSelect, 327, "和弦选择(C调标记)", false, 474},
    {ToolWindowId::kMeterSearch, 336, "MIDI文件批量分析工具", false, 644},
    {ToolWindowId::kDrumDefine, 323, "鼓点定义", false, 523},
    {ToolWindowId::kDrumSelect, 324, "鼓点选择", false, 543},
    {ToolWindowId::kKalaokCtrl, 341, "卡拉OK控制", false, 831},
    {ToolWindowId::kSongList, 342, "歌曲库", false, 852, true, "SongListDlg"},
    {ToolWindowId::kTransportPanel, 415, "Dialog", false, 876},
    {ToolWindowId::kInputTool, 369, "音符", false, 1333},
    {ToolWindowId::kHelp, 446, "帮助", true, 1335, true, "HelpDlg"},
    {ToolWindowId::kAatest, 410, "Test", false, -1, true},
    {ToolWindowId::kMusicScoreInfo, 249, "标题栏信息", false, 664},
    {ToolWindowId::kVstInfo, 392, "VST INFO", false, 1815},
    {ToolWindowId::kVstDemo, 391, "VST 测试", false, 1337},
    {ToolWindowId::kMessageInfo, 483, "正在加载VST插件音色。。。", false, 1338},
    {ToolWindowId::kLyricWriting, 260, "填写歌词", false, 609, true, "LyricWritingDlg"},
    {ToolWindowId::kStyleFromMidi, 420, "MIDI风格制作", false, 1201},
    {ToolWindowId::kSelTracks, 205, "音轨显示选择", false, 560},
    {ToolWindowId::kInputNoteMode, 466, "", false, -1},
    {ToolWindowId::kVstEffWnd, 394, "VST 插件", false, 1339},
}};

constexpr bool TemplatesFollowTheIds() {
    for (std::size_t i = 0; i < kToolWindowTemplates.size(); ++i)
        if (static_cast<std::size_t>(kToolWindowTemplates[i].id) != i + 1)
            return false;
    return true;
}
static_assert(TemplatesFollowTheIds(), "the table is indexed by the window's number");
