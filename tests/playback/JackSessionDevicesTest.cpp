// The device lists and MIDI inputs that reach JACK do so through the program's
// one JACK client, on a JACK server of the test's own with the dummy driver.
#include "playback/RtAudioWaveSystem.h"
#include "playback/RtMidiInputs.h"
#include "playback/SystemMidiInputs.h"
#include "playback/SystemMidiOutputs.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/JackServerTest.h"

#include <jack/jack.h>
#include <rtaudio/RtAudio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// Serves three ends: the name the session's client opens under, the one name the watcher may note,
// and the prefix of the session's port, "nvlist:in".
constexpr const char* kSessionName = "nvlist";

// A JACK client that notes the name of every client that comes to the server
// after it. JACK tells its clients in order, so once a client opened last has
// been noted, every one before it has been too.
class CClientWatcher {
public:
    // The callback has to be set before Activate, because JACK takes callbacks only from a client
    // that is not yet active. A step that fails ends the chain and gives false.
    bool Open() {
        m_client = midi::CJackClient::Open("nvwatch");
        return m_client != nullptr &&
               jack_set_client_registration_callback(m_client->Handle(), &CClientWatcher::OnClient, this) == 0 &&
               m_client->Activate(nullptr, nullptr);
    }

    // The clients that came before now.
    std::set<std::string> Arrived() {
        // The marker is the last client to open, so waiting for its name is enough to know that
        // the earlier ones are in the set. Use a watcher for one call: m_arrived keeps the
        // marker's name, and a second wait would end at once.
        std::unique_ptr<midi::CJackClient> marker = midi::CJackClient::Open("nvmarker");
        // A failure comes back as a made-up name, which matches no expected set and so shows its
        // reason in the failed comparison.
        if (marker == nullptr)
            return {"(the marker client did not open)"};
        const bool seen = nvtest::WaitUntil([this] { return Has("nvmarker"); });
        marker.reset();
        if (!seen)
            return {"(the marker client was not noted)"};
        std::lock_guard<std::mutex> lock(m_lock);
        std::set<std::string> arrived = m_arrived;
        arrived.erase("nvmarker");
        return arrived;
    }

private:
    static void OnClient(const char* name, int registered, void* self) {
        auto* watcher = static_cast<CClientWatcher*>(self);
        // Only arrivals count. A client that leaves again stays in the set, so one that was open
        // just for the length of a listing is still caught.
        if (registered == 0)
            return;
        std::lock_guard<std::mutex> lock(watcher->m_lock);
        watcher->m_arrived.insert(name);
    }

    // Takes the lock itself, so Arrived must call it before taking m_lock; a std::mutex cannot be
    // locked twice by one thread.
    bool Has(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_arrived.count(name) != 0;
    }

    std::mutex m_lock;
    std::set<std::string> m_arrived;
    // Last, to close first: the registration callback uses the members above.
    std::unique_ptr<midi::CJackClient> m_client;
};

// The names of the system's capture devices, or of its playback devices.
std::vector<QString> WaveNames(mmsys::CWaveSystem& system, bool input) {
    std::vector<QString> names;
    const int count = input ? system.CountInputs() : system.CountOutputs();
    for (int id = 0; id < count; ++id) {
        mmsys::WaveInCaps inCaps;
        mmsys::WaveOutCaps outCaps;
        const bool found = input ? system.GetInputCaps(id, inCaps) : system.GetOutputCaps(id, outCaps);
        // A device without caps still gets an entry, so that a name's place in the list stays
        // equal to its device id, which RunsWaveStream relies on.
        names.push_back(found ? (input ? inCaps.name : outCaps.name) : QStringLiteral("(no caps)"));
    }
    return names;
}

class JackSessionDevices : public nvtest::CJackServerTest {};

// A capture and a render that count the frames their stream's thread moved.
class CFrameCounter : public mmsys::CWaveCapture, public mmsys::CWaveRender {
public:
    void Capture(const std::uint8_t*, std::size_t frames) override { m_frames.fetch_add(frames); }
    void Render(std::uint8_t* bytes, std::size_t frames) override {
        // Writes silence at four bytes a frame, so 256 frames clear 1,024 bytes. The stream's
        // format must have that frame size.
        std::fill(bytes, bytes + frames * 4, std::uint8_t{0});
        m_frames.fetch_add(frames);
    }
    // True once any frame has gone through, which shows that the stream's thread runs; false when
    // the wait ends without one.
    bool Moves() const {
        return nvtest::WaitUntil([this] { return m_frames.load() > 0; });
    }

private:
    std::atomic<std::size_t> m_frames{0};
};

