#pragma once

#include "platform/Rect.h"

#include <QString>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace midi {
class CMidiOutSink;
}
class CPluginHost;

// One entry of the recent-file list: the file's name, full path, size text
// ("%dKB") and last-modified text ("%04d-%02d-%02d %02d:%02d:%02d").
struct RecentFileItem {
    QString filename;
    QString pathname;
    QString filesize;
    QString filetime;

    friend bool operator==(const RecentFileItem&, const RecentFileItem&) = default;
};

// The application state: one object for the process.
class Global {
public:
    // The score-file format version this program writes.
    static constexpr std::uint16_t kWriteVersion = 1200;
    static constexpr std::uint16_t kVariantOffset = 50000;

    static Global& Instance();

    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

    // The format version of the score file being read; string readers and every
    // version-gated record compare with it. A writer sets it to the write version.
    std::uint16_t ReadVersion() const { return m_state.m_readVersion; }
    void SetReadVersion(std::uint16_t version) { m_state.m_readVersion = version; }

    // A stored version above 50000 marks a file of the second product variant:
    // the real version is 50000 less and the variant flag is set. Returns 1 then.
    int AdjustReadVersion() {
        const bool variant = m_state.m_readVersion > kVariantOffset;
        if (variant)
            m_state.m_readVersion = static_cast<std::uint16_t>(m_state.m_readVersion - kVariantOffset);
        m_state.m_variantFile = variant ? 1 : 0;
        return m_state.m_variantFile;
    }
    // Whether this program can read files of the version.
    static bool CanReadVersion(int version) { return version <= kWriteVersion; }

    // The version written: 1200, or 860 while a file is saved in the older form.
    std::uint16_t WriteVersion() const { return m_state.m_writeVersion; }
    void SetWriteVersion(std::uint16_t version) { m_state.m_writeVersion = version; }

    // 0, or 860 while a ".jp860" save runs.
    std::uint16_t OlderFormWriteVersion() const { return m_state.m_olderFormWriteVersion; }
    void SetOlderFormWriteVersion(std::uint16_t version) { m_state.m_olderFormWriteVersion = version; }

    // 1 while a file of the second product variant (stored version above 50000) is read.
    std::int32_t VariantFile() const { return m_state.m_variantFile; }
    void SetVariantFile(std::int32_t flag) { m_state.m_variantFile = flag; }

    // The note-input accidental: 1 flat, 2 none, 3 sharp. It also chooses how a
    // pitch is spelled in numbered notation.
    enum InputAccidental : std::int32_t { kInputFlat = 1, kInputNatural = 2, kInputSharp = 3 };
    std::int32_t InputAccidental() const { return m_state.m_inputAccidental; }
    void SetInputAccidental(std::int32_t accidental) { m_state.m_inputAccidental = accidental; }

    // What the application is doing; the time-grid conversions neither round nor
    // snap while the song plays.
    enum WorkMode : std::int32_t { kWorkNormal = 0, kWorkPlaying = 5, kWorkRecording = 6 };
    std::int32_t GetWorkMode() const { return m_state.m_workMode; }
    void SetWorkMode(std::int32_t mode) { m_state.m_workMode = mode; }

    // Set when every view has to be redrawn before the next recording starts (the
    // recorder's Stop and the keyboard windows set it).
    std::int32_t ViewRefresh() const { return m_state.m_viewRefresh; }
    void SetViewRefresh(std::int32_t flag) { m_state.m_viewRefresh = flag; }

    // The cursor tick shared by the views and the transport.
    std::int32_t CursorTick() const { return m_state.m_cursorTick; }
    void SetCursorTick(std::int32_t tick) { m_state.m_cursorTick = tick; }

    // The note-input duration index 0..6 (3 a quarter note).
    std::int32_t InputDuration() const { return m_state.m_inputDuration; }
    void SetInputDuration(std::int32_t index) { m_state.m_inputDuration = index; }
    // The note-input octave shift and duration modifier (0 none, 1 dotted, 2
    // double-dotted).
    std::int32_t InputOctaveShift() const { return m_state.m_inputOctaveShift; }
    void SetInputOctaveShift(std::int32_t shift) { m_state.m_inputOctaveShift = shift; }
    std::int32_t InputDurationModifier() const { return m_state.m_inputDurationModifier; }
    void SetInputDurationModifier(std::int32_t modifier) { m_state.m_inputDurationModifier = modifier; }
    // Set while triplet input is on; triplet groups are looked for only then.
    std::int32_t TripletsInUse() const { return m_state.m_tripletsInUse; }
    void SetTripletsInUse(std::int32_t flag) { m_state.m_tripletsInUse = flag; }
    // The velocity of new notes: with velocity mode 0 every note takes entry 0 of
    // the table, otherwise a note takes the entry of its beat in the measure
    // (entry 1 for the first beat). Settings "SAME_VELOCITY_DATA" and
    // "BEAT_VELOCITY_0" to "BEAT_VELOCITY_16".
    static constexpr int kVelocityEntries = 17;
    using VelocityTable = std::array<std::uint8_t, kVelocityEntries>;
    std::int32_t VelocityMode() const { return m_state.m_velocityMode; }
    void SetVelocityMode(std::int32_t mode) { m_state.m_velocityMode = mode; }
    const VelocityTable& GetVelocityTable() const { return m_state.m_velocityTable; }
    void SetVelocityTable(const VelocityTable& table) { m_state.m_velocityTable = table; }
    // The velocity of a note on the beat (0 the first); beats past the table's
    // last take its last entry.
    int BeatVelocity(int beat) const;
    // SMART_KEY: the automatic key choice for imported MIDI files runs only when 1.
    std::int32_t SmartKey() const { return m_state.m_smartKey; }
    void SetSmartKey(std::int32_t flag) { m_state.m_smartKey = flag; }

