#pragma once

#include "texts/UiTextData.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

// The table of every user-interface text that follows the interface language:
// rows 0 to 1456, filled in simplified Chinese, traditional Chinese or English
// from texts built into the program. A row holds exactly what the last fill
// that covers it put there; a fill never empties a row it does not cover.
//
// Threads: only the user-interface thread changes the table (SetLanguage,
// LoadTexts, the fills): at start-up and from the language menu. Another
// thread (a file reader's worker) may only read rows, and only while the
// user-interface thread waits for it without handling events, so no switch
// can come meanwhile; the worker's start and the wait for its end order its
// reads after the last switch and before the next. The rows are not guarded.
class CLangTexts {
public:
    static constexpr int kRowCount = 1865;

    // The language ids, as stored in the setting "LANG_DATA". Any other id
    // fills English and is stored as given.
    enum UiLanguage : std::int32_t {
        kSimplifiedChinese = 0,
        kTraditionalChinese = 1,
        kEnglish = 2,
        kJapaneseCodePage = 3, // no fill: the rows keep what they hold
        kAutomatic = 100,      // resolved from the system when the texts load
    };

    // Language automatic, every row in simplified Chinese.
    CLangTexts();

    std::int32_t GetLanguage() const { return m_language; }
    // Stores the language and loads its texts.
    void SetLanguage(std::int32_t language);
    // The language the system suggests: 0, 1, 2 or 3. Stores nothing.
    static std::int32_t DetectLanguage();
    // Resolves the automatic language, then fills the rows for the stored one.
    void LoadTexts();

    void FillSimplifiedChinese();
    void FillTraditionalChinese();
    void FillEnglish();

    // Throws std::out_of_range for a row outside 0 to 1456.
    const QString& Row(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    // The row's text; for kNoRow the text given (UTF-8), which then stays the
    // same in every language.
    static constexpr int kNoRow = -1;
    QString RowOr(int row, const char* text) const;

    // The captions of message boxes: "错误!", "注意!", and "错误", "警告",
    // "提示", "注意", "注意！", "警告!".
    static constexpr int kErrorMarkCaptionRow = 200;
    static constexpr int kNoticeCaptionRow = 201;
    static constexpr int kErrorCaptionRow = 1269;
    static constexpr int kWarningCaptionRow = 1270;
    static constexpr int kHintCaptionRow = 1271;
    static constexpr int kPlainNoticeCaptionRow = 1272;
    static constexpr int kWideNoticeCaptionRow = 1273;
    static constexpr int kWarningMarkCaptionRow = 1274;
    // "音频设备设置错误!": the caption of a fault of the audio device and
    // plug-in settings.
    static constexpr int kAudioDeviceErrorCaptionRow = 1790;
    // "没能正常关闭文件,清重新启动软件!": the open document could not be
    // closed; the file commands and the style manager's tell it.
    static constexpr int kCloseFailedRow = 1287;
    // The failures of file operations: "Cannot open the chosen file!",
    // "Error reading the file!" and "Error saving the file!".
    static constexpr int kOpenFailedRow = 1275;
    static constexpr int kReadErrorRow = 1368;
    static constexpr int kSaveErrorRow = 1400;
    // The style files' own: "Sorry, the file you opened is not a style file!"
    // and "Error reading the style file!".
    static constexpr int kNotStyleFileRow = 1502;
    static constexpr int kStyleReadErrorRow = 1505;
    // The General MIDI percussion names, key 35 at row 0 and the 46 keys after it.
    static constexpr int kDrumNameRow = 0;
    static constexpr int kFirstDrumKey = 35;
    static constexpr int kLastDrumKey = 81;
    // The General MIDI program names, program 0 ("1-Acoustic Grand Piano") at
    // this row and the other 127 after it.
    static constexpr int kProgramNameRow = 47;
    static constexpr int kProgramCount = 128;
    // Our own name for the General MIDI instrument set of the MIDI output.
    static constexpr int kGeneralMidiRow = 1464;
    // An effect slot that holds no plug-in.
    static constexpr int kNoEffectRow = 1465;

private:
    void Fill(std::span<const texts::RowText> texts);

    std::int32_t m_language = kAutomatic;
    std::array<QString, kRowCount> m_rows;
};

// The program's one text table.
CLangTexts& g_LangTexts();
