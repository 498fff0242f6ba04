/*
 * Checks the table of interface texts: what each language's fill writes, which rows keep older
 * content, and which language id is stored. Expected texts for sample rows sit in one constant
 * table that two of the tests walk; others copy the whole table before and after a language change
 * and compare the copies. The fixture gives each of its tests a new table, which starts with
 * simplified Chinese texts under the automatic id. The detection tests put a locale in place first
 * and then ask for the automatic language. The last test looks at the table shared by the whole
 * program instead.
 */
#include "texts/LangTexts.h"

#include "tests/texts/CjkText.h"
#include "tests/support/LocaleScope.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using Snapshot = std::array<QString, CLangTexts::kRowCount>;

// Copies every row into an array of strings, so a snapshot keeps its texts when the table is
// switched to another language later. Two snapshots compare equal only if all rows match.
Snapshot Rows(const CLangTexts& table) {
    Snapshot rows;
    for (int row = 0; row < CLangTexts::kRowCount; ++row)
        rows[static_cast<std::size_t>(row)] = table.Row(row);
    return rows;
}

// A few rows of every group, as the tables give them.
struct RowCase {
    // Index passed to CLangTexts::Row, from 0 to kRowCount - 1.
    int row;
    const char* english;
    const char* simplified;
    const char* traditional;
};