    // Set while the user's tempo (the views' tempo sliders) overrides the
    // tempo changes of the tracks.
    std::int32_t TempoOverride() const { return m_state.m_tempoOverride; }
    void SetTempoOverride(std::int32_t flag) { m_state.m_tempoOverride = flag; }

    // The document-modified flag.
    std::int32_t IsModified() const { return m_state.m_modified; }
    void SetModified(std::int32_t flag) { m_state.m_modified = flag; }

    // Which part of a track row has the cursor: 1 numbered notation, 2 staff.
    std::int32_t RowPart() const { return m_state.m_rowPart; }
    void SetRowPart(std::int32_t part) { m_state.m_rowPart = part; }

    // 0 while the score-file reader reads a track's symbols, which then always
    // hang on ticks; -1 otherwise, when page symbols keep their page places.
    std::int32_t SymbolSource() const { return m_state.m_symbolSource; }
    void SetSymbolSource(std::int32_t marker) { m_state.m_symbolSource = marker; }

    // The colour new shape symbols (lines, graphs, tuplet marks, ...) take, and the
    // code of the symbol-catalogue entry last chosen in the palette, which new
    // symbols keep as their catalogue code.
    std::uint32_t DefaultSymbolColor() const { return m_state.m_defaultSymbolColor; }
    void SetDefaultSymbolColor(std::uint32_t colour) { m_state.m_defaultSymbolColor = colour; }
    std::int32_t CurrentSymbolCode() const { return m_state.m_currentSymbolCode; }
    void SetCurrentSymbolCode(std::int32_t code) { m_state.m_currentSymbolCode = code; }

    // Settings of the settings file.
    // SCORE_TYPE: 0 numbered notation only, 1 staff only, 2 numbered notation above
    // the staff, 3 staff above numbered notation.
    std::int32_t ScoreType() const { return m_state.m_scoreType; }
    void SetScoreType(std::int32_t type) { m_state.m_scoreType = type; }
    // MEASURE_LIMIT: the most measures a song's content is counted to.
    std::int32_t MeasureLimit() const { return m_state.m_measureLimit; }
    void SetMeasureLimit(std::int32_t limit) { m_state.m_measureLimit = limit; }
    int LimitMeasureCount(int count) const { return count < m_state.m_measureLimit ? count : m_state.m_measureLimit; }

    // 1: key signatures of a track are shown transposed by its transposition.
    std::int32_t TransposedDisplay() const { return m_state.m_transposedDisplay; }
    void SetTransposedDisplay(std::int32_t flag) { m_state.m_transposedDisplay = flag; }

    // The glyph painter's horizontal zoom (1.0 at start), by which the scroll view
    // scales layout offsets.
    float HorizontalZoom() const { return m_state.m_horizontalZoom; }
    void SetHorizontalZoom(float zoom) { m_state.m_horizontalZoom = zoom; }

    // The page view's zoom (1.0 at start) and the page rectangle and margins, in
    // pixels, that the paper settings give at that zoom.
    float PageZoom() const { return m_state.m_pageZoom; }
    void SetPageZoom(float zoom) { m_state.m_pageZoom = zoom; }
    const platform::Rect& PageRect() const { return m_state.m_pageRect; }
    // Left, top, right and bottom margins.
    const platform::Rect& PageMargins() const { return m_state.m_pageMargins; }
    void SetPageGeometry(const platform::Rect& page, const platform::Rect& margins) {
        m_state.m_pageRect = page;
        m_state.m_pageMargins = margins;
    }

    // The MIDI output port that previews and controller changes are sent through;
    // the main frame installs it (not owned). Null while there is none.
    midi::CMidiOutSink* MidiOutPort() const { return m_state.m_midiOutPort; }
    void SetMidiOutPort(midi::CMidiOutSink* port) { m_state.m_midiOutPort = port; }

    // The audio engine with its plug-in lists; it installs itself (not owned).
    // Null while there is none.
    CPluginHost* PluginHost() const { return m_state.m_pluginHost; }
    void SetPluginHost(CPluginHost* host) { m_state.m_pluginHost = host; }

