#include "fileio/SongHeader.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "platform/TextError.h"

#include <algorithm>
#include <memory>

namespace fileio {
namespace {

constexpr const char* kInvalidType = "文件类型无效!";
// A track chunk's tag and length.
constexpr std::size_t kSmallestChunk = 8;
constexpr const char* kInvalidFormat = "无效的文件格式!";
constexpr const char* kSmpte = "对不起,该文件采用了暂时不能处理的SMPTE定时方式!";

} // namespace

void ApplyFormat(CMusicScore& song, int format) {
    if (format > 2)
        throw platform::CTextError(kInvalidType);
    CSongBuilder(song).SetFormat(format);
}

int ApplyTrackCount(CMusicScore& song, int count, std::size_t bytesLeft) {
    // A song needs a track; a format-0 file holds exactly one.
    if (count == 0 || (count >= 2 && song.GetFormat() == 0))
        throw platform::CTextError(kInvalidFormat);
    // Checked before any track is made: a header of a few bytes must not cost
    // the memory of thousands of tracks.
    if (count > CMusicScore::kTrackLimit)
        throw CTooManyTracks(count);
    // Every track takes at least its chunk head in the file; a header that
    // promises more is damaged, and the tracks past the bytes would stay empty.
    count = static_cast<int>(std::min(static_cast<std::size_t>(count), std::max<std::size_t>(bytesLeft / kSmallestChunk, 1)));
    CSongBuilder builder(song);
    builder.ClearTracks();
    for (int i = 0; i < count; ++i)
        builder.AppendTrack(builder.NewTrack());
    return count;
}

void ApplyDivision(CMusicScore& song, int division) {
    if ((division & 0x8000) != 0)
        throw platform::CTextError(kSmpte);
    // Fewer than eight ticks per quarter leave no grid step to edit on.
    if (!CSongBuilder(song).SetPPQ(division))
        throw platform::CTextError(kInvalidFormat);
}

} // namespace fileio
