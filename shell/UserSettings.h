#pragma once

#include <QString>

#include <array>
#include <cstdint>

// A Windows COLORREF value, 0x00BBGGRR, as the settings file stores colours.
using ColorRef = std::uint32_t;

// The user's settings, as the settings file keeps them. The values here are the
// ones a start without a settings file ends with, except where a comment says.
struct UserSettings {
    // Texts.
    QString projectDir;           // "PROJECT_DIR": the starting folder of Open and of new songs' names
    QString styleFile;            // "STYLE_FILE": the accompaniment's default style
    QString chordFile;            // "CHORD_FILE": the default chord patterns
    QString drumFile;             // "DRUM_FILE": the default drum patterns
    QString instrumentScriptFile; // "VUZOVEV_SCRIPT_FILE": empty when no script is used
    QString webVersionTag;        // "WBSVER_TYPE"
    QString webScoreDomain;       // "WBSCORE_DOM": base address of the online score pages, ending in '/'

    std::int32_t undoDepth = 18;  // stored only: the undo history has a fixed depth
    std::int32_t smartKey = 1;    // find the key signature of a MIDI file read
    std::int32_t showNewVersion = 0; // look for a newer version at start-up: only when the user asks
    std::int32_t language = 0;    // the interface language (CLangTexts::UiLanguage)
    ColorRef dialogColor = 0x00CDB9AD;
    std::array<ColorRef, 3> customColors = {0x00CDB9AD, 0x0082604D, 0x003E918C};
    std::int32_t onlineAutoRun = 0; // "ONLINE_AUTO_RUN": show the online panel at start-up
    std::int32_t pluginAutoCheck = 0;
    std::int32_t showInputRule = 1; // stored only
    std::int32_t showMarks = 0;
    std::int32_t midiKeyboard = 1;  // show the on-screen MIDI keyboard window
    std::int32_t autoSave = 1;      // 0 turns the safety copies of a changed song off
    std::int32_t runCount = 0;
    std::int32_t variantType = 0;   // stored only
    std::int32_t defaultStaffWidth = 18;
    // Which window note input opens: 1 the computer keyboard, 2 the MIDI keyboard,
    // anything else the note palette.
    std::int32_t noteInputMode = 0;
    std::int32_t durationAfterPitch = 0;
    // The editing view the program starts in (1 the scroll view, 2 the page view).
    std::int32_t startView = 1;
    std::int32_t controllerLaneShown = 0;
    std::int32_t pianoRollPos = 180;
    // The most measures a song is shown and played with: 500 until the file is
    // read, which never leaves it below 300.
    std::int32_t measureLimit = 500;

    // The play-position lines of the page and scroll views and the input-position
    // line: colour, width in pixels and opacity (the pen's alpha).
    struct LineStyle {
        ColorRef color = 0x008080FF;
        std::int32_t width = 4;
        std::int32_t opacity = 180;

        friend bool operator==(const LineStyle&, const LineStyle&) = default;
    };
    LineStyle pagePlayLine;
    LineStyle scrollPlayLine;
    LineStyle inputLine{0x000000E1, 1, 180}; // its opacity is not stored
    std::int32_t playLineRefresh = 6;        // a view moves its play line every N-th tick message
    std::int32_t playLineFollowsNotes = 0;   // 1: a play line moves only from note to note of the current track
    std::int32_t roundPlayLineHead = 0;      // the page view's play line has round caps
    std::int32_t accompanimentIntro = 0;     // the accompaniment's section plan starts with an intro
    // The sound system the built-in synthesizer plays through (midi::SynthAudioDriver):
    // 0 automatic, 1 PipeWire or PulseAudio, 2 JACK, 3 ALSA.
    std::int32_t synthAudioDriver = 0;
    // How long before its instant playback hands a message to a JACK output, in
    // milliseconds (see midi::LookAhead).
    std::int32_t lookAheadMs = 10;
    // Stored by earlier versions, which counted the look-ahead in the output's
    // cycles: still at least that many cycles. 0 when none is stored.
    std::int32_t lookAheadCycles = 0;
    // 0 once the user chose not to be asked again when the MIDI output cannot
    // play: the status bar alone tells it then.
    std::int32_t askWithoutOutput = 1;

    // With velocity mode 0 every new note takes entry 0 of the table, otherwise
    // the entry of its beat in the measure (entry 1 for the first beat).
    std::int32_t velocityMode = 1;
    std::array<std::uint8_t, 17> velocityTable = {100, 120, 100, 116, 96, 100, 100, 100, 100,
                                                  100, 100, 100, 100, 100, 100, 100, 100};
    // Which notations the score rows show: 0 numbered notation only, 1 staff only,
    // 2 numbered notation above the staff, 3 staff above numbered notation.
    std::int32_t scoreType = 3;

    // The dialog colour and the custom colours back to those of a start
    // without a settings file.
    void RestoreDefaultColours() {
        const UserSettings fresh;
        dialogColor = fresh.dialogColor;
        customColors = fresh.customColors;
    }

    friend bool operator==(const UserSettings&, const UserSettings&) = default;
};
