/*
 * Turns a song and the state kept beside it into the byte stream of a score file. The public entry
 * points settle the target name and the format version; both then meet in WriteFileInVersion,
 * which hands a callback to fileio::WriteSongFile. That callback writes the header, the bar-grid
 * chunk, one chunk per track and the closing sections, in that order. One FileContext passes
 * through all these steps, so the version stored in the header is also the one that decides which
 * optional fields are written. A caller who saves under an older-form name has to ask
 * ReplaceQuestion before SaveScoreFile.
 */
#include "fileio/JpFileWriter.h"

#include "accomp/SongAccompaniment.h"
#include "fileio/SafeFileWrite.h"
#include "fileio/ScoreFileFormat.h"
#include "layout/PageSize.h"
#include "layout/SongPages.h"
#include "model/InstrumentGroups.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/PlayRange.h"
#include "texts/LangTexts.h"

#include <QDir>

#include <ostream>
#include <sstream>

namespace midi {
namespace {

// "文件%1已存在,要用V8.60格式覆盖它吗?".
constexpr int kOlderFormReplaceRow = 1366;

void WriteTag(std::ostream& os, const jp::Tag& tag) { CFileOperater::WriteBytes(os, tag.data(), tag.size()); }

// Writes a tag, a length and the body, the length counting the body's bytes.
template <class Body>
void WriteChunk(std::ostream& os, const jp::Tag& tag, Body body) {
    // The length stands before the body but is known only once the body is written, so the body
    // goes to memory first. A body that writes 100 bytes gives the tag, the number 100, then those
    // bytes.
    std::ostringstream content;
    body(content);
    const std::string bytes = content.str();
    WriteTag(os, tag);
    CFileOperater::WriteBigEndian32(os, static_cast<std::uint32_t>(bytes.size()));
    CFileOperater::WriteBytes(os, bytes.data(), bytes.size());
}

// Verses that hold at least one syllable, among those the file keeps.
std::vector<int> StoredVerses(const CMidiTrack& track) {
    std::vector<int> verses;
    const auto& all = track.Lyrics().GetVerses();
    // The result holds indexes into the track's verse list, not texts. With syllables in verses 0
    // and 2 and none in verse 1 it is {0, 2}; verses from kStoredVerses on are left out even when
    // they hold text.
    for (int i = 0; i < jp::kStoredVerses && i < static_cast<int>(all.size()); ++i) {
        if (!all[static_cast<std::size_t>(i)].syllables.empty())
            verses.push_back(i);
    }
    return verses;
}

} // namespace

bool CJpFileWriter::IsOlderFormName(const std::filesystem::path& path) {
    // Only the last extension counts, in either case: "Song.JP860" matches, "song.jp860.jp" does
    // not.
    return QString::fromStdString(path.extension().string()).compare(QStringLiteral(".jp860"), Qt::CaseInsensitive) == 0;
}

std::filesystem::path CJpFileWriter::TargetPath(const std::filesystem::path& path) {
    if (!IsOlderFormName(path))
        return path;
    std::filesystem::path target = path;
    // Swaps the last extension only, so "a.b.jp860" becomes "a.b.jp".
    return target.replace_extension(".jp");
}

std::optional<platform::MessageBoxRequest> CJpFileWriter::ReplaceQuestion(const std::filesystem::path& path,
                                                                          const QString& caption) {
    if (!IsOlderFormName(path))
        return std::nullopt;
    const std::filesystem::path target = TargetPath(path);
    std::error_code error;
    // With the error code passed in, a path that cannot be queried does not throw; it counts as
    // absent and no question is asked.
    if (!std::filesystem::exists(target, error))
        return std::nullopt;
    return platform::MessageBoxRequest{g_LangTexts().Row(kOlderFormReplaceRow)
                                           .arg(QDir::toNativeSeparators(QString::fromStdString(target.string()))),
                                       caption, platform::MsgButtons::YesNo, platform::MsgIcon::Question};
}

platform::Reported<bool> CJpFileWriter::SaveScoreFile(const std::filesystem::path& path, const QString& caption) {
    // The version is taken from the name the user gave, since the target has already lost the
    // older extension: "song.jp860" goes to "song.jp" in kOlderFormVersion, while "song.jp" keeps
    // its name and gets kWriteVersion.
    return WriteFileInVersion(TargetPath(path), caption, IsOlderFormName(path) ? jp::kOlderFormVersion : kWriteVersion);
}

platform::Reported<bool> CJpFileWriter::WriteFile(const std::filesystem::path& path, const QString& caption) {
    // The name is used as it stands: even one ending in ".jp860" is neither changed nor written in
    // the older form.
    return WriteFileInVersion(path, caption, kWriteVersion);
}

platform::Reported<bool> CJpFileWriter::WriteFileInVersion(const std::filesystem::path& path, const QString& caption,
                                                           std::uint16_t version) {
    FileContext context;
    context.version = version;
    context.pluginHost = m_parts.pluginHost;
    // The callback holds the context by reference, so it may run only while this call lasts.
    return fileio::WriteSongFile(path, caption, [this, &context](std::ostream& os) {
        WriteHeader(os, context);
        WriteManaChunk(os, context);
        for (int i = 0; i < m_song.GetTrackCount(); ++i)
            WriteTrackChunk(os, *m_song.GetTrack(i), context);
        WriteSections(os, context);
    });
}

// Four 16-bit words follow the length, 8 bytes in all, high byte first. The track count must equal
// the number of track chunks that WriteFileInVersion writes after it.
void CJpFileWriter::WriteHeader(std::ostream& os, const FileContext& context) const {
    WriteTag(os, jp::kHeaderTag);
    WriteBigEndian32(os, jp::kHeaderLength);
    WriteBigEndian16(os, static_cast<std::uint16_t>(m_song.GetFormat()));
    WriteBigEndian16(os, static_cast<std::uint16_t>(m_song.GetTrackCount()));
    WriteBigEndian16(os, static_cast<std::uint16_t>(m_song.GetPPQ()));
    WriteBigEndian16(os, context.version);
}

void CJpFileWriter::WriteManaChunk(std::ostream& os, const FileContext& context) const {
    WriteChunk(os, jp::kManaTag, [this, &context](std::ostream& chunk) {
        m_song.GetMeasureInfo().Write(chunk, m_parts.playRanges, context);
        // The order of this list is the order in the file: seven integers, the sixth a constant 0,
        // then the zoom as a float.
        for (std::int32_t word : {jp::ManaViewState::kSize, m_appState.octaveShift, m_appState.durationIndex,
                                  m_appState.durationModifier, m_appState.workMode, 0,
                                  m_song.GetMeasureInfo().GetWidthResetFlag()})
            WriteInt32(chunk, word);
        WriteFloat(chunk, m_appState.zoom);
    });
}

void CJpFileWriter::WriteTrackChunk(std::ostream& os, const CMidiTrack& track, const FileContext& context) const {
    WriteChunk(os, jp::kTrackTag, [this, &track, &context](std::ostream& chunk) {
        // The End of Track is always the list's last event.
        for (const CMidiEvent& event : track.GetEvents()) {
            // The delta takes a fixed 32 bits here, not the variable-length form of a standard
            // MIDI file. No event count is stored.
            WriteBigEndian32(chunk, static_cast<std::uint32_t>(event.GetDelta()));
            event.GetMessage()->WriteScore(chunk, context);
        }
        // Written inside the chunk's body, so the chunk's length covers the settings as well as
        // the events.
        WriteTrackVariables(chunk, track, context);
    });
}

void CJpFileWriter::WriteTrackVariables(std::ostream& os, const CMidiTrack& track, const FileContext& context) const {
    const int version = context.version;
    const NotationSettings& notation = track.GetNotation();
    // Gathered once, so that the entry count in the header and the loop that writes the verses
    // cannot disagree.
    const std::vector<int> verses = StoredVerses(track);

    // The counts go out ahead of the lists they describe. Symbols, drum patterns and chord
    // patterns follow later with no count of their own, so a list filtered or extended below must
    // have its count here changed too.
    jp::TrackVariablesHeader header;
    header.symbolCount = static_cast<std::int32_t>(track.GetSymbols().size());
    const auto fields = jp::HeaderNotationFields(notation);
    for (std::size_t i = 0; i < fields.size(); ++i)
        header.notation[i] = *fields[i];
    header.verseEntries = static_cast<std::int32_t>(verses.size());
    header.accompanimentKind = track.Accompaniment().GetKind();
    header.drumCount = static_cast<std::int32_t>(track.Accompaniment().GetDrumPatterns().size());
    header.chordCount = static_cast<std::int32_t>(track.Accompaniment().GetChordPatterns().size());

    WriteTag(os, jp::kVariablesTag);
    for (std::int32_t* word : header.Words())
        WriteInt32(os, *word);
    notation.lyricFont.Write(os, context);
    notation.noteFont.Write(os, context);
    notation.substituteFont.Write(os, context);

    // Decided once per track from its lyric font and the version, then applied to every verse
    // text.
    const bool wide = context.StoresWide(notation.lyricFont.IsKoreanFont(version));
    for (int verse : verses) {
        // From this version on, two integers precede each verse's text; in older forms the texts
        // follow one another directly.
        if (version >= jp::kVerseSettingsVersion) {
            const LyricVerse& stored = track.Lyrics().GetVerses()[static_cast<std::size_t>(verse)];
            WriteInt32(os, stored.offset);
            WriteInt32(os, stored.settings);
        }
        WriteString(os, track.Lyrics().GetVerseText(verse), wide, context.codePage);
    }
    for (const auto& symbol : track.GetSymbols())
        symbol->WriteToFile(os, context);
    for (const CDrum& pattern : track.Accompaniment().GetDrumPatterns())
        pattern.Write(os, context);
    for (const CChord& pattern : track.Accompaniment().GetChordPatterns())
        pattern.Write(os, context);

    // One record per bar, with each bar's slur level as last drawn.
    const CTrackScoreSettings& settings = track.Settings();
    const int bars = settings.GetBarRecordCount();
    WriteInt32(os, static_cast<std::int32_t>(bars));
    for (int bar = 0; bar < bars; ++bar) {
        // Works on a copy, so putting in the slur level leaves the track's own record as it was.
        TrackBarRecord record = settings.GetBarRecord(bar);
        record.values[TrackBarRecord::kArcLevelWord] = m_song.ArcLevels().Level(track, bar);
        for (std::int32_t value : record.values)
            WriteInt32(os, value);
        WriteInt32(os, record.rowOffset);
    }
    track.GetPluginSlots().WriteToFile(os, context);
    // The fields with a version check lie between fields that are always written, so later
    // positions depend on the version. Below both kBankModeVersion and kTrackClefVersion, for
    // example, the clefs come straight after the plugin slots. A new field needs a check of its
    // own, or older forms change their layout.
    if (version >= jp::kBankModeVersion)
        WriteInt32(os, track.Properties().GetBankMode());
    if (version >= jp::kTrackClefVersion)
        WriteInt32(os, track.Settings().GetTrackClef());
    track.Settings().GetClefs().Write(os, context);
    if (version >= jp::kShowBarLinesVersion)
        WriteInt32(os, track.Settings().GetShowBarLines());
    if (version >= jp::kTransposeVersion)
        track.GetTranspose().Write(os);
}

void CJpFileWriter::WriteVisibleTracks(std::ostream& os) const {
    const std::vector<int>& visible = m_song.GetVisibleTracks();
    // The count comes first, so an empty list is stored as a single 0.
    WriteInt32(os, static_cast<std::int32_t>(visible.size()));
    for (int index : visible)
        WriteInt32(os, index);
}

void CJpFileWriter::WriteSections(std::ostream& os, const FileContext& context) const {
    // Unlike the chunks before them, the sections get no tag or total length from this method, so
    // their order here is part of the format.
    CSongPages& pages = SongPages(m_song);
    pages.GetPagesUndo().WriteToFile(os, context);
    pages.GetTitle().WriteToFile(os, context);
    pages.GetPageNumber().WriteToFile(os, context);
    pages.GetTrackName().WriteToFile(os, context);
    WriteVisibleTracks(os);
    m_parts.paper.WriteToFile(os, context);
    fileio::WriteAppStateSection(os, m_appState, context);
    m_parts.groups.Write(os, context);
    m_parts.accompaniment.WriteFileSection(os, context);
}

} // namespace midi