// The literals are compared with Row(...).toStdString(), which gives UTF-8, so blanks, "\r\n" and
// full-width marks count byte for byte. Row 1814 in English, for example, must keep the blank
// after "Clear Loaded".
const RowCase kRowCases[] = {
    // General MIDI percussion, programs and controller lanes.
    {0, "35 Acoustic Bass Drum", "低音鼓", "低音鼓"},
    {7, "42 Closed High Hat", "闭踩镲", "閉踩镲"},
    {10, "Low Tom", "低音桶鼓", "低音桶鼓"},
    {25, "60 High Bongo", "高音曼波鼓", "高音曼波鼓"},
    {46, "Open Triangle", "开击三角铁", "開擊三角鐵"},
    {47, "1-Acoustic Grand Piano", "1-大钢琴", "1-大鋼琴"},
    {71, "25-Nylon Acoustic Guitar", "25-尼龙弦原声吉它", "25-尼龍原聲吉他"},
    {129, "83-Callope Lead", "83-领奏 3(气笛风琴)", "83-領奏 3(汽笛風琴)"},
    {167, "121-Guitar Fret Noise", "121-吉它滑品音", "121-吉他滑品音"},
    {174, "128-Gun Shot", "128-枪声", "128-槍聲"},
    {177, "ChannelPressure", "通道触后", "通道觸后"},
    {178, "1-ModulationWheel", "1-颤音", "1-顫音"},
    // Common captions, the window titles and messages.
    {195, "Ok", "确定", "確定"},
    {204, "Drum", "鼓点", "鼓點"},
    {207, "Staffwise V12.0", "五线谱通 V12.0", "五線譜通 V12.0"},
    {211, "Notavera V12.0", "诺塔维拉 V12.0", "諾塔維拉 V12.0"},
    {217, R"(Sorry! Something Is Error,Please Select "File->Save As" To Save Your Data,And Restart This Program!)",
     R"(对不起,软件运行时,出现了异常,请选 "文件->另存为",保存您的数据,然后重新启动软件再进行操作!)",
     R"(對不起,軟體運行時出現了異常,請選 "文件->另存為" 保存您的數據,然後重新啟動軟體,再進行操作!)"},
    {235, "M Count", "小节", "小節數"},
    // The main menu.
    {238, "&File", "文件(&F)", "檔案(&F)"},
    {239, "&New...", "新建(&N)", "新增(&N)"},
    {240, "&Open...", "打开(&O)", "開啟檔案(&O)"},
    // English items take English mnemonics, unique in their menu.
    {247, "Import MusicXM&L...", "导入MusicXML(&L)", "導入MusicXML(&L)"},
    {248, "Output NoteScr&ipt...", "导出音符文本(&E)", "導出音符文本(&E)"},
    {249, "Impor&t NoteScript...", "导入音符文本(&T)", "導入音符文本(&T)"},
    {275, "&Measure &Property", "小节属性(&M)", "小節屬性(&M)"},
    {318, "&Global Parameter", "全局参数&G)", "全局參數(&G)"},
    {337, "&About Notavera...", "关于Notavera(&A...)", "關於Notavera(&A...)"},
    // Windows, view bars, tracks panes and the MIDI keyboard.
    {338, "Scroll Window :  ", "卷轴窗口  ", "滾動窗口  "},
    {341, "NoName.jp", "无标题.jp", "無標題.jp"},
    {347, "X Zoom Out", "X向缩小", "X向縮小"},
    {370, "Insert Duration Error!", "插入小节时值时出错!", "插入小節時出錯！"},
    {413, "MIDI Keyboard", "MIDI 键盘", "MIDI 鍵盤"},
    {435, "About Notavera", "关于Notavera", "關於Notavera"},
    // Dialogs.
    {438, "Slur Property", "连音线符号属性", "連音線符號屬性"},
    {460, "Import...", "导入...", "導入和弦..."},
    {525, "Meter＝", "拍   号   ＝", "拍    號  ＝"},
    {534, "Import...", "导入鼓点...", "導入鼓點..."},
    {571, "Stytle:", "字形:", "字形:"},
    {645, "  Avoiding Losing Your Data, Please Save Your Work Before You Do This Parsing!",
     "  该操作数据处理量较大,请保存好您的作品,然后再操作!", "  該操作數據處理量較大,請保存好您的作品,然後再操作!"},
    {696, "First", "第一音符", "第一音符"},
    {776, "Suona", "唢呐", "嗩吶"},
    {850, R"(NOTICE: Please Select Line In Types To "Stereo";  And Then Adjust Recording Volume Or Playing Volume.)",
     R"(录音提示:  请将"录音线路"设成"立体声",  然后根据录音效果,  适当调整录音音量和播放音量.)",
     R"(錄音提示:  請將"錄音線路"設置為"立體聲"選項,  然後根據錄音效果,  適當調整錄音音量和播放音量.)"},
    {942, "Display Mode Each Row", "每行显示量", "每行顯示量"},
    {999, "No Range For Modify,Please Select It!", "当前没有选择修改范围!", "當前沒有選擇修改的範圍!"},
    {1003, "Measure End Is:%d,Beat End Is:%d.\r\n", "终止位置:第%d小节,第%d拍.\r\n", "終止位置:第%d小節,第%d拍.\r\n"},
    {1122, "Set Default Group,It'll Clear Current Groups,Do It?",
     "该操作将恢复软件安装时的初始符号组,会清除当前的所有符号组,恢复吗?",
     "該操作將恢復軟件安裝時的初始符號組,會清除當前的所有符號組,恢復嗎? "},
    {1147, "Number... To Staff Score", "简线对照谱", "間譜线譜對照譜"},
    {1241, "Other", "其他", "其他"},
    {1263, "No Thanks", "以后再说", "以後再說"},
    {1264, "This note is already in the beat!", "该拍中已有此音!", "該拍中已有此音!"},
    {1266, "Print the first %1 bars only?", "只打印前%1小节吗?", "只列印前%1小節嗎?"},
    {1275, "Cannot open the chosen file!", "不能打开所选文件!", "不能打開所選檔案!"},
    {1344, "Ready", "就绪", "就緒"},
    // The frame's own Help menu names this program.
    {1429, "&About Notavera...", "关于Notavera(&A)...", "關於Notavera(&A)..."},
    // The plug-in test panel and information window: a blank at the end, and lines.
    {1814, "Clear Loaded ", "清除已加载", "清除已載入"},
    {1816, "Effect Index=%1 \r\nPathName:\r\n%2", "插件序号=%1 \r\n路径:\r\n%2", "插件序號=%1 \r\n路徑:\r\n%2"},
    {1860, "All Files (*.*)", "所有文件 (*.*)", "所有檔案 (*.*)"},
    // The audio device dialog's default wave output.
    {1861, "No Driver", "无驱动", "無驅動"},
};

// The simplified-Chinese fill writes this text, and it then stays in the table under the other
// languages too.
constexpr const char* kRow228 = "一线谱鼓谱号";
// A selection of the rows that no fill writes, so they stay empty whatever the language. A row
// that gains a text in one of the fills has to leave this list.
constexpr int kAlwaysEmptyRows[] = {409, 410, 411, 412, 414, 415, 439, 440, 442, 1250, 1251};

class LangTexts : public ::testing::Test {
protected:
    // Converts to UTF-8 so that a row can be compared with the narrow literals here. An index
    // outside the table makes Row throw std::out_of_range.
    std::string Text(int row) const { return m_table.Row(row).toStdString(); }

    // GoogleTest builds a new fixture for each test, so language changes made in one test don't
    // reach the next.
    CLangTexts m_table;
};

TEST_F(LangTexts, StartsAutomaticInSimplifiedChinese) {
    // The stored id is still kAutomatic although the texts are already simplified Chinese:
    // constructing the table doesn't run the locale detection, which would replace the id with its
    // result.
    EXPECT_EQ(m_table.GetLanguage(), CLangTexts::kAutomatic);
    for (const RowCase& expected : kRowCases)
        EXPECT_EQ(Text(expected.row), expected.simplified) << "row " << expected.row;
}

