/*
 * Holds the song's tracks by shared pointer and keeps the title, tempo events, markers, selection
 * and visible list in step with them. An edit swaps in a copy of a track, so other holders keep
 * the old object, while values derived from the track are carried over to the copy. A song just
 * read is split, given a tempo track, read for its title and then indexed, in that order, because
 * each step relies on the track positions the one before has settled. Track positions are plain
 * indices, so whatever inserts, removes or swaps tracks leaves the other stored indices to be
 * brought up to date.
 */
#include "model/MusicScore.h"

#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/SongObserver.h"
#include "model/TrackSettling.h"
#include "platform/TextCodec.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// The UI text for a track, from which new tracks are named: "Track" / "音轨".
constexpr int kTrackRow = 203;
// "不是格式0的Midi文件不能作转换!".
constexpr int kNotFormatZeroRow = 1409;

// The closing zero byte is part of the message and counted in its length, so the text "AB" gives
// three bytes. An empty text still gives a message of one byte.
midi::CMidiEvent TextMeta(int type, const QString& text) {
    std::string bytes = platform::ToAnsi(text, platform::kDefaultAnsiCodePage);
    bytes += '\0';
    return midi::CMidiEvent(std::make_unique<midi::CMetaMessage>(
                                type, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size())),
                            0, 0);
}

} // namespace

CMusicScore::CMusicScore() : m_measureInfo(*this), m_tempoMap(*this) { SetDefaultNotation(); }

CMusicScore::~CMusicScore() = default;

void CMusicScore::SetDefaultNotation() {
    midi::NotationSettings& n = m_defaultNotation;
    n.spacingAbove = 50;
    n.spacingBelow = 50;
    n.lyricDistance = 10;
    n.lyricLineSpacing = 5;
    n.lyricFont.Describe(CScoreFont::PlainDescription(QStringLiteral("宋体"), 16));
    n.spareWord = 3;
    n.noteFont.Describe(CScoreFont::PlainDescription(CScoreFont::DefaultNumberedFace(), 18));
    n.symbolFont.Describe(CScoreFont::PlainDescription(QStringLiteral("Notavera Symbol"), 18));
    n.secondSymbolFont.Describe(CScoreFont::PlainDescription(QStringLiteral("Notavera Symbol"), 25));
    n.substituteFont.Describe(CScoreFont::PlainDescription(QStringLiteral("黑体"), 16));
    n.furtherFont.Describe(CScoreFont::PlainDescription(QStringLiteral("宋体"), 14));
    n.fontSetting = 5;
    n.lastFont.Describe(CScoreFont::PlainDescription(QStringLiteral("Notavera Num3"), 16));
    n.lastFontSetting = -15;
    n.showLyrics = 1;
    n.dialogSettings = {1, 0, 0};
}

// The track is tied to this song but not yet in m_tracks; the caller decides where it goes.
CMusicScore::TrackPtr CMusicScore::NewTrack() { return std::make_shared<midi::CMidiTrack>(this); }

void CMusicScore::ReportModified() const {
    if (m_observer != nullptr)
        m_observer->SongModified();
}

void CMusicScore::StepRecorded() {
    if (m_observer != nullptr)
        m_observer->StepRecording();
    m_playLists.MarkOutOfDate();
    ReportModified();
}

// The upper bound is what the 16-bit field can hold: 65536 would be stored as 0, and RescaleTicks
// divides by this value.
bool CMusicScore::SetPPQ(int ticksPerQuarter) {
    if (ticksPerQuarter < kMinTicksPerQuarter || ticksPerQuarter > 0xFFFF)
        return false;
    m_ticksPerQuarter = static_cast<std::uint16_t>(ticksPerQuarter);
    return true;
}

const midi::CMidiTrack* CMusicScore::GetTrack(int index) const {
    if (index < 0 || index >= static_cast<int>(m_tracks.size()))
        return nullptr;
    return m_tracks[static_cast<std::size_t>(index)].get();
}

midi::CMidiTrack* CMusicScore::DerivedTrack(int index) { return OwnTrack(index); }

