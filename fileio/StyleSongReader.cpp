/*
 * Runs a MIDI read on a worker thread and blocks the caller until it ends, then reduces its
 * outcome to 1, or to 0 with one message. The path and the style-chunk reader are set before
 * Resume starts the work, and the flag and the result are looked at only after Wait.
 */
#include "fileio/StyleSongReader.h"

#include "fileio/MidiFileReader.h"

#include <exception>
#include <optional>

namespace fileio {
namespace {

// The MIDI file reader whose body never lets an exception out of its thread.
class CGuardedMidiReader final : public midi::CMidiFileReader {
public:
    using CMidiFileReader::CMidiFileReader;

    bool Threw() const { return m_threw; }

protected:
    int Run() override {
        try {
            return CMidiFileReader::Run();
        } catch (const std::exception&) {
            m_threw = true;
            return 0;
        }
    }

private:
    bool m_threw = false;
};

} // namespace

platform::Reported<int> CMidiStyleSongReader::ReadStyleSong(const std::filesystem::path& path, CMusicScore& song,
                                                            midi::CCasmFile& casm) {
    CGuardedMidiReader reader(song);
    reader.SetPath(path);
    reader.SetStyleChunkReader(&casm);
    reader.Resume();
    reader.Wait(-1);
    if (reader.Threw())
        return {0, midi::CMidiFileReader::FailureMessage()};
    const ReadResult& result = reader.GetResult();
    // A read that ended as kRead but left a message is refused as well.
    if (result.status == ReadStatus::kRead && result.messages.empty())
        return {1};
    return {0, result.messages.empty() ? midi::CMidiFileReader::FailureMessage() : result.messages.front()};
}

} // namespace fileio
