/*
 * Keeps a tick range on one track, marks what lies in it, and carries it through the system
 * clipboard. The range lives in the shared view state, while the drag, the marks flag, the pitch
 * filter and the content read from the clipboard live here. Copying encodes the range into a
 * block; pasting decodes the block into m_held, asks the dialog for a place and a repeat count,
 * and moves the held objects into the current track. Since a paste empties m_held, each further
 * copy reads the clipboard again.
 */
#include "editing/EditSelection.h"

#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "texts/LangTexts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

constexpr int kCopyFailedRow = 1359;
constexpr int kClipboardFailedRow = 1360;
constexpr int kPasteFailedRow = 1361;

platform::MessageBoxRequest ErrorBox(int row) {
    return {g_LangTexts().Row(row), g_LangTexts().Row(CLangTexts::kErrorCaptionRow), platform::MsgButtons::Ok,
            platform::MsgIcon::Error};
}

// The system clipboard; null without a GUI application to own one.
QClipboard* SystemClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? QGuiApplication::clipboard()
                                                                                   : nullptr;
}

// The private block on the clipboard, or nothing when it holds none.
std::optional<QByteArray> ClipboardBlock() {
    const QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr || !data->hasFormat(kClipboardMimeType))
        return std::nullopt;
    return data->data(kClipboardMimeType);
}

// A view, not a copy: the byte array must outlive it, which is why callers keep the block in a
// local variable.
midi::ConstBytes BytesOf(const QByteArray& block) {
    return {reinterpret_cast<const std::uint8_t*>(block.constData()), static_cast<std::size_t>(block.size())};
}

} // namespace

// A drag to the left gives its ends in reverse; 960 and 480 are stored as start 480 and end 960.
void CEditSelection::SetRange(int track, int start, int end) {
    m_view.selectionTrack = track;
    m_view.selectionStart = std::min(start, end);
    m_view.selectionEnd = std::max(start, end);
}

// The stored track number may not fit the song passed in, so it is checked on each use.
const midi::CMidiTrack* CEditSelection::SelectionTrack(const CMusicScore& song) const {
    const int index = m_view.selectionTrack;
    return index >= 0 && index < song.GetTrackCount() ? song.GetTrack(index) : nullptr;
}

void CEditSelection::Reset(int track) {
    SetRange(track, 0, 0);
    m_selected = 0;
    m_dragging = 0;
    m_pasteTick = 0;
}

void CEditSelection::BeginAtCursor(CMusicScore& song, int cursorTick) {
    // Has to come first: MarkSelected finds the old objects through the range that the next lines
    // overwrite.
    MarkSelected(song, 0);
    m_view.selectionTrack = song.GetCurrentTrack();
    m_view.selectionStart = cursorTick;
    m_view.selectionEnd = cursorTick;
}

int CEditSelection::EndDrag(CMusicScore& song, int tick) {
    const midi::CMidiTrack* current = song.GetTrack(song.GetCurrentTrack());
    if (current == nullptr)
        return 0;
    // Tested before the drag flag, so on an accompaniment track the range collapses even when no
    // drag is under way.
    if (current->IsAccompaniment()) {
        m_view.selectionEnd = m_view.selectionStart;
        m_selected = 0;
        m_dragging = 0;
        return 0;
    }
    if (m_dragging == 0)
        return 0;
    // The start is the fixed end of the drag, and the release may lie on either side of it.
    SetRange(m_view.selectionTrack, m_view.selectionStart, tick);
    // A release on the starting tick leaves an empty range, which counts as not selected.
    m_selected = m_view.selectionStart != m_view.selectionEnd ? 1 : 0;
    MarkSelected(song, m_selected);
    m_dragging = 0;
    return 1;
}

void CEditSelection::MarkSelected(CMusicScore& song, int flag) {
    const midi::CMidiTrack* track = SelectionTrack(song);
    if (track == nullptr || m_view.selectionStart == m_view.selectionEnd)
        return;
    std::vector<int> events;
    std::vector<int> symbols;
    // Passing this makes the selection the pitch filter as well, so CollectSelection can ask
    // IsInPitchRange about a message.
    track->CollectSelection(m_view.selectionStart, m_view.selectionEnd, events, symbols, midi::FileContext(), this);
    for (const int index : events)
        song.Selection().Select(*track, *track->GetEvents()[static_cast<std::size_t>(index)].GetMessage(), flag != 0);
    for (const int index : symbols)
        song.Selection().Select(*track, *track->GetSymbols()[static_cast<std::size_t>(index)], flag != 0);
}