// Looking up a track never adds an entry. The shared default object is static, so the returned
// reference stays valid for a track without one.
const midi::TrackFontMeasures& CMusicScore::FontMeasures(const midi::CMidiTrack& track) const {
    static const midi::TrackFontMeasures kUnmeasured;
    const midi::TrackFontMeasures* measured = m_fontMeasures.Find(track);
    return measured != nullptr ? *measured : kUnmeasured;
}

// An unmeasured track compares as the default sizes, so setting exactly those stores nothing, and
// a later lookup still returns them.
void CMusicScore::SetFontMeasures(int trackIndex, const midi::TrackFontMeasures& measures) {
    const midi::CMidiTrack* track = GetTrack(trackIndex);
    // Shared (to be held weakly) only when the sizes change: every refresh measures again.
    if (track != nullptr && FontMeasures(*track) != measures)
        m_fontMeasures.Entry(ShareTrack(trackIndex)) = measures;
}

void CMusicScore::DropGoneDerived() {
    m_arcLevels.DropGone();
    m_fontMeasures.DropGone();
}

void CMusicScore::SetDrawnArcLevel(int trackIndex, int bar, int level) {
    if (const midi::CMidiTrack* track = GetTrack(trackIndex)) {
        // Shared (to be held weakly) only when a level changes: drawing sets
        // the same levels again at every repaint.
        if (m_arcLevels.Level(*track, bar) != level)
            m_arcLevels.Set(ShareTrack(trackIndex), bar, level);
    }
}

// Refuses while an edit is open, for an index outside the song and for a track that needs no
// settling.
bool CMusicScore::SettleTrack(int index) {
    const midi::CMidiTrack* track = GetTrack(index);
    if (m_openEdits > 0 || track == nullptr || !midi::NeedsSettling(*track))
        return false;
    // Only a track that nothing but the song holds is settled in place.
    if (!HoldsAlone(index)) {
        // Held across the replacement because CopyTrackForEdit drops the song's own reference, and
        // the selection marks are still looked up by the old track object afterwards.
        const SharedTrack original = ShareTrack(index);
        CopyTrackForEdit(index, true);
        m_selection.CarryOver(*original, *OwnTrack(index), true);
    }
    midi::Settle(*OwnTrack(index));
    return true;
}

// The count includes every shared pointer, also a local one. SettleTrack therefore asks before it
// takes its own reference to the original, which would raise the count to 2.
bool CMusicScore::HoldsAlone(int index) const {
    return index >= 0 && index < GetTrackCount() && m_tracks[static_cast<std::size_t>(index)].use_count() == 1;
}

// The tracks are stored as non-const objects, so casting away the const that GetTrack adds is
// valid; null passes through. No copy is made here, so the caller must first know that the track
// may change in place.
midi::CMidiTrack* CMusicScore::OwnTrack(int index) { return const_cast<midi::CMidiTrack*>(GetTrack(index)); }

// Entry 0 of the list is track 1, so an entry's track index is its position plus one. A hidden
// track 2 named "Bass" gives "2:Bass(隐藏)".
std::vector<QString> CMusicScore::TrackListTexts() const {
    std::vector<QString> texts;
    for (int i = 1; i < GetTrackCount(); ++i) {
        const midi::CMidiTrack& track = *GetTrack(i);
        QString text = QStringLiteral("%1:").arg(i) + track.GetName();
        if (track.Settings().GetVisible() == 0)
            text += QStringLiteral("(隐藏)");
        texts.push_back(std::move(text));
    }
    return texts;
}

CMusicScore::SharedTrack CMusicScore::ShareTrack(int index) const { return ShareOwnTrack(index); }

CMusicScore::TrackPtr CMusicScore::ShareOwnTrack(int index) const {
    if (index < 0 || index >= static_cast<int>(m_tracks.size()))
        return nullptr;
    return m_tracks[static_cast<std::size_t>(index)];
}

// Null is refused because the loops over m_tracks dereference each entry without a check.
bool CMusicScore::PutTrackBack(int index, TrackPtr track) {
    if (index < 0 || index >= static_cast<int>(m_tracks.size()) || track == nullptr)
        return false;
    m_tracks[static_cast<std::size_t>(index)] = std::move(track);
    return true;
}

