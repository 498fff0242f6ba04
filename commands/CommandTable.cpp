/*
 * Holds the frame's commands, menus and tool bars as constant tables and answers lookups on them.
 * Command ids tie the tables together: a popup's content is derived by filtering the command table
 * on its popup number, while the frame menu and the tool bars list their ids explicitly.
 * CFrameCommands reads it all once to build actions, menus and bars, and again whenever the menu
 * texts are applied. The tables are constexpr and never change, so the spans and pointers handed
 * out stay valid for the whole run.
 */
#include "commands/CommandTable.h"

#include "commands/CommandIds.h"

#include <algorithm>
#include <iterator>

namespace commands {
namespace {

// The child menu's items in menu order, then the commands that only bars and
// keys reach.
constexpr CommandInfo kCommands[] = {
    // File
    {.id = kFileNew, .popup = 0, .row = 239, .text = "新建(&N)", .key = "Ctrl+N", .tip = "新建", .icon = "document-new"},
    {.id = kFileOpen, .popup = 0, .row = 240, .text = "打开(&O)", .key = "Ctrl+O", .tip = "打开", .tipRow = 649,
     .icon = "document-open"},
    {.id = kFileRecentFiles, .popup = 0, .row = 241, .text = "最近使用的文件(&R)", .icon = "document-open-recent"},
    {.id = kFileSave, .popup = 0, .row = 242, .text = "保存(&S)", .key = "Ctrl+S", .tip = "保存", .icon = "document-save",
     .startsGroup = true},
    {.id = kFileSaveAs, .popup = 0, .row = 243, .text = "另存为(&A)...", .tip = "另存", .icon = "document-save-as"},
    {.id = kFileExportMidi, .popup = 0, .row = 244, .text = "导出MIDI(&M)...", .startsGroup = true},
    {.id = kFileImportMusicXml, .popup = 0, .row = 247, .text = "导入MusicXML(&L)"},
    {.id = kFileExportNoteText, .popup = 0, .row = 248, .text = "导出音符文本(&E)"},
    {.id = kFileImportNoteText, .popup = 0, .row = 249, .text = "导入音符文本(&T)"},
    {.id = kFileRecordMp3, .popup = 0, .row = 245, .text = "录制MP3(&D)..."},
    {.id = kFileExportPictures, .popup = 0, .row = 246, .text = "输出图片(&E)..."},
    {.id = kFileFindBackups, .popup = 0, .row = 250, .text = "找回文件(&B)", .startsGroup = true},
    {.id = kFileGetVersion, .popup = 0, .row = 251, .text = "获取文件版本号(&G)"},
    {.id = kFilePrint, .popup = 0, .row = 252, .text = "打印(&P)...", .key = "Ctrl+P", .tip = "打印",
     .icon = "document-print", .startsGroup = true},
    {.id = kFilePrintPreview, .popup = 0, .row = 253, .text = "打印预览(&V)", .icon = "document-print-preview"},
    {.id = kFilePageSetup, .popup = 0, .row = 254, .text = "页面设置(&U)", .icon = "document-page-setup"},
    {.id = kAppExit, .popup = 0, .row = 255, .text = "退出(&X)", .icon = "application-exit", .startsGroup = true},
    // Edit
    {.id = kEditUndo, .popup = 1, .row = 257, .text = "撤消(&U)", .tip = "撤消", .icon = "edit-undo"},
    {.id = kEditRedo, .popup = 1, .row = 258, .text = "重复(&R)", .tip = "重做", .icon = "edit-redo"},
    {.id = kEditSelect, .popup = 1, .row = 259, .text = "选择(&S)", .tip = "选择", .tipRow = 352,
     .icon = "edit-select-all", .startsGroup = true},
    {.id = kEditCut, .popup = 1, .row = 260, .text = "剪切(&T)", .tip = "剪切", .icon = "edit-cut"},
    {.id = kEditCopy, .popup = 1, .row = 261, .text = "复制(&C)", .tip = "复制", .icon = "edit-copy"},
    {.id = kEditPaste, .popup = 1, .row = 262, .text = "粘贴(&P)", .tip = "粘贴", .tipRow = 706, .icon = "edit-paste"},
    {.id = kEditDelete, .popup = 1, .row = 263, .text = "删除(&D)", .tip = "删除", .tipRow = 501, .icon = "edit-delete"},
    {.id = kEditInsertDurations, .popup = 1, .row = 264, .text = "插入小节(&E)", .tip = "插入时值", .tipRow = 593,
     .startsGroup = true},
    // Score
    {.id = kScoreLayout, .popup = 2, .row = 266, .text = "页面布局(&L)"},
    {.id = kScoreType, .popup = 2, .row = 267, .text = "乐谱类型(&O)"},
    {.id = kScoreTitleInfo, .popup = 2, .row = 268, .text = "标题栏信息(&T)"},
    {.id = kScorePageNumber, .popup = 2, .row = 269, .text = "页码(&P)"},
    {.id = kScoreTrackNames, .popup = 2, .row = 270, .text = "音轨名显示(&N)"},
    {.id = kScoreBarsPerLine, .popup = 2, .row = 271, .text = "设置行小节数(&C)"},
    {.id = kScoreRulerMode, .popup = 2, .row = 272, .text = "时间尺显示模式(&R)"},
    {.id = kScoreTrackSettings, .popup = 2, .row = 273, .text = "音轨谱面设置(&K)", .startsGroup = true},
    {.id = kScoreTrackSelection, .popup = 2, .row = 274, .text = "音轨显示选择(&D)"},
    {.id = kScoreMeasureProperties, .popup = 2, .row = 275, .text = "小节属性(&M)", .startsGroup = true},
    {.id = kScoreRowProperties, .popup = 2, .row = 276, .text = "乐谱行属性(&W)"},
    {.id = kScoreSystemProperties, .popup = 2, .row = 277, .text = "多声部组属性(&U)"},
    {.id = kScoreInstrumentGroups, .popup = 2, .row = 278, .text = "乐器分组设置(&I)", .startsGroup = true},
    {.id = kScoreDrumConversion, .popup = 2, .row = 279, .text = "鼓谱转换(&D)"},
    {.id = kScoreBatchSymbols, .popup = 2, .row = 280, .text = "批量调整符号(&D)"},
    {.id = kScoreQuantisation, .popup = 2, .row = 281, .text = "乐谱量化(&Q)"},
    // Play
    {.id = kPlayTransportPanel, .popup = 3, .row = 283, .text = "走带面板(&T)", .tip = "走带面板", .tipRow = 876},
    {.id = kPlayToStart, .popup = 3, .row = 284, .text = "到开始(&B)", .tip = "到开始", .tipRow = 885,
     .icon = "media-skip-backward", .startsGroup = true},
    {.id = kPlayRewind, .popup = 3, .row = 285, .text = "后退(&R)", .tip = "后退", .tipRow = 884,
     .icon = "media-seek-backward"},
    {.id = kPlayPlay, .popup = 3, .row = 286, .text = "播放(&P)", .tip = "播放", .tipRow = 887,
     .icon = "media-playback-start"},
    {.id = kPlayPause, .popup = 3, .row = 287, .text = "暂停(&A)", .tip = "暂停", .tipRow = 881,
     .icon = "media-playback-pause"},
    {.id = kPlayStop, .popup = 3, .row = 288, .text = "停止(&S)", .tip = "停止", .tipRow = 882,
     .icon = "media-playback-stop"},
    {.id = kPlayForward, .popup = 3, .row = 289, .text = "前进(&F)", .tip = "前进", .tipRow = 883,
     .icon = "media-seek-forward"},
    {.id = kPlayToEnd, .popup = 3, .row = 290, .text = "到结尾(&E)", .tip = "到最后", .icon = "media-skip-forward"},
    {.id = kPlayLoop, .popup = 3, .row = 291, .text = "重复播放(&C)", .tip = "循环播放", .tipRow = 891,
     .icon = "media-playlist-repeat", .checkable = true, .startsGroup = true},
    {.id = kPlayRecord, .popup = 3, .row = 292, .text = "MIDI录音(&R)", .tip = "MIDI键盘实时录音", .icon = "media-record"},
    // Accompaniment
    {.id = kAccompConfigure, .popup = 4, .row = 294, .text = "配置伴奏(&S)"},
    {.id = kAccompChordSelect, .popup = 4, .row = 295, .text = "和弦选择(&C)", .startsGroup = true},
    {.id = kAccompDrumSelect, .popup = 4, .row = 296, .text = "鼓点选择(&D)"},
    {.id = kAccompStyleFromMidi, .popup = 4, .row = 298, .text = "MIDI制作风格(&M)", .startsGroup = true},
    {.id = kAccompChordEditor, .popup = 4, .row = 299, .text = "自定义和弦(&H)"},
    {.id = kAccompDrumEditor, .popup = 4, .row = 300, .text = "自定义鼓点(&R)"},
    {.id = kAccompAnalysisTool, .popup = 4, .row = 301, .text = "分析工具(&P)", .startsGroup = true},
    // Karaoke
    {.id = kKaraokeControl, .popup = 5, .row = 303, .text = "卡拉OK控制(&C)", .tip = "卡拉OK", .tipRow = 855,
     .icon = "audio-input-microphone"},
    {.id = kKaraokeSongList, .popup = 5, .row = 304, .text = "歌曲列表(&L)", .tip = "歌曲列表", .tipRow = 837},
    // Setting
    {.id = kSettingMidiDevices, .popup = 6, .row = 306, .text = "MIDI设备(&D)"},
    {.id = kSettingAudioDevices, .popup = 6, .row = 307, .text = "音频设备(&U)"},
    {.id = kSettingPlugins, .popup = 6, .row = 308, .text = "音色插件设置(&P)"},
    {.id = kSettingKeyAndMeter, .popup = 6, .row = 310, .text = "调号/拍号(&M)", .startsGroup = true},
    {.id = kSettingTrackSound, .popup = 6, .row = 311, .text = "音轨乐器(&I)"},
    {.id = kSettingTempo, .popup = 6, .row = 312, .text = "速度设置(&T)"},
    {.id = kSettingMarks, .popup = 6, .row = 313, .text = "标记设置(&K)"},
    {.id = kSettingVelocity, .popup = 6, .row = 314, .text = "力度设置(&V)"},
    {.id = kSettingRepeats, .popup = 6, .row = 316, .text = "反复设置(&R)"},
    {.id = kSettingProject, .popup = 6, .row = 317, .text = "项目设置(&P)", .startsGroup = true},
    {.id = kSettingGlobalParameters, .popup = 6, .row = 318, .text = "全局参数&G)"},
    {.id = kSettingSkin, .popup = 6, .row = 319, .text = "皮肤设置&C)"},
    {.id = kSettingLanguageSimplified, .popup = 6, .row = 1345, .text = "简体中文", .checkable = true,
     .startsGroup = true},
    {.id = kSettingLanguageTraditional, .popup = 6, .row = 1346, .text = "繁體中文", .checkable = true},
    {.id = kSettingLanguageEnglish, .popup = 6, .row = 1347, .text = "English", .checkable = true},
    // Window
    {.id = kViewToolBar, .popup = 7, .row = 320, .text = "工具条(&O)", .checkable = true},
    {.id = kViewStatusBar, .popup = 7, .row = 321, .text = "状态条(&S)", .checkable = true},
    {.id = kWindowScrollView, .popup = 7, .row = 322, .text = "卷轴窗口(&L)", .tip = "卷轴窗口", .startsGroup = true},
    {.id = kWindowPageView, .popup = 7, .row = 323, .text = "页面窗口(&P)", .tip = "页面窗口"},
    {.id = kWindowTracks, .popup = 7, .row = 324, .text = "音轨窗口(&R)", .tip = "音轨窗口"},
    {.id = kWindowMidiKeyboard, .popup = 7, .row = 325, .text = "MIDI键盘(&K)", .tip = "MIDI键盘",
     .icon = "input-keyboard", .checkable = true},
    {.id = kWindowOnline, .popup = 7, .row = 326, .text = "诺塔在线(&N)", .tip = "诺塔在线", .tipRow = 1138,
     .checkable = true},
    {.id = kWindowCascade, .popup = 7, .row = 328, .text = "层叠(&T)", .startsGroup = true},
    {.id = kWindowTileHorizontally, .popup = 7, .row = 329, .text = "水平平铺(&Z)"},
    {.id = kWindowTileVertically, .popup = 7, .row = 330, .text = "垂直平铺(&V)"},
    {.id = kWindowRefresh, .popup = 7, .row = 331, .text = "刷新(&H)", .icon = "view-refresh", .startsGroup = true},
    // Help
    {.id = kHelpContents, .popup = 8, .row = 336, .text = "操作手册(&G)", .icon = "help-contents"},
    {.id = kAppAbout, .popup = 8, .row = 337, .text = "关于Notavera(&A...)", .icon = "help-about", .startsGroup = true},
    // The print-preview bar.
    {.id = kPreviewPrevPage, .tip = "前一页", .tipRow = 1329, .icon = "go-previous"},
    {.id = kPreviewNextPage, .tip = "下一页", .tipRow = 1330, .icon = "go-next"},
    {.id = kPreviewZoomIn, .tip = "放大", .tipRow = 1331, .icon = "zoom-in"},
    {.id = kPreviewZoomOut, .tip = "缩小", .tipRow = 1332, .icon = "zoom-out"},
    {.id = kPreviewClose, .tip = "关闭", .tipRow = 198, .icon = "window-close"},
    // Accelerators without a menu item or button.
    {.id = kNextPane, .key = "F6"},
    {.id = kPrevPane, .key = "Shift+F6"},
};

// The index here is the popup number that kCommands uses, so .popup = 3 means the fourth entry,
// titled by row 282. Inserting or moving an entry shifts every later popup's title away from its
// commands unless their popup numbers change with it.
constexpr PopupInfo kChildMenuPopups[] = {
    {238, "文件(&F)"}, {256, "编辑(&E)"}, {265, "乐谱(&S)"}, {282, "播放(&P)"}, {293, "自动伴奏(&A)"},
    {302, "卡拉OK(&K)"}, {305, "设置(&S)"}, {327, "窗口(&W)"}, {335, "帮助(&H)"},
};

// The key hint is written into the text, yet row names only the part before the tab: FrameItemText
// puts the table's row 239 in front of "\tCtrl+N". The separator has a null text, which is never
// read because its id is tested first.
constexpr FrameMenuItem kFrameFileItems[] = {{kFileNew, "新建(&N)\tCtrl+N", 239},
                                            {kFileOpen, "打开(&O)...\tCtrl+O", 1430},
                                            {kSeparator, nullptr},
                                            {kAppExit, "退出(&X)", 255}};
// The tool-bar item has a row of its own, 1428, since its wording differs from the child menu's
// row 320. The status-bar item is worded alike in both menus and shares row 321.
constexpr FrameMenuItem kFrameViewItems[] = {{kViewToolBar, "工具栏(&T)", 1428}, {kViewStatusBar, "状态条(&S)", 321}};
constexpr FrameMenuItem kFrameHelpItems[] = {{kAppAbout, "&About Notavera...", 1429}};

// ApplyMenuTexts pairs these popups and their items with the built menus by index, so
// BuildFrameMenu has to produce one menu per entry and one action per item, separators included,
// in this order. Each item id other than kSeparator also needs an entry in kCommands, because its
// checkable flag is read through FindCommand without a null test.
constexpr FramePopup kFrameMenuPopups[] = {
    {"文件(&F)", 238, kFrameFileItems}, {"视图(&V)", 1427, kFrameViewItems}, {"帮助(&H)", 335, kFrameHelpItems}};

// Order here is order on the bar. Every id except kSeparator must have an entry in kCommands:
// AddActions fetches the action with m_actions.at, which throws std::out_of_range for an unknown
// id. A button also needs a tip there if it has no icon, as kEditInsertDurations does, because the
// tip becomes its visible text.
constexpr int kMainBarButtons[] = {kFileNew,   kFileOpen, kFileSave,  kFileSaveAs, kSeparator,   kEditUndo,
                                   kEditRedo,  kSeparator, kEditSelect, kEditCut,   kEditCopy,    kEditPaste,
                                   kEditDelete, kEditInsertDurations};
// Five of these seven commands have no icon and appear as text, so the length of their tips drives
// the bar's width, which FitToolBars measures.
constexpr int kWindowBarButtons[] = {kWindowTracks, kWindowPageView, kWindowScrollView, kWindowMidiKeyboard,
                                     kWindowOnline, kSeparator,      kKaraokeControl,   kKaraokeSongList};
// The order is independent of the Play menu: here Record comes before Loop, while kCommands lists
// Loop first.
constexpr int kTransportBarButtons[] = {kPlayTransportPanel, kPlayToStart, kPlayRewind, kPlayPlay,
                                        kPlayPause,          kPlayStop,    kPlayForward, kPlayToEnd,
                                        kSeparator,          kPlayRecord,  kPlayLoop};
// kFilePrint is also a File menu item and shares one action with it. The other five commands have
// no popup, so this bar is their only place on screen.
constexpr int kPreviewBarButtons[] = {kFilePrint,    kSeparator,      kPreviewPrevPage, kPreviewNextPage,
                                      kPreviewZoomIn, kPreviewZoomOut, kSeparator,       kPreviewClose};

// Joins a bar id to its button list. The span does not own the buttons; it views one of the static
// arrays above.
struct ToolBarInfo {
    int bar;
    std::span<const int> buttons;
};

// A bar has to be listed here to get buttons: ToolBarButtons and ToolBarOf know no others.
// ToolBarOf searches in this order, so a command placed on two bars would be reported for the
// earlier one.
constexpr ToolBarInfo kToolBars[] = {{kMainToolBar, kMainBarButtons},
                                     {kWindowToolBar, kWindowBarButtons},
                                     {kTransportToolBar, kTransportBarButtons},
                                     {kPreviewToolBar, kPreviewBarButtons}};

} // namespace

// CFrameCommands creates one action per entry, so ids must be unique. For a repeated id,
// m_actions.emplace would keep the first action and FindCommand would find only the first entry,
// while the second action would still be created and registered.
std::span<const CommandInfo> Commands() { return kCommands; }

// A linear search; the result points into the static table, so callers may keep it and must not
// delete it. ApplyMenuTexts and BuildFrameMenu dereference it directly, relying on their ids
// coming from these tables.
const CommandInfo* FindCommand(int id) {
    const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [id](const CommandInfo& command) { return command.id == id; });
    // The search yields the array's end pointer on a miss, which is not null and must not be
    // dereferenced, hence the translation.
    return found == std::end(kCommands) ? nullptr : found;
}

