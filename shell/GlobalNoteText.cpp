// The application state's note-text export and the reading of text files.

#include "model/MeasureAnalyzer.h"
#include "model/MusicScore.h"
#include "platform/RegularFile.h"
#include "platform/SafeSave.h"
#include "platform/TextCodec.h"
#include "shell/Global.h"
#include "shell/NoteText.h"

#include <cmath>

platform::Reported<int> Global::ExportNoteText(const QString& path, const std::vector<int>& trackIndices,
                                               float scale) {
    CMusicScore& song = GetMusicScore();
    std::string text = "\n";
    const int withHeader = trackIndices.size() > 1 ? 1 : 0;
    for (std::size_t i = 0; i < trackIndices.size(); ++i) {
        const int index = trackIndices[i];
        // The analysis of a track no view shows may be out of date or missing.
        if (CMeasureAnalyzer(song).AnalyzeTrack(index) == 0)
            continue;
        const midi::CMidiTrack& track = *song.GetTrack(index);
        std::vector<NoteTextItem> items = CollectNoteTextItems(track, song.GetMeasureInfo());
        for (NoteTextItem& item : items) {
            if (!item.IsMerged())
                item.length = static_cast<int>(std::lround(item.length * scale));
        }
        WriteTrackNoteText(track, static_cast<int>(i) + 1, items, text, withHeader);
    }
    if (!platform::SaveFileSafely(path.toStdString(), text))
        return {0, platform::FileWriteFailedBox(path)};
    return {1, std::nullopt};
}

QString Global::ReadTextFile(const QString& path) {
    std::string bytes;
    if (platform::ReadRegularFile(path.toStdString(), bytes) != platform::FileReadFault::kNone)
        return {};
    // Decoded whole, so that no double-byte character is cut apart.
    QString text = platform::FromAnsi(bytes, platform::kDefaultAnsiCodePage);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}