// The limit tested is the 16-bit one that GetTrackCount can report, not the smaller kTrackLimit,
// which callers have to apply themselves.
int CMusicScore::AppendTrack(TrackPtr track) {
    if (!HasRoomForTrack())
        return -1;
    m_tracks.push_back(std::move(track));
    return static_cast<int>(m_tracks.size()) - 1;
}

// Later tracks move down by one, but the current track, the visible list and the tempo event
// references are not adjusted here.
bool CMusicScore::RemoveTrack(int index) {
    if (index < 0 || index >= GetTrackCount())
        return false;
    m_tracks.erase(m_tracks.begin() + index);
    return true;
}

int CMusicScore::GetTrackBarCount(int index) const {
    const midi::CMidiTrack* track = GetTrack(index);
    return track != nullptr ? track->Events().GetBarCount() : 0;
}

QString NumberedTrackName(int number) { return QStringLiteral("%1 %2").arg(g_LangTexts().Row(kTrackRow)).arg(number); }

QString UnnamedTrackName(int index) { return QStringLiteral("Track %1").arg(index); }

// The tempo track must be in place before the tempo, meter and key are set, since those are events
// in track 0. The changes are read back from the song at the end, when both tracks exist. The
// visible list is not touched; ShowAllTracks fills it.
midi::CMidiTrack* CMusicScore::NewSong() {
    ClearTracks();
    m_ticksPerQuarter = 96;
    m_format = 1;
    m_tracks.push_back(CreateTempoTrack());
    m_tempoMap.SetTempo(0, CTempoMap::kDefaultTempo, 0);
    m_tempoMap.Collect();
    m_measureInfo.InsertTimeSignatureAt(0, 4, 4);
    m_measureInfo.InsertKeySignatureAt(0, 0, 0);
    m_measureInfo.ResetBarLines();
    TrackPtr first = NewTrack();
    first->AssignChannel(0);
    first->InitNewTrack(NumberedTrackName(1), -1);
    m_tracks.push_back(first);
    m_measureInfo.LoadMeterKeyFromSong();
    // Making the tempo track has reported the change.
    return first.get();
}

// Only the pointers of the tracks are copied, so afterwards both songs hold the same track objects
// and neither may change one in place.
int CMusicScore::CopyFrom(const CMusicScore& other) {
    m_ticksPerQuarter = other.m_ticksPerQuarter;
    m_currentTrack = other.m_currentTrack;
    m_tempoEvents = other.m_tempoEvents;
    m_measureInfo.CopyFrom(other.m_measureInfo);
    m_tracks = other.m_tracks;
    m_visibleTracks = other.m_visibleTracks;
    // The merged track is copied only when both songs have one; otherwise this song keeps what it
    // had.
    if (m_mergedTrack != nullptr && other.m_mergedTrack != nullptr)
        m_mergedTrack->CopyFrom(*other.m_mergedTrack, true);
    m_markers = other.m_markers;
    // Before the page records, whose title labels show the texts.
    m_title = other.m_title;
    if (other.m_pageRecords != nullptr) {
        if (m_pageRecords != nullptr)
            m_pageRecords->CopyFrom(*other.m_pageRecords);
        else
            m_pageRecords = other.m_pageRecords->CloneFor(*this);
    }
    // Both steps follow the assignment of m_tracks: the selection is matched against the new
    // tracks, and derived data can be dropped only once the replaced tracks have lost this song's
    // reference.
    m_selection.KeepTracks(*this);
    DropGoneDerived();
    return 1;
}

// The page records are told while the tracks still exist, then everything that refers to tracks by
// index or object is reset. The visible list is not among it, and an empty song returns before any
// of this.
int CMusicScore::ClearTracks() {
    if (m_tracks.empty())
        return 0;
    if (m_pageRecords != nullptr)
        m_pageRecords->OnTracksCleared();
    m_tracks.clear();
    m_selection.Clear();
    // Their tempo changes went with them.
    m_tempoEvents.clear();
    m_currentTrack = -1;
    m_markers.Clear();
    return 1;
}

// A kind of 0 or more marks an accompaniment track. The visible list is rebuilt because the
// remaining tracks close up: when tracks 2 and 3 of 0 to 4 go, the song is left with 0 to 2 and
// shows 1 and 2.
void CMusicScore::RemoveAccompanimentTracks() {
    if (m_tracks.empty())
        return;
    // The tracks are only let go, never emptied: undo snapshots may still hold them.
    std::erase_if(m_tracks, [](const TrackPtr& track) { return track->Accompaniment().GetKind() >= 0; });
    ShowAllTracks();
}