// Builds the initial text of a command's action: kFileNew gives "新建(&N)\tCtrl+N", and kFileOpen's
// trailing tab part is "\tCtrl+O". Commands without a key get the bare text.
QString ResourceText(const CommandInfo& command) {
    QString text = QString::fromUtf8(command.text);
    // Both parts are required. kNextPane has the key F6 but no text, and without the first test
    // its action would be labelled with a lone tab and "F6"; as it is, the text stays empty.
    if (command.text && command.key)
        text += u'\t' + QString::fromLatin1(command.key);
    return text;
}

std::span<const PopupInfo> ChildMenuPopups() { return kChildMenuPopups; }

// Collects a popup by scanning the whole table, so the order of the entries, not their row
// numbers, sets the menu order: row 247 stands before row 245 in the File popup. Position 1 gives
// ten values, the eight Edit commands with a kSeparator before kEditSelect and another before
// kEditInsertDurations.
std::vector<int> PopupItems(int position) {
    std::vector<int> items;
    // Commands outside the menu carry popup -1, so position -1 would otherwise match them and
    // return the preview and pane commands as if they formed a popup.
    if (position < 0)
        return items;
    for (const CommandInfo& command : kCommands) {
        if (command.popup != position)
            continue;
        // The separator goes in before its command. A group start on a popup's first item adds
        // none, so no menu opens with a separator.
        if (command.startsGroup && !items.empty())
            items.push_back(kSeparator);
        items.push_back(command.id);
    }
    return items;
}

// The index of a popup in this span is also its index in m_frameMenu.
std::span<const FramePopup> FrameMenuPopups() { return kFrameMenuPopups; }

// MakeToolBar takes its buttons from here for the frame's bars and the preview bar alike.
std::span<const int> ToolBarButtons(int bar) {
    for (const ToolBarInfo& info : kToolBars) {
        if (info.bar == bar)
            return info.buttons;
    }
    // An unknown bar is no error; MakeToolBar would turn the empty span into a bar without
    // buttons.
    return {};
}

// The reverse of ToolBarButtons: kEditUndo gives kMainToolBar, and kScoreLayout, which has no
// button, gives 0.
int ToolBarOf(int id) {
    // Every bar's list contains kSeparator, so without this test the search would report the main
    // bar for it.
    if (id == kSeparator)
        return 0;
    for (const ToolBarInfo& info : kToolBars) {
        if (std::find(info.buttons.begin(), info.buttons.end(), id) != info.buttons.end())
            return info.bar;
    }
    return 0;
}

} // namespace commands
