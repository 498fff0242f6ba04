// An accompaniment generated through the configuration window from the
// shipped style, played through the main frame on a JACK server with the
// dummy driver: its notes reach a MIDI input of the test on the parts'
// channels 9 to 15, each ended, and the exported MIDI file holds its tracks.
#include "accomp/ChordManager.h"
#include "model/SongBuilder.h"
#include "app/patterns/StyleSettingExDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "fileio/MidiFileReader.h"
#include "fileio/MidiFileWriter.h"
#include "playback/SystemMidiOutputs.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include "tests/app/DrumBrowserFixture.h"
#include "tests/app/JackFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

class AccompanimentJack : public nvtest::CJackServerTest, protected nvtest::CFrameTestPlace {
protected:
    midi::CSystemMidiOutputs m_outputs;
};

// The channels of the part tracks' notes.
std::set<int> PartChannels(const CMusicScore& song) {
    std::set<int> channels;
    for (int t = 0; t < song.GetTrackCount(); ++t) {
        if (!song.GetTrack(t)->IsAccompaniment())
            continue;
        for (const midi::CMidiEvent& event : song.GetTrack(t)->GetEvents())
            if (event.IsNoteOn())
                channels.insert(event.GetChannel());
    }
    return channels;
}

TEST_F(AccompanimentJack, AGeneratedAccompanimentPlaysOnThePartChannelsAndExports) {
    nvtest::CMidiCatcher catcher;
    const std::unique_ptr<CMainFrame> frame = nvtest::MakeJackFrame(*this, m_outputs, catcher);
    ASSERT_NE(frame, nullptr);

    // Two bars of C and F in 4/4.
    CMusicScore melody;
    CSongBuilder(melody).NewSong();
    const int ppq = melody.GetPPQ();
    CSongBuilder(melody).Track(1)->AssignChannel(0);
    int tick = 0;
    for (const int key : {60, 64, 67, 64, 65, 69, 72, 69})
        CSongBuilder(melody).Track(1)->InsertNote(std::exchange(tick, tick + ppq), nvtest::NoteOnEvent(0, key, 90, ppq));
    const std::filesystem::path path = m_home.Folder() / "melody.mid";
    ASSERT_TRUE(midi::CMidiFileWriter(melody).WriteSong(path, QStringLiteral("test")).value);
    ASSERT_EQ(frame->Files().OpenFile(QString::fromStdString(path.string())), 1);
    frame->OnCommand(commands::kAccompConfigure);
    auto* dialog = dynamic_cast<CStyleSettingExDlg*>(frame->ToolWindows().Get(ToolWindowId::kStyleSettingEx));
    ASSERT_NE(dialog, nullptr);
    dialog->ChooseStyle(0, QStringLiteral("DefStyle.sy"));
    dialog->findChild<QAbstractButton*>(QString::number(CStyleSettingExDlg::kGenerate))->click();
    CMusicScore& song = frame->Document().Song();
    const std::set<int> channels = PartChannels(song);
    ASSERT_FALSE(channels.empty());
    for (const int channel : channels)
        EXPECT_GE(channel, 9);
    dialog->Show(0);

    // Played: every part channel's notes arrive, and each key struck ends.
    frame->OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(catcher.WaitForConnection());
    std::set<int> heard;
    nvtest::WaitFor([&] {
        heard.clear();
        for (const nvtest::CMidiCatcher::Received& message : catcher.Messages())
            if (message.bytes.size() == 3 && (message.bytes[0] & 0xF0) == 0x90 && message.bytes[2] > 0)
                heard.insert(message.bytes[0] & 0x0F);
        return std::includes(heard.begin(), heard.end(), channels.begin(), channels.end());
    });
    frame->OnCommand(commands::kPlayStop);
    EXPECT_TRUE(std::includes(heard.begin(), heard.end(), channels.begin(), channels.end()));
    nvtest::WaitFor([&] { return !frame->Engine().IsPlaying(); });
    // The stop's note-offs reach the catcher a cycle or more after the engine stops.
    const auto soundingKeys = [&catcher] {
        std::map<std::pair<int, int>, int> sounding;
        for (const nvtest::CMidiCatcher::Received& message : catcher.Messages()) {
            if (message.bytes.size() != 3 || (message.bytes[0] & 0x0F) < 9)
                continue;
            const int status = message.bytes[0] & 0xF0;
            const std::pair<int, int> key{message.bytes[0] & 0x0F, message.bytes[1]};
            if (status == 0x90 && message.bytes[2] > 0)
                ++sounding[key];
            else if (status == 0x80 || status == 0x90)
                sounding[key] = 0;
        }
        std::erase_if(sounding, [](const auto& entry) { return entry.second == 0; });
        return sounding;
    };
    nvtest::WaitFor([&] { return soundingKeys().empty(); });
    for (const auto& [key, count] : soundingKeys())
        EXPECT_EQ(count, 0) << "key " << key.second << " on channel " << key.first << " never ended";

    // Exported, the MIDI file holds the parts' notes on their channels.
    const QString exported = QString::fromStdString((m_home.Folder() / "accompanied.mid").string());
    m_files.Queue(exported);
    frame->OnCommand(commands::kFileExportMidi);
    CMusicScore back;
    midi::CMidiFileReader reader(back);
    reader.SetPath(exported.toStdString());
    ASSERT_EQ(reader.ReadFile().status, fileio::ReadStatus::kRead);
    std::set<int> exportedChannels;
    for (int t = 0; t < back.GetTrackCount(); ++t)
        for (const midi::CMidiEvent& event : back.GetTrack(t)->GetEvents())
            if (event.IsNoteOn() && event.GetChannel() >= 9)
                exportedChannels.insert(event.GetChannel());
    EXPECT_EQ(exportedChannels, channels);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