// The selection marks are not carried over here, so a caller that wants them kept does that
// itself, as SettleTrack does.
int CMusicScore::CopyTrackForEdit(int index, bool withSymbolEvents) {
    if (index < 0 || index >= GetTrackCount())
        return 0;
    TrackPtr copy = NewTrack();
    copy->CopyForEdit(m_tracks[static_cast<std::size_t>(index)], withSymbolEvents);
    // Both must run before the slot is overwritten below, because that may release the last
    // reference to the old track they read from.
    m_arcLevels.CarryOver(*m_tracks[static_cast<std::size_t>(index)], copy);
    m_fontMeasures.CarryOver(*m_tracks[static_cast<std::size_t>(index)], copy);
    m_tracks[static_cast<std::size_t>(index)] = std::move(copy);
    return 1;
}

// Without a current track the index is -1, which CopyTrackForEdit refuses, and the result is null.
midi::CMidiTrack* CMusicScore::CopyCurrentTrackForEdit() {
    return CopyTrackForEdit(m_currentTrack, false) != 0 ? OwnTrack(m_currentTrack) : nullptr;
}

int CMusicScore::CopyAllTracksForEdit() {
    if (m_tracks.empty())
        return 0;
    for (int i = 0; i < GetTrackCount(); ++i)
        CopyTrackForEdit(i, true);
    return 1;
}

// Track 0 keeps its place and the last track has nothing below it: of four tracks, 1 and 2 can
// move down, and 2 and 3 can move up. The current track and the visible list still name the old
// positions.
int CMusicScore::MoveTrackDown(int index) {
    if (index < 1 || index > GetTrackCount() - 2)
        return -1;
    std::swap(m_tracks[static_cast<std::size_t>(index)], m_tracks[static_cast<std::size_t>(index) + 1]);
    return index + 1;
}

int CMusicScore::MoveTrackUp(int index) {
    if (index < 2 || index > GetTrackCount() - 1)
        return -1;
    std::swap(m_tracks[static_cast<std::size_t>(index)], m_tracks[static_cast<std::size_t>(index) - 1]);
    return index - 1;
}

int CMusicScore::RenumberTrackSymbols() {
    for (int i = 0; i < GetTrackCount(); ++i)
        m_tracks[static_cast<std::size_t>(i)]->Symbols().SetTrackIndex(i);
    return GetTrackCount();
}

// The visible list may hold indices the song no longer has; those are skipped.
void CMusicScore::DeselectVisibleSymbols() {
    for (int index : m_visibleTracks) {
        if (const midi::CMidiTrack* track = GetTrack(index))
            m_selection.ClearSymbols(*track);
    }
}

// The new resolution is not checked here, so it must be one that SetPPQ accepts. The markers are
// collected again at the end because they are an index of events whose ticks have just moved.
void CMusicScore::RescaleTicks(int ticksPerQuarter) {
    const std::int64_t from = m_ticksPerQuarter;
    m_ticksPerQuarter = static_cast<std::uint16_t>(ticksPerQuarter);
    // Ticks are the reference: each goes to the nearest tick of the new
    // resolution, computed in integers so that a beat stays on its beat, and the
    // deltas follow from them.
    for (const TrackPtr& track : m_tracks) {
        midi::EventList& events = track->GetEvents();
        // Adding half the old resolution rounds to the nearest tick. Going from 480 to 96, tick 7
        // gives (672 + 240) / 480 = 1 and tick 8 gives (768 + 240) / 480 = 2. The product is
        // 64-bit because a late tick times the resolution can exceed an int.
        for (midi::CMidiEvent& event : events)
            event.SetTick(static_cast<int>((event.GetTick() * std::int64_t{ticksPerQuarter} + from / 2) / from));
        midi::DeriveDeltas(events);
    }
    m_markers.Collect(*this);
}