    // The proportions and offsets with which numbered notation draws its duration
    // lines, dots, octave dots, chord notes, slurs, bar lines and bar numbers. "H"
    // and "W" mark multiples of a note digit's height and width.
    struct NotationLayout {
        float durationLineWidth = 0.05f;     // (*H)
        float shorteningLineSpacing = 0.18f; // (*H)
        float shorteningLineOffsetY = 0.0f;
        float lengtheningLineOffsetY = 0.0f;
        float dotOffsetX = 0.3f;             // (*W)
        float dotOffsetY = 0.45f;            // (*H)
        float doubleDotGap = 0.3f;           // (*W)
        float octaveDotOffsetX = 0.0f;
        float highOctaveDotOffsetY = 0.15f;  // (*H)
        float lowOctaveDotOffsetY = 0.0f;    // (*H)
        float octaveDotGap = 0.25f;          // (*H)
        float chordNoteSpaceAbove = 0.2f;    // (*H)
        float chordNoteSpaceBelow = 0.2f;    // (*H)
        float slurLineWidth = 0.07f;         // (*H)
        float slurFlatness = 0.2f;           // 0.01 to 0.50
        float slurHeightFactor = 1.0f;       // 0.9 to 1.3
        float slurNoteGap = 3.0f;
        float barLineLengthRatio = 1.0f;     // 0.5 to 2.0
        float barLineWidthRatio = 1.0f;      // 0.5 to 2.0
        std::int32_t barLineStyle = 1;       // across a system's parts: 0 separate, 1 joined
        float barNumberSizeRatio = 1.0f;
        float barNumberOffsetX = 0.0f;       // pixels
        float barNumberOffsetY = 0.0f;       // pixels

        friend bool operator==(const NotationLayout&, const NotationLayout&) = default;
    };
    const NotationLayout& GetNotationLayout() const { return m_state.m_notationLayout; }
    void SetNotationLayout(const NotationLayout& layout) { m_state.m_notationLayout = layout; }

    // The score file's section of the notation layout and the score type, for the
    // format version being written or read.
    void WriteScoreSection(std::ostream& os) const;
    void ReadScoreSection(std::istream& is);

    // One instrument of the keyboard instrument table: the program and bank
    // select values that choose it.
    struct InstrumentPatch {
        std::int32_t program = 0;
        std::int32_t bankMsb = -1;
        std::int32_t bankLsb = -1;
        QString name;
    };
    // The table is empty until an instrument script is loaded.
    const std::vector<InstrumentPatch>& InstrumentTable() const { return m_state.m_instrumentTable; }
    void SetInstrumentTable(std::vector<InstrumentPatch> table) { m_state.m_instrumentTable = std::move(table); }
    // The number of the table entry for the program and banks; -1 when none.
    int FindInstrument(int program, int bankMsb, int bankLsb) const;

    // Everything the application state holds, as one value: saved and restored as a
    // whole where a caller needs the state back as it was.
    struct State {
        std::uint16_t m_readVersion = kWriteVersion;
        std::uint16_t m_writeVersion = kWriteVersion;
        std::uint16_t m_olderFormWriteVersion = 0;
        std::int32_t m_variantFile = 0;
        std::int32_t m_inputAccidental = kInputNatural;
        std::int32_t m_workMode = kWorkNormal;
        std::int32_t m_viewRefresh = 0;
        std::int32_t m_cursorTick = 0;
        std::int32_t m_modified = 0;
        std::int32_t m_tempoOverride = 0;
        std::int32_t m_inputDuration = 3;
        std::int32_t m_inputOctaveShift = 0;
        std::int32_t m_inputDurationModifier = 0;
        std::int32_t m_tripletsInUse = 0;
        std::int32_t m_smartKey = 1;
        std::int32_t m_velocityMode = 1;
        VelocityTable m_velocityTable = {100, 120, 100, 116, 96, 100, 100, 100, 100,
                                         100, 100, 100, 100, 100, 100, 100, 100};
        std::int32_t m_rowPart = 1;
        std::int32_t m_symbolSource = -1;
        std::uint32_t m_defaultSymbolColor = 0;
        std::int32_t m_currentSymbolCode = 0;
        std::int32_t m_scoreType = 3;
        std::int32_t m_measureLimit = 500;
        std::int32_t m_transposedDisplay = 1;
        float m_horizontalZoom = 1.0f;
        float m_pageZoom = 1.0f;
        platform::Rect m_pageRect;
        platform::Rect m_pageMargins;
        midi::CMidiOutSink* m_midiOutPort = nullptr;
        CPluginHost* m_pluginHost = nullptr;
        NotationLayout m_notationLayout;
        std::vector<InstrumentPatch> m_instrumentTable;
    };
    const State& GetState() const { return m_state; }
    void SetState(const State& state) { m_state = state; }

private:
    Global() = default;

    State m_state;
};