std::optional<platform::MessageBoxRequest> CEditSelection::CopyToClipboard(const CMusicScore& song) {
    const midi::CMidiTrack* track = SelectionTrack(song);
    if (m_view.selectionStart == m_view.selectionEnd || track == nullptr)
        return std::nullopt;
    if (track->IsAccompaniment()) {
        m_view.selectionEnd = m_view.selectionStart;
        return std::nullopt;
    }
    try {
        const midi::FileContext context;
        std::vector<int> events;
        std::vector<int> symbols;
        track->CollectSelection(m_view.selectionStart, m_view.selectionEnd, events, symbols, context, this);
        const std::vector<std::uint8_t> block =
            EncodeClipboardBlock(*track, events, symbols, m_view.selectionStart,
                                 m_view.selectionEnd - m_view.selectionStart, song.GetPPQ(), context);
        QClipboard* clipboard = SystemClipboard();
        if (clipboard == nullptr)
            return std::nullopt;
        // Replaces the header alone; held events and symbols stay as they are.
        m_held.header = ReadClipboardHeader(block).value_or(ClipboardHeader{});
        auto data = std::make_unique<QMimeData>();
        data->setData(kClipboardMimeType,
                      QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
        // The clipboard takes ownership of the data, hence the release. Until this point the
        // unique_ptr frees it if something throws.
        clipboard->setMimeData(data.release());
        return std::nullopt;
    } catch (const std::exception&) {
        return ErrorBox(kCopyFailedRow);
    }
}

// Looks at the header without parsing the records, so a block may pass here and still be refused
// by ReadClipboard.
bool CEditSelection::IsPasteAvailable() {
    const std::optional<QByteArray> block = ClipboardBlock();
    if (!block)
        return false;
    const std::optional<ClipboardHeader> header = ReadClipboardHeader(BytesOf(*block));
    if (!header)
        return false;
    m_held.header = *header;
    return header->eventCount > 0 || header->symbolCount > 0;
}

platform::Reported<int> CEditSelection::ReadClipboard() {
    // Done first, so that an empty clipboard or a refused block leaves no older content to paste.
    m_held.Clear();
    const std::optional<QByteArray> block = ClipboardBlock();
    if (!block)
        return {0};
    std::optional<ClipboardContent> content = DecodeClipboardBlock(BytesOf(*block), midi::FileContext());
    if (!content)
        return {0, ErrorBox(kClipboardFailedRow)};
    m_held = std::move(*content);
    return {m_held.header.eventCount >= 1 || m_held.header.symbolCount >= 1 ? 1 : 0};
}

platform::Reported<int> CEditSelection::PasteWithDialog(CSongEdit& edit, CPasteDialog& dialog) {
    if (m_held.IsEmpty())
        return {0};
    const std::optional<PasteChoice> choice = dialog.Ask(edit.ReadSong(), m_pasteTick);
    platform::Reported<int> result{0};
    if (choice) {
        try {
            // The count is passed by reference so that it survives an exception: if the third copy
            // throws while being read, the value is still 2, and the caller gets 1 together with
            // the error box.
            result.box = PasteCopies(edit, *choice, result.value);
        } catch (const std::exception&) {
            result.box = ErrorBox(kPasteFailedRow);
        }
    }
    // Whatever no track took is freed here.
    m_held.Clear();
    result.value = result.value > 0 ? 1 : 0;
    return result;
}

std::optional<platform::MessageBoxRequest> CEditSelection::PasteCopies(CSongEdit& edit, const PasteChoice& choice,
                                                                       int& pasted) {
    midi::CMidiTrack* track = edit.CurrentTrack(true);
    if (track == nullptr)
        return std::nullopt;
    double to = choice.tick;
    for (int i = 0; i < choice.repeatCount; ++i) {
        // Each copy takes fresh records: the ones before now belong to the track.
        if (i > 0) {
            // PasteIntoTrack has moved the previous records away, so m_held is empty at this
            // point.
            platform::Reported<int> read = ReadClipboard();
            if (read.value == 0)
                return read.box;
        }
        // Written as a negated range so that a NaN would stop the loop too. It also ensures that
        // the cast to int below fits.
        if (!(to >= 0.0 && to <= midi::kMaxTick))
            break;
        // Counted before the paste, because a copy that fails halfway may already have changed the
        // track.
        ++pasted;
        // The returned end is the next start: from tick 960, with length 480 and scale 2, the
        // copies go to 960, 1920 and 2880.
        to = PasteIntoTrack(*track, m_held, static_cast<int>(to), edit.ReadSong().GetPPQ());
    }
    return std::nullopt;
}

platform::Reported<int> CEditSelection::Paste(CSongEdit& edit, CPasteDialog& dialog) {
    platform::Reported<int> read = ReadClipboard();
    if (read.value == 0) {
        m_held.Clear();
        return {0, read.box};
    }
    return PasteWithDialog(edit, dialog);
}

// Both limits are inside the range: with the starting values 0 and 53 and the filter on, key 53
// passes and 54 does not.
bool CEditSelection::IsInPitchRange(const midi::CChannelMessage& message) const {
    if (m_pitchFilterOn == 0)
        return true;
    const int key = message.GetData1();
    return key >= m_lowestNote && key <= m_highestNote;
}

void CEditSelection::GetPitchFilter(int& on, int& highest, int& lowest) const {
    on = m_pitchFilterOn;
    highest = m_highestNote;
    lowest = m_lowestNote;
}

// The values are stored unchecked and the highest note comes before the lowest; with highest below
// lowest, no key passes while the filter is on.
void CEditSelection::SetPitchFilter(int on, int highest, int lowest) {
    m_pitchFilterOn = on;
    m_highestNote = highest;
    m_lowestNote = lowest;
}