// The position doubles as the device id in the calls that open a device; -1 means that no name
// matches exactly.
int IndexOf(const std::vector<QString>& names, const char* name) {
    const auto found = std::find(names.begin(), names.end(), QString::fromLatin1(name));
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

// Does something through JACK on the session and says whether it got there.
using Action = std::function<bool(std::shared_ptr<midi::CJackSession>)>;

struct ActionCase {
    const char* what;
    Action act;
};

bool RunsWaveStream(std::shared_ptr<midi::CJackSession> session, bool input) {
    mmsys::CRtAudioWaveSystem system(session);
    const std::vector<QString> names = WaveNames(system, input);
    mmsys::WaveFormat format;
    format.samplesPerSec = nvtest::CJackServerTest::kSampleRate;
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    // Declared before the stream, so it is destroyed after it: the stream's thread may call the
    // counter until the stream is gone.
    CFrameCounter counter;
    const int id = IndexOf(names, "system");
    std::unique_ptr<mmsys::CWaveStream> stream =
        input ? system.OpenInput(id, format, counter) : system.OpenOutput(id, format, counter);
    return stream != nullptr && stream->Start() && counter.Moves();
}

// Each action answers whether it found or opened its device. Without that, an action that never
// reached JACK would open no extra client either and would pass the test for nothing.
const ActionCase kActions[] = {
    {"listing MIDI inputs",
     [](auto session) { return IndexOf(midi::CSystemMidiInputs(session).GetNames(), "nvsender:out") >= 0; }},
    {"listing the device layer's MIDI inputs",
     [](auto session) { return IndexOf(mmsys::CRtMidiInputSources(session).GetNames(), "nvsender:out") >= 0; }},
    {"listing MIDI outputs",
     [](auto session) { return IndexOf(midi::CSystemMidiOutputs({}, {}, session).GetNames(), "nvcatcher:in") >= 0; }},
    {"listing wave inputs",
     [](auto session) {
         mmsys::CRtAudioWaveSystem system(session);
         return IndexOf(WaveNames(system, true), "system") >= 0;
     }},
    {"listing wave outputs",
     [](auto session) {
         mmsys::CRtAudioWaveSystem system(session);
         return IndexOf(WaveNames(system, false), "system") >= 0;
     }},
    {"receiving from a MIDI input",
     [](auto session) {
         midi::CSystemMidiInputs inputs(session);
         // The handler stands before the input so that it outlives it. It ignores what it
         // receives, since the case only asks whether the input starts.
         struct : midi::CMidiInputHandler {
             void OnDeviceMessage(const std::uint8_t*, std::size_t) override {}
         } handler;
         std::unique_ptr<midi::CMidiInputDevice> input = inputs.Open(IndexOf(inputs.GetNames(), "nvsender:out"), handler);
         return input != nullptr && input->Start();
     }},
    {"opening a MIDI output by the input's name",
     [](auto session) {
         midi::CSystemMidiOutputs outputs({}, {}, session);
         // Directions cross here: the program's output plays into the catcher's input port, so the
         // output is listed under the name "nvcatcher:in".
         return outputs.Open(IndexOf(outputs.GetNames(), "nvcatcher:in")) != nullptr;
     }},
    {"recording from a wave input", [](auto session) { return RunsWaveStream(session, true); }},
    {"playing to a wave output", [](auto session) { return RunsWaveStream(session, false); }},
};

TEST_F(JackSessionDevices, ListingAndOpeningJackDevicesOpensNoJackClientButTheSessions) {
    nvtest::CMidiSender sender;
    ASSERT_TRUE(sender.Open());
    nvtest::CMidiCatcher catcher;
    ASSERT_TRUE(catcher.Open());
    for (const ActionCase& action : kActions) {
        SCOPED_TRACE(action.what);
        // Opened after the sender and the catcher and before the session, so that it notes what
        // the action brought about. A new watcher and a new session for each action keep one
        // action's clients out of the next one's set.
        CClientWatcher watcher;
        ASSERT_TRUE(watcher.Open());
        const auto session = std::make_shared<midi::CJackSession>(kSessionName);
        EXPECT_TRUE(action.act(session)) << "it reaches JACK's clients";
        EXPECT_EQ(watcher.Arrived(), std::set<std::string>{kSessionName});
    }
}

// The JACK devices as RtAudio's own JACK back end names them, on the side asked
// for: a device with channels on that side.
std::vector<QString> RtAudioJackNames(bool input) {
    std::vector<QString> names;
    // Bound to the JACK back end alone, so no other sound system's devices get into the list that
    // the session's names are compared with.
    RtAudio audio(RtAudio::UNIX_JACK);
    audio.showWarnings(false);
    for (unsigned int i = 0; i < audio.getDeviceCount(); ++i) {
        const RtAudio::DeviceInfo info = audio.getDeviceInfo(i);
        if (info.probed && (input ? info.inputChannels : info.outputChannels) > 0)
            names.push_back(QString::fromStdString(info.name));
    }
    return names;
}

TEST_F(JackSessionDevices, WaveDevicesOfJackKeepTheNamesAndOrderRtAudioGivesThem) {
    std::vector<RtAudio::Api> apis;
    RtAudio::getCompiledApi(apis);
    if (std::find(apis.begin(), apis.end(), RtAudio::UNIX_JACK) == apis.end())
        GTEST_SKIP() << "RtAudio has no JACK back end here";
    // Clients with MIDI ports only, with an audio input only, and the sound
    // card's capture and playback ports.
    nvtest::CMidiSender sender;
    ASSERT_TRUE(sender.Open());
    nvtest::CAudioCatcher ears;
    ASSERT_TRUE(ears.Open());
    const auto session = std::make_shared<midi::CJackSession>(kSessionName);
    mmsys::CRtAudioWaveSystem system(session);

    struct Side {
        const char* what;
        bool input;
        std::vector<QString> listed;
    };
    const Side sides[] = {{"inputs", true, WaveNames(system, true)}, {"outputs", false, WaveNames(system, false)}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.what);
        const std::vector<QString> expected = RtAudioJackNames(side.input);
        // An empty list would equal an empty start of any listing and prove nothing. The size
        // check after it keeps begin() + expected.size() inside the listing.
        ASSERT_FALSE(expected.empty());
        ASSERT_GE(side.listed.size(), expected.size());
        // JACK's devices come first, before those of the other sound systems.
        EXPECT_EQ(std::vector<QString>(side.listed.begin(), side.listed.begin() + expected.size()), expected);
    }
}