// Choosing the track that is already current does not call the observer. The member is set before
// the call, so an observer that reads the song sees the new index, and one that sets it again ends
// the round.
int CMusicScore::SetCurrentTrack(int index) {
    if (index < 0 || index >= GetTrackCount())
        return index;
    if (index == m_currentTrack)
        return 0;
    m_currentTrack = index;
    if (m_observer != nullptr)
        m_observer->CurrentTrackChanged(index);
    return 0;
}

// A song of only a tempo track returns early, so track 1 is sure to exist when it is made current.
// A current index still inside the song is kept, even 0.
void CMusicScore::ShowAllTracks() {
    m_visibleTracks.clear();
    for (int i = 1; i < GetTrackCount(); ++i)
        m_visibleTracks.push_back(i);
    if (m_visibleTracks.empty())
        return;
    if (m_currentTrack < 0 || m_currentTrack >= GetTrackCount())
        SetCurrentTrack(1);
}

// The list ends with its End of Track, so the event before it is the last with content. The size
// check also keeps the unsigned subtraction from wrapping on a shorter list. Without content the
// result is 0.
int CMusicScore::LastTickOf(bool ordinaryTracksOnly) const {
    int last = 0;
    for (const TrackPtr& track : m_tracks) {
        if (ordinaryTracksOnly && track->Accompaniment().GetKind() >= 0)
            continue;
        const midi::EventList& events = track->GetEvents();
        if (events.size() >= 2)
            last = std::max(last, events[events.size() - 2].GetTick());
    }
    return last;
}

int CMusicScore::GetLastTick() const { return LastTickOf(false); }

// The extra bar is added after the limit is applied, so the result can be one above the limit.
// Content of 12 measures within the limit gives 13.
int CMusicScore::GetBarCount() const {
    return m_options.LimitMeasureCount(m_measureInfo.GetMeasureCountForTick(GetLastTick())) + 1;
}

int CMusicScore::GetUsedBarCount() const {
    return m_options.LimitMeasureCount(m_measureInfo.GetMeasureCountForTick(LastTickOf(true)));
}

// Resets the song's title texts to their defaults before writing them, so a caller that wants
// other texts must set or import them afterwards. The track is returned without being put into the
// song.
CMusicScore::TrackPtr CMusicScore::CreateTempoTrack() {
    TrackPtr tempo = NewTrack();
    m_title.SetDefaults(m_untitledTitle);
    WriteTitleMetas(*tempo);
    return tempo;
}

// Tracks of fewer than three events get the titles without a removal pass, unlike in
// WriteTitleEvents, which always removes first.
void CMusicScore::WriteTitleMetas(midi::CMidiTrack& track) {
    if (track.GetEventCount() >= 3)
        RemoveTitleMetas(track);
    InsertTitleMetas(track);
    ReportModified();
}

void CMusicScore::WriteTitleEvents(midi::CMidiTrack& track) const {
    RemoveTitleMetas(track);
    InsertTitleMetas(track);
}

// Runs from the end so that a deletion shifts only events already looked at.
void CMusicScore::RemoveTitleMetas(midi::CMidiTrack& track) {
    for (int i = track.GetEventCount() - 1; i >= 0; --i) {
        const midi::CMidiEvent& event = track.GetEvents()[static_cast<std::size_t>(i)];
        if (event.IsText() || event.IsTrackName() || event.IsNoticeText())
            track.Events().DeleteEvent(i, 0);
    }
}

void CMusicScore::InsertTitleMetas(midi::CMidiTrack& track) const {
    // Each goes to the very front, so the track begins title, second title,
    // composer, lyricist, rights notice, remark.
    const std::pair<int, CTitleTexts::Item> items[] = {
        {midi::CMetaMessage::kText, CTitleTexts::kRemark},        {0x02, CTitleTexts::kRightsNotice},
        {midi::CMetaMessage::kText, CTitleTexts::kLyricist},      {midi::CMetaMessage::kText, CTitleTexts::kComposer},
        {midi::CMetaMessage::kTrackName, CTitleTexts::kSecondTitle}, {midi::CMetaMessage::kTrackName, CTitleTexts::kTitle}};
    // Empty texts are written too, so that each keeps its place. ImportTitle tells composer,
    // lyricist and remark apart only by the order of the text events, so the two functions must
    // change together.
    for (const auto& [type, item] : items)
        track.Events().InsertEventAt(0, 0, TextMeta(type, m_title.GetText(item)));
}