TEST_F(LangTexts, EachFillWritesItsTexts) {
    for (const RowCase& expected : kRowCases) {
        SCOPED_TRACE(expected.row);
        // Calls the fills directly, without SetLanguage. Each fill overwrites the text of the one
        // before: row 238 goes from "&File" to "檔案(&F)" and then to "文件(&F)".
        m_table.FillEnglish();
        EXPECT_EQ(Text(expected.row), expected.english);
        m_table.FillTraditionalChinese();
        EXPECT_EQ(Text(expected.row), expected.traditional);
        m_table.FillSimplifiedChinese();
        EXPECT_EQ(Text(expected.row), expected.simplified);
    }
}

TEST_F(LangTexts, HoldsRowsZeroTo1456) {
    // With 1865 rows the last valid index is 1864. Adding rows means changing this number and, in
    // the table data, keeping every row index below it.
    EXPECT_EQ(CLangTexts::kRowCount, 1865);
    EXPECT_EQ(Text(1862), "第%1行");
    EXPECT_EQ(Text(1864), "当前操作，将清除已添加的分隔符，你确定要执行此操作吗？");
    EXPECT_EQ(Text(1263), "以后再说");
    EXPECT_EQ(Text(1264), "该拍中已有此音!");
    EXPECT_EQ(Text(1266), "只打印前%1小节吗?");
    EXPECT_EQ(Text(1377), "当前文件不是标准的MusicXML文件!");
    EXPECT_EQ(Text(1384), "尚未提供此功能");
    EXPECT_EQ(Text(1385), "符号的功能描述:");
    EXPECT_EQ(Text(1426), "不能创建程序文件夹 %1");
    EXPECT_EQ(Text(1429), "关于Notavera(&A)...");
    EXPECT_EQ(Text(1430), "打开(&O)...");
    EXPECT_EQ(Text(1431), "MIDIIn录制开始时出错!");
    EXPECT_EQ(Text(1442), "当前符号，至少需要一行数据，请添加!");
    EXPECT_EQ(Text(1456), "128分音符");
    EXPECT_EQ(Text(1461), "隐藏控制码");
    EXPECT_EQ(Text(1462), "您确定要清除当前音轨的所有控制码吗？");
    // The two named rows are checked through their texts, so a constant that points at a
    // neighbouring row shows up here.
    EXPECT_EQ(Text(CLangTexts::kGeneralMidiRow), "通用MIDI");
    EXPECT_EQ(Text(CLangTexts::kNoEffectRow), "无效果器");
    // The first index past the end and the one before the start must both throw rather than give
    // an empty text.
    EXPECT_THROW(m_table.Row(CLangTexts::kRowCount), std::out_of_range);
    EXPECT_THROW(m_table.Row(-1), std::out_of_range);
}

TEST_F(LangTexts, SwitchingThereAndBackRestoresEveryRow) {
    // Taken before any switch, so it holds the texts the table was constructed with. The later
    // comparisons show that SetLanguage(kSimplifiedChinese) brings back exactly this state.
    const Snapshot simplified = Rows(m_table);
    m_table.SetLanguage(CLangTexts::kEnglish);
    const Snapshot english = Rows(m_table);
    EXPECT_NE(english, simplified);

    m_table.SetLanguage(CLangTexts::kSimplifiedChinese);
    EXPECT_EQ(Rows(m_table), simplified);

    m_table.SetLanguage(CLangTexts::kTraditionalChinese);
    EXPECT_NE(Rows(m_table), simplified);
    // English is reached from traditional Chinese this time, and from simplified Chinese the first
    // time. Equal snapshots show that the result doesn't depend on the language before it.
    m_table.SetLanguage(CLangTexts::kEnglish);
    EXPECT_EQ(Rows(m_table), english);
    m_table.SetLanguage(CLangTexts::kSimplifiedChinese);
    EXPECT_EQ(Rows(m_table), simplified);
}

TEST_F(LangTexts, RowsNoFillCoversKeepWhatTheyHold) {
    // The order matters little for the empty rows, but row 228 is tested under English and
    // traditional Chinese before simplified Chinese is filled again. Its text there can only come
    // from the construction of the table.
    for (const int language : {CLangTexts::kEnglish, CLangTexts::kTraditionalChinese, CLangTexts::kSimplifiedChinese}) {
        SCOPED_TRACE(language);
        m_table.SetLanguage(language);
        EXPECT_EQ(Text(228), kRow228) << "only the simplified-Chinese fill writes row 228";
        for (const int row : kAlwaysEmptyRows)
            EXPECT_TRUE(m_table.Row(row).isEmpty()) << "row " << row;
    }
}