// What a MIDI input received, on the input's thread.
class CReceived {
public:
    void Add(const std::uint8_t* bytes, std::size_t length) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_messages.emplace_back(bytes, bytes + length);
    }
    std::vector<std::vector<unsigned char>> Messages() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages;
    }

private:
    std::mutex m_lock;
    std::vector<std::vector<unsigned char>> m_messages;
};

TEST_F(JackSessionDevices, AJackMidiInputReceivesEveryMessageWholeThroughAPortOfTheSession) {
    nvtest::CMidiSender sender;
    ASSERT_TRUE(sender.Open());
    const auto session = std::make_shared<midi::CJackSession>(kSessionName);
    mmsys::CRtMidiInputSources sources(session);
    const int device = IndexOf(sources.GetNames(), "nvsender:out");
    ASSERT_GE(device, 0) << "the sender's output is listed by its name";

    // Declared before the source, whose callback holds a reference to it, so that the source goes
    // first.
    CReceived received;
    std::unique_ptr<mmsys::CMidiInputSource> source =
        sources.Open(device, [&received](const std::uint8_t* bytes, std::size_t length) { received.Add(bytes, length); });
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(nvtest::WaitUntil([&] { return sender.IsConnected(); }));
    const std::vector<std::string> ours = session->Ports(JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
    EXPECT_EQ(ours, std::vector<std::string>{std::string(kSessionName) + ":in"}) << "the input is the session's port";

    // The lengths are 3, 2, 6, 1 and 3 bytes, with a System Exclusive message and the one-byte
    // clock F8 among them, so an input that filters, splits or joins messages fails the comparison
    // below.
    const std::vector<std::vector<unsigned char>> sent = {
        {0x90, 60, 100},
        {0xC0, 5},
        {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
        {0xF8},
        {0x80, 60, 0},
    };
    for (const std::vector<unsigned char>& message : sent)
        sender.Send(message);
    EXPECT_TRUE(nvtest::WaitUntil([&] { return received.Messages().size() >= sent.size(); }));
    EXPECT_EQ(received.Messages(), sent);

    // Closing the source must give up its port while the session object is still there to be asked
    // for its ports.
    source.reset();
    EXPECT_TRUE(session->Ports(JACK_DEFAULT_MIDI_TYPE, JackPortIsInput).empty()) << "closing takes the port away";
}

} // namespace