// With noticeOnly set, just the rights notice is replaced, by an empty text when the track has
// none. Otherwise the defaults come first, so a song without a track name keeps the untitled
// title.
void CMusicScore::ImportTitle(int noticeOnly) {
    if (m_tracks.empty())
        throw std::invalid_argument("a song without tracks has no title");
    if (noticeOnly == 0) {
        m_title.SetDefaults(m_untitledTitle);
        ReportModified();
    }
    const midi::EventList& events = m_tracks.front()->GetEvents();
    const auto notice = std::find_if(events.begin(), events.end(),
                                     [](const midi::CMidiEvent& event) { return event.IsNoticeText(); });
    m_title.SetText(CTitleTexts::kRightsNotice,
                    notice != events.end() ? notice->AsMetaMessage()->GetNoticeText() : QString());
    if (noticeOnly != 0)
        return;
    int names = 0;
    int texts = 0;
    QString remark;
    // The first two track names become title and second title, and later ones are ignored. Text
    // events A, B, C and D give composer A, lyricist B and remark "CD".
    for (const midi::CMidiEvent& event : events) {
        if (event.IsTrackName() && names < 2)
            m_title.SetText(names++ == 0 ? CTitleTexts::kTitle : CTitleTexts::kSecondTitle,
                            event.AsMetaMessage()->GetTrackNameText());
        if (!event.IsText())
            continue;
        const QString text = event.AsMetaMessage()->GetText();
        if (texts == 0)
            m_title.SetText(CTitleTexts::kComposer, text);
        else if (texts == 1)
            m_title.SetText(CTitleTexts::kLyricist, text);
        else
            remark += text;
        ++texts;
    }
    m_title.SetText(CTitleTexts::kRemark, remark);
}

// The song must have at least one track; both callers make sure of that before they get here.
void CMusicScore::EnsureTempoTrack() {
    // A song read with as many tracks as a song holds must be written back as
    // one that reads again.
    if (m_tracks.front()->Properties().IsTempoTrack() == 0 && GetTrackCount() < kTrackLimit) {
        // Every other track moves up by one index. The insertion comes before SetTempo because the
        // tempo is written into track 0.
        m_tracks.insert(m_tracks.begin(), CreateTempoTrack());
        m_tempoMap.SetTempo(0, CTempoMap::kDefaultTempo, 0);
        // Recognised as a tempo track read from a file is.
        m_tracks.front()->Properties().IsTempoTrack();
    }
}

void CMusicScore::GatherTempoChanges() {
    m_tempoMap.Rebuild();
    // Moving a tempo change moves the End of Track of the track it leaves or
    // joins; a tempo track's goes back where its rule puts it.
    for (const TrackPtr& track : m_tracks)
        track->Properties().ApplyTempoTrackEnd();
}

// The title is imported after the tempo track is ensured, because it is read from track 0 and
// creating that track resets the texts. Symbols are numbered last, once the split and the
// insertion can no longer change a track's index. The per-track preparation skips track 0.
int CMusicScore::PrepareLoadedSong(int noticeOnly) {
    if (m_tracks.empty())
        return 0;
    // The readers give a format-0 song one track, which the split never refuses.
    if (m_format == 0)
        static_cast<void>(SplitFormat0());
    EnsureTempoTrack();
    ImportTitle(noticeOnly);
    for (int i = 1; i < GetTrackCount(); ++i)
        m_tracks[static_cast<std::size_t>(i)]->Properties().PrepareLoadedTrack();
    m_measureInfo.LoadMeterKeyFromSong();
    for (const TrackPtr& track : m_tracks)
        track->Events().Normalize();
    GatherTempoChanges();
    m_markers.Collect(*this);
    RenumberTrackSymbols();
    return 1;
}

// Texts beyond the supported number of verses are dropped. The loaded list is emptied afterwards,
// so a second call places nothing.
void CMusicScore::ApplyLoadedVerseTexts() {
    for (const TrackPtr& track : m_tracks) {
        std::vector<QString>& texts = track->Lyrics().GetLoadedVerseTexts();
        const int count = std::min(static_cast<int>(texts.size()), midi::CTrackLyrics::kVerseCount);
        for (int i = 0; i < count; ++i)
            track->Lyrics().SetVerseText(texts[static_cast<std::size_t>(i)], i);
        texts.clear();
    }
}