// The language menu names each language in that language.
TEST_F(LangTexts, EnglishShowsChineseOnlyInRow228AndTheLanguageNames) {
    m_table.SetLanguage(CLangTexts::kEnglish);
    std::set<int> chinese;
    for (int row = 0; row < CLangTexts::kRowCount; ++row)
        if (nvtest::HasCjkCharacter(m_table.Row(row)))
            chinese.insert(row);
    // Row 228 appears because the table began in simplified Chinese and the English fill leaves
    // that row alone. Rows 1345 and 1346 are written by the English fill itself.
    const std::set<int> expected{228, 1345, 1346};
    EXPECT_EQ(chinese, expected);
}

TEST_F(LangTexts, AnyOtherLanguageIdFillsEnglishAndIsKept) {
    for (const int language : {7, 4, -1, 99, 101}) {
        SCOPED_TRACE(language);
        // Goes back to Chinese before each id. Without this step the English texts left by the
        // previous id would let the check pass even if the call filled nothing.
        m_table.SetLanguage(CLangTexts::kSimplifiedChinese);
        m_table.SetLanguage(language);
        // The id is stored as given and not replaced by kEnglish, so GetLanguage can return a
        // value that has no texts of its own.
        EXPECT_EQ(m_table.GetLanguage(), language);
        EXPECT_EQ(Text(238), "&File");
        EXPECT_EQ(Text(211), "Notavera V12.0");
    }
}

TEST_F(LangTexts, TheJapaneseCodePageKeepsEveryRow) {
    // Starts from traditional Chinese, which differs from the initial texts, to show that this id
    // leaves the rows as they are instead of filling in some default language.
    m_table.SetLanguage(CLangTexts::kTraditionalChinese);
    const Snapshot traditional = Rows(m_table);
    m_table.SetLanguage(CLangTexts::kJapaneseCodePage);
    EXPECT_EQ(m_table.GetLanguage(), CLangTexts::kJapaneseCodePage);
    EXPECT_EQ(Rows(m_table), traditional);
}

// Row 240 serves as the probe because its text differs in all three languages, so it tells which
// fill ran.
struct DetectCase {
    const char* locale;
    int language;
    const char* row240;
};

TEST_F(LangTexts, AutomaticDetectsFromTheLocaleAndStoresTheResult) {
    // Neighbouring cases expect different languages, so row 240 has to change every time and a
    // detection that does nothing would fail. The empty locale name ends in English.
    const DetectCase cases[] = {{"zh_TW.UTF-8", CLangTexts::kTraditionalChinese, "開啟檔案(&O)"},
                                {"en_US.UTF-8", CLangTexts::kEnglish, "&Open..."},
                                {"zh_CN.UTF-8", CLangTexts::kSimplifiedChinese, "打开(&O)"},
                                {"", CLangTexts::kEnglish, "&Open..."}};
    for (const DetectCase& detect : cases) {
        SCOPED_TRACE(detect.locale);
        // The locale has to be in place before SetLanguage, which reads it during the call.
        nvtest::CLocaleScope scope(detect.locale);
        m_table.SetLanguage(CLangTexts::kAutomatic);
        // The detected id replaces kAutomatic. Asking for kAutomatic again in the next round runs
        // the detection anew.
        EXPECT_EQ(m_table.GetLanguage(), detect.language);
        EXPECT_EQ(Text(240), detect.row240);
    }
}

TEST_F(LangTexts, AutomaticOnAJapaneseSystemKeepsTheSimplifiedTexts) {
    nvtest::CLocaleScope scope("ja_JP.UTF-8");
    // Detection yields the Japanese code page id, which fills nothing, so row 240 still holds the
    // simplified Chinese text from construction.
    m_table.SetLanguage(CLangTexts::kAutomatic);
    EXPECT_EQ(m_table.GetLanguage(), CLangTexts::kJapaneseCodePage);
    EXPECT_EQ(Text(240), "打开(&O)");
}

TEST(LangTextsInstance, TheProgramHasOneTableInSimplifiedChinese) {
    // This table lives as long as the program and is shared, unlike the fixture's. The checks
    // below hold only while no earlier test in the same process has changed its language.
    CLangTexts& table = g_LangTexts();
    EXPECT_EQ(&table, &g_LangTexts());
    EXPECT_EQ(table.GetLanguage(), CLangTexts::kAutomatic);
    EXPECT_EQ(table.Row(211).toStdString(), "诺塔维拉 V12.0");
}

} // namespace
