#include "shell/SettingsFile.h"

#include "platform/AppPaths.h"
#include "platform/PathUtils.h"
#include "platform/ProfileFile.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <variant>

namespace {

// The variant's name, or empty for a variant that has none.
QString VariantConfigFile(std::int32_t variant, const char* first, const char* second) {
    switch (variant) {
    case 0:
        return GetConfigFilePath(first);
    case 1:
        return GetConfigFilePath(second);
    default:
        return QString();
    }
}

} // namespace

QString GetSettingsPath(std::int32_t productVariant) {
    return VariantConfigFile(productVariant, "NvSetting.ini", "SfwSetting.ini");
}

QString GetDefaultSymbolsPath(std::int32_t productVariant) {
    return VariantConfigFile(productVariant, "NvDefault.smbl", "SfwDefault.smbl");
}

QString GetInitialSymbolsPath(std::int32_t productVariant) {
    return VariantConfigFile(productVariant, "NvDefault0.smbl", "SfwDefault0.smbl");
}

namespace settings_file {
namespace {

using platform::CProfileFile;

const QString kPathSection = QStringLiteral("PATH_SETTING");
const QString kGlobalSection = QStringLiteral("GLOBAL_SETING");
const QString kVelocitySection = QStringLiteral("VELOCITY_SETING");

// Text values are kept to what a 260-character buffer holds.
constexpr int kMaxTextLength = 259;


QString InFolder(const SettingsDefaults& defaults, std::string_view folder, const char* name) {
    return JoinPath(JoinPath(defaults.appDir, QString::fromLatin1(folder)), QString::fromUtf8(name));
}

struct TextKey {
    const char* key;
    QString UserSettings::*field;
    QString (*fallback)(const SettingsDefaults&);
    bool emptyTakesFallback;
};

const std::array<TextKey, 7> kTextKeys = {{
    {"PROJECT_DIR", &UserSettings::projectDir, [](const SettingsDefaults& d) { return d.appDir; }, true},
    {"STYLE_FILE", &UserSettings::styleFile,
     [](const SettingsDefaults& d) { return InFolder(d, platform::kStylesFolder, "DefStyle.sy"); }, true},
    {"CHORD_FILE", &UserSettings::chordFile,
     [](const SettingsDefaults& d) { return InFolder(d, platform::kStylesFolder, "DefChord.crd"); }, true},
    {"DRUM_FILE", &UserSettings::drumFile,
     [](const SettingsDefaults& d) { return InFolder(d, platform::kStylesFolder, "DefDrum.drm"); }, true},
    // An empty script name means the user chose to use no script.
    {"VUZOVEV_SCRIPT_FILE", &UserSettings::instrumentScriptFile,
     [](const SettingsDefaults& d) { return InFolder(d, platform::kScriptsFolder, "yamaha kb291.txt"); }, false},
    {"WBSVER_TYPE", &UserSettings::webVersionTag, [](const SettingsDefaults& d) { return d.webVersionTag; }, true},
    {"WBSCORE_DOM", &UserSettings::webScoreDomain, [](const SettingsDefaults&) { return settings_file::DefaultWebScoreDomain(); },
     true},
}};

// Where a number lives: most keys in a 32-bit integer, colours in a COLORREF and
// the play lines in their line styles.
using LineField = std::int32_t UserSettings::LineStyle::*;
using LineColor = ColorRef UserSettings::LineStyle::*;
struct InLine {
    UserSettings::LineStyle UserSettings::*line;
    LineField field;
};
struct ColorInLine {
    UserSettings::LineStyle UserSettings::*line;
    LineColor field;
};
struct InCustomColors {
    std::size_t index;
};
using Holder = std::variant<std::int32_t UserSettings::*, ColorRef UserSettings::*, InLine, ColorInLine, InCustomColors>;

std::int32_t& Field(UserSettings& s, std::int32_t UserSettings::*field) { return s.*field; }
ColorRef& Field(UserSettings& s, ColorRef UserSettings::*field) { return s.*field; }
std::int32_t& Field(UserSettings& s, InLine place) { return (s.*place.line).*place.field; }
ColorRef& Field(UserSettings& s, ColorInLine place) { return (s.*place.line).*place.field; }
ColorRef& Field(UserSettings& s, InCustomColors place) { return s.customColors[place.index]; }

// The values the program can work with; a stored value outside them takes the nearest one.
struct Range {
    std::int32_t low;
    std::int32_t high;
};
constexpr Range kAnyValue{INT32_MIN, INT32_MAX};

struct NumberKey {
    const char* key;
    Holder holder;
    std::int64_t fallback; // wide enough for every colour and every integer
    Range range = kAnyValue;
};

using U = UserSettings;
using Line = UserSettings::LineStyle;

// "EDITING_VIEW_STATE" is read into the start view and written from the view shown.
const std::array<NumberKey, 41> kGlobalKeys = {{
    {"UNDO_DATA", &U::undoDepth, 18},
    {"SMART_KEY", &U::smartKey, 1},
    {"SHOW_NEW_VERSION", &U::showNewVersion, 0},
    // Until the user chooses one, the interface follows the system's language
    // at each start: nothing is stored.
    {"LANG_DATA", &U::language, CLangTexts::kAutomatic},
    {"DLG_COLOR", &U::dialogColor, 0x00CDB9AD},
    {"DLG_COLOR_DEFINE1", InCustomColors{0}, 0x00CDB9AD},
    {"DLG_COLOR_DEFINE2", InCustomColors{1}, 0x0082604D},
    {"DLG_COLOR_DEFINE3", InCustomColors{2}, 0x003E918C},
    // The online panel connects at start only when the user chose so.
    {"ONLINE_AUTO_RUN", &U::onlineAutoRun, 0},
    {"VST_AUTO_CHECK", &U::pluginAutoCheck, 0, {0, 2}},
    {"SHOW_INPUT_RULE", &U::showInputRule, 1},
    {"SHOW_MARK", &U::showMarks, 0},
    {"MKBOARD_DATA", &U::midiKeyboard, 1},
    {"ATSAVE_DATA", &U::autoSave, 1},
    {"UCNT_DATA", &U::runCount, 0},
    {"VER_TYPE", &U::variantType, 0},
    {"DEFSTF_WIDTH", &U::defaultStaffWidth, 18},
    {"NOTE_INPUT_MODE", &U::noteInputMode, 0},
    {"INPUT_DUR_LATE_MODE", &U::durationAfterPitch, 0},
    {"EDITING_VIEW_STATE", &U::startView, 1, {1, 2}},
    {"MIDI_EVENT_VIEW_STATE", &U::controllerLaneShown, 0},
    {"PIANO_ROLL_POS", &U::pianoRollPos, 180},
    {"MEASURE_LIMIT", &U::measureLimit, 300, {300, INT32_MAX}},
    {"PLAYPAGE_LINE_CLR", ColorInLine{&U::pagePlayLine, &Line::color}, 0x008080FF},
    {"PLAYPAGE_LINE_WIDTH", InLine{&U::pagePlayLine, &Line::width}, 4},
    {"PLAYPAGE_LINE_TRANSPARENT", InLine{&U::pagePlayLine, &Line::opacity}, 180, {0, 255}},
    {"PLAYSCROLL_LINE_CLR", ColorInLine{&U::scrollPlayLine, &Line::color}, 0x008080FF},
    {"PLAYSCROLL_LINE_WIDTH", InLine{&U::scrollPlayLine, &Line::width}, 4},
    // One key serves both play lines' opacity: the scroll line's is written last.
    {"PLAYPAGE_LINE_TRANSPARENT", InLine{&U::scrollPlayLine, &Line::opacity}, 180, {0, 255}},
    {"INPUTPOS_LINE_CLR", ColorInLine{&U::inputLine, &Line::color}, 0x000000E1},
    {"INPUTPOS_LINE_WIDTH", InLine{&U::inputLine, &Line::width}, 1},
    // The views move their play lines every N-th tick message, so N is never 0.
    {"PLAYPAGE_LINE_REFRESH", &U::playLineRefresh, 6, {1, 15}},
    {"PLAYING_POS_MODE", &U::playLineFollowsNotes, 0},
    {"PLAYING_LINE_HEAD", &U::roundPlayLineHead, 0},
    {"SYNTH_AUDIO_DRIVER", &U::synthAudioDriver, 0, {0, 3}},
    {"JACK_LOOKAHEAD_MS", &U::lookAheadMs, 10, {1, 1000}},
    {"JACK_LOOKAHEAD_CYCLES", &U::lookAheadCycles, 0, {0, 64}},
    {"ASK_WITHOUT_OUTPUT", &U::askWithoutOutput, 1, {0, 1}},
    {"ACC_AUTO_PRE", &U::accompanimentIntro, 0},
    {"SAME_VELOCITY_DATA", &U::velocityMode, 1},
    {"SCORE_TYPE", &U::scoreType, 3, {0, 3}},
}};

// The keys of the velocity section within the table above, which the velocity
// table follows, and the key written last of all.
constexpr std::size_t kVelocityModeKey = 39;
// The key of the interface language.
constexpr std::size_t kLanguageKey = 3;
constexpr std::size_t kScoreTypeKey = 40;

const QString& SectionOf(std::size_t keyIndex) {
    return keyIndex == kVelocityModeKey ? kVelocitySection : kGlobalSection;
}

QString BeatVelocityKey(std::size_t entry) { return QStringLiteral("BEAT_VELOCITY_%1").arg(entry); }

// Velocities of new notes: 0 would make them note-offs, MIDI data stops at 127.
constexpr std::uint8_t kLowestVelocity = 1;
constexpr std::uint8_t kHighestVelocity = 127;

void ReadNumber(const CProfileFile& profile, std::size_t keyIndex, UserSettings& settings) {
    const NumberKey& key = kGlobalKeys[keyIndex];
    const auto fallback = static_cast<std::int32_t>(key.fallback);
    std::visit(
        [&](auto holder) {
            auto& field = Field(settings, holder);
            using Value = std::remove_reference_t<decltype(field)>;
            const auto stored =
                static_cast<Value>(profile.GetInt(SectionOf(keyIndex), QString::fromLatin1(key.key), fallback));
            if constexpr (std::is_same_v<Value, std::int32_t>)
                field = std::clamp(stored, key.range.low, key.range.high);
            else
                field = stored;
        },
        key.holder);
}

void WriteNumber(CProfileFile& profile, std::size_t keyIndex, UserSettings& settings) {
    const NumberKey& key = kGlobalKeys[keyIndex];
    std::visit(
        [&](auto holder) {
            profile.WriteInt(SectionOf(keyIndex), QString::fromLatin1(key.key),
                             static_cast<std::int32_t>(Field(settings, holder)));
        },
        key.holder);
}

} // namespace

UserSettings Read(const CProfileFile& profile, const SettingsDefaults& defaults) {
    UserSettings settings;
    for (const TextKey& key : kTextKeys) {
        const QString fallback = key.fallback(defaults);
        QString value = profile.GetString(kPathSection, QString::fromLatin1(key.key), fallback, kMaxTextLength);
        if (value.isEmpty() && key.emptyTakesFallback)
            value = fallback;
        settings.*key.field = value;
    }
    for (std::size_t i = 0; i < kGlobalKeys.size(); ++i)
        ReadNumber(profile, i, settings);
    for (std::size_t entry = 0; entry < settings.velocityTable.size(); ++entry) {
        const std::uint8_t stored = profile.GetByte(kVelocitySection, BeatVelocityKey(entry),
                                                    UserSettings{}.velocityTable[entry]);
        settings.velocityTable[entry] = std::clamp(stored, kLowestVelocity, kHighestVelocity);
    }
    return settings;
}

void Write(CProfileFile& profile, const UserSettings& settings, std::int32_t editingView) {
    for (const TextKey& key : kTextKeys)
        profile.WriteString(kPathSection, QString::fromLatin1(key.key), settings.*key.field);
    UserSettings written = settings;
    written.startView = editingView;
    for (std::size_t i = 0; i < kGlobalKeys.size(); ++i) {
        const bool languageUnchosen = i == kLanguageKey && written.language == CLangTexts::kAutomatic;
        if (i != kScoreTypeKey && !languageUnchosen)
            WriteNumber(profile, i, written);
        if (i == kVelocityModeKey) {
            for (std::size_t entry = 0; entry < written.velocityTable.size(); ++entry)
                profile.WriteByte(kVelocitySection, BeatVelocityKey(entry), written.velocityTable[entry]);
        }
    }
    WriteNumber(profile, kScoreTypeKey, written);
}

} // namespace settings_file

QString settings_file::DefaultWebScoreDomain() { return QStringLiteral("https://scores.notavera.invalid/"); }