// Each verse that has syllables is read back as one text and set again, which makes SetVerseText
// place it anew.
void CMusicScore::ReapplyVerseTexts() {
    for (const TrackPtr& track : m_tracks) {
        const std::vector<midi::LyricVerse>& verses = track->Lyrics().GetVerses();
        for (std::size_t verse = 0; verse < verses.size(); ++verse) {
            if (!verses[verse].syllables.empty()) {
                midi::CTrackLyrics& lyrics = track->Lyrics();
                lyrics.SetVerseText(lyrics.GetVerseText(static_cast<int>(verse)), static_cast<int>(verse));
            }
        }
    }
}

// More than a query: a format-0 song is split, a tempo track may be inserted and tempo changes
// move into track 0. The texts come out like "[4/4] [3/4] ", with a space after each entry.
int CMusicScore::GetMeterAndTempoText(QString& meters, QString& tempos) {
    if (m_tracks.empty())
        throw std::invalid_argument("a song without tracks has no meters");
    if (m_format == 0)
        static_cast<void>(SplitFormat0());
    EnsureTempoTrack();
    m_measureInfo.LoadMeterKeyFromSong();
    meters.clear();
    for (const MeterKeyEntry& entry : m_measureInfo.GetChanges())
        meters += QStringLiteral("[%1/%2] ").arg(entry.numerator).arg(entry.denominator);
    // The references are rebuilt before they are read below, since the steps above may have
    // changed track and event indices.
    m_tempoEvents.clear();
    GatherTempoChanges();
    tempos.clear();
    for (const TempoEventRef& ref : m_tempoEvents) {
        const auto tempo = static_cast<int>(
            GetTrack(ref.track)->GetEvents().at(static_cast<std::size_t>(ref.event)).AsMetaMessage()->GetTempo());
        tempos += QStringLiteral("[%1] ").arg(CTempoMap::TempoToBpm(tempo));
    }
    return 1;
}

// A song that is not format 0 or has several tracks is refused with a message, while one without
// tracks gives 0 and no message. The format becomes 1, so a second call is refused; callers test
// the format first.
platform::Reported<int> CMusicScore::SplitFormat0() {
    if (m_format != 0 || m_tracks.size() > 1)
        return {0, platform::MessageBoxRequest{g_LangTexts().Row(kNotFormatZeroRow), QString()}};
    if (m_tracks.empty())
        return {0};
    m_format = 1;
    TrackPtr tempo = NewTrack();
    std::array<TrackPtr, 16> channels;
    for (TrackPtr& channel : channels)
        channel = NewTrack();
    midi::EventList& source = m_tracks.front()->GetEvents();
    for (midi::CMidiEvent& event : source) {
        if (event.IsEndOfTrack())
            break;
        const int channel = event.GetChannel();
        // Events without a channel, which report a negative one, go to the tempo track. Each new
        // track already ends with its End of Track, and inserting just before it keeps it last and
        // the source order intact. The source's own is left behind.
        midi::EventList& destination = (channel < 0 ? tempo : channels[static_cast<std::size_t>(channel)])->GetEvents();
        destination.insert(destination.end() - 1, std::move(event));
    }
    // The events were moved out, not copied, so the old track is of no further use; the reference
    // to its list must not be used from here on.
    m_tracks.clear();
    m_tracks.push_back(tempo);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // A channel with a single event (a lone program change) keeps its track.
        if (channels[i]->GetEventCount() >= 2) {
            // The number is the channel plus one and not the track's position, so channel 9
            // becomes "F0Track10" even when it is the second track.
            channels[i]->Properties().SetName(QStringLiteral("F0Track%1").arg(i + 1));
            m_tracks.push_back(channels[i]);
        }
    }
    // Deltas must be computed again because an event's predecessor may now be in another track.
    // With ticks 0, 48 and 96 on channels 0, 1 and 0, the last delta grows from 48 to 96.
    for (const TrackPtr& track : m_tracks) {
        midi::EventList& events = track->GetEvents();
        midi::DeriveDeltas(events);
        midi::ApplyEndOfTrackRule(events);
        track->ApplyNotationDefaults();
    }
    ReportModified();
    return {GetTrackCount()};
}

// Builds a new merged track on each call and releases the previous one, so pointers from
// GetMergedTrack do not survive it. Messages are cloned because the song's tracks keep theirs.
int CMusicScore::BuildMergedTrack() {
    m_mergedTrack = std::make_unique<midi::CMidiTrack>(this);
    bool haveName = false;
    for (const TrackPtr& track : m_tracks) {
        // Set again for each source track, so the merged track ends up with the channel of the
        // last one.
        m_mergedTrack->Properties().SetChannel(track->GetChannel());
        for (const midi::CMidiEvent& event : track->GetEvents()) {
            if (event.IsEndOfTrack())
                break;
            if (event.IsTrackName()) {
                // Only the first track name in song order is kept, which is the title when track 0
                // begins as InsertTitleMetas writes it.
                if (haveName)
                    continue;
                haveName = true;
            }
            m_mergedTrack->InsertEvent(event.GetTick(),
                                       midi::CMidiEvent(event.GetMessage()->Clone(), 0, event.GetTick()), 1);
        }
    }
    return 1;
}

// For units 1, 2 and 4, a numerator of 3 gives {1, 1, 1}. Unsupported units, numerators outside 1
// to 16 for units 8 and 16, and unknown variants leave the list empty, which callers must expect.
void CMusicScore::GetBeatGroups(std::vector<int>& groups, int numerator, int beatUnit, int variant) {
    groups.clear();
    if (beatUnit == 1 || beatUnit == 2 || beatUnit == 4) {
        groups.assign(static_cast<std::size_t>(std::max(numerator, 0)), 1);
        return;
    }
    if ((beatUnit != 8 && beatUnit != 16) || numerator < 1 || numerator > 16)
        return;
    if (numerator <= 3) {
        groups = {numerator};
        return;
    }
    if (numerator == 4) {
        groups = {1, 1, 1, 1};
        return;
    }
    // Groups of eighth or sixteenth slots for numerators 5 to 16, by variant.
    static const std::vector<int> kVariant0[12] = {
        {2, 3}, {3, 3}, {3, 2, 2}, {3, 3, 2}, {3, 3, 3}, {3, 2, 3, 2},
        {3, 3, 3, 2}, {3, 3, 3, 3}, {3, 2, 3, 2, 3}, {3, 3, 3, 3, 2}, {3, 3, 3, 3, 3}, {3, 3, 2, 3, 3, 2}};
    // The row is the numerator minus 5, and its groups add up to the numerator: 7 takes row 2, {3,
    // 2, 2}. Other variants exist just for 5 and 7.
    if (variant == 0)
        groups = kVariant0[numerator - 5];
    else if (variant == 1 && numerator == 5)
        groups = {3, 2};
    else if (variant == 1 && numerator == 7)
        groups = {2, 3, 2};
    else if (variant == 3 && numerator == 7)
        groups = {2, 2, 3};
}

// The pair is dots first, then lines: 8 gives neither, 4 gives one line, and 12 gives one dot,
// being 8 plus its half. -1 passes through as a pair of -1, and an unlisted length gives 4 dots, a
// count no listed length has.
std::pair<int, int> CMusicScore::DecodeBeatSplit(int splits) {
    switch (splits) {
    case -1: return {-1, -1};
    case 1: return {0, 3};
    case 2: return {0, 2};
    case 3: return {1, 2};
    case 4: return {0, 1};
    case 5: return {0, 0};
    case 6: return {1, 1};
    case 7: return {2, 1};
    case 8: return {0, 0};
    case 12: return {1, 0};
    case 14: return {2, 0};
    default: return {4, 0};
    }
}

// The names lie in consecutive rows from the first drum key on, so the range check also keeps the
// row inside that block.
QString CMusicScore::GetDrumKeyLabel(int key) {
    if (key < CLangTexts::kFirstDrumKey || key > CLangTexts::kLastDrumKey)
        return {};
    const QString& name = g_LangTexts().Row(CLangTexts::kDrumNameRow + key - CLangTexts::kFirstDrumKey);
    return QStringLiteral("(%1 %2)").arg(key).arg(name);
}
