#include "AudioRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using nvtest::FixturePlugin;

// What a plug-in's calls into the host answer.
class HostCallback : public ::testing::Test {
protected:
    void SetUp() override {
        // Loading already runs a part of the conversation: the plug-in asks for the host's version
        // and, once opened, for idle calls.
        m_plugin = m_host.LoadPlugin(FixturePlugin("nvfx_synth"));
        ASSERT_NE(m_plugin, nullptr);
    }
    vst2::PtrInt Call(std::int32_t opcode, std::int32_t index = 0, vst2::PtrInt value = 0, void* ptr = nullptr) {
        // Goes through the static entry point that takes only the plug-in's effect, so the host
        // has to be found from that effect.
        return CSmpVSTHost::Callback(m_plugin->GetAEffect(), opcode, index, value, ptr, 0.0f);
    }

    CSmpVSTHost m_host;
    CSmpEffect* m_plugin = nullptr;
};

TEST_F(HostCallback, AnswersTheFixedQuestions) {
    struct Case {
        const char* name;
        std::int32_t opcode;
        vst2::PtrInt answer;
    };
    // The plug-in has no bank path and no editor at this point, which is why the chunk file and
    // window questions answer 0. The current ID is the loaded plug-in's own unique ID.
    const Case cases[] = {
        {"version", vst2::audioMasterVersion, 2400},
        {"automation state: read and write", vst2::audioMasterGetAutomationState, 4},
        {"idle", vst2::audioMasterIdle, 0},
        {"automate", vst2::audioMasterAutomate, 0},
        {"open file selector", vst2::audioMasterOpenFileSelector, 0},
        {"update display", vst2::audioMasterUpdateDisplay, 0},
        {"open window", vst2::audioMasterOpenWindow, 0},
        {"close window without one", vst2::audioMasterCloseWindow, 0},
        {"size window without one", vst2::audioMasterSizeWindow, 0},
        {"chunk file without a bank", vst2::audioMasterGetChunkFile, 0},
        {"sample rate", vst2::audioMasterGetSampleRate, 44100},
        {"block size", vst2::audioMasterGetBlockSize, CSmpVSTHost::kDefaultBlockSize},
        {"current id", vst2::audioMasterCurrentId, 0x4E764678},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(c.opcode), c.answer) << c.name;
    // The same question answers 1 once a path is set, even though no buffer is passed for it.
    m_plugin->SetBankPath("/banks/strings.fxb");
    EXPECT_EQ(Call(vst2::audioMasterGetChunkFile), 1);
}

TEST_F(HostCallback, AnswersWhatItCanDo) {
    struct Case {
        const char* question;
        vst2::PtrInt answer;
    };
    const Case cases[] = {
        {"openFileSelector", 1}, {"closeFileSelector", 1}, {"shellCategory", 1}, {"supplyIdle", 1},
        {"sendVstMidiEvent", 1}, {"sendVstTimeInfo", 1},   {"offline", 0},       {"editFile", 0},
    };
    for (const Case& c : cases) {
        char question[64];
        // The callback takes a pointer to non-const memory, so the literal is copied. The longest
        // question has 17 characters, well within the 64 of the buffer.
        std::strcpy(question, c.question);
        EXPECT_EQ(Call(vst2::audioMasterCanDo, 0, 0, question), c.answer) << c.question;
    }
}

TEST_F(HostCallback, GivesTheTimeInformation) {
    // The answer is a pointer carried in an integer. It must be the address of the host's own
    // structure, not of a copy.
    const auto* time = reinterpret_cast<const vst2::VstTimeInfo*>(Call(vst2::audioMasterGetTime));
    ASSERT_EQ(time, &m_host.GetTimeInfo());
    EXPECT_DOUBLE_EQ(time->sampleRate, 44100.0);
    EXPECT_DOUBLE_EQ(time->tempo, 120.0);
}

TEST_F(HostCallback, ClosingAFileSelectorFreesOnlyAPathTheHostAllocated) {
    vst2::VstFileSelect select{};
    select.returnPath = static_cast<char*>(std::malloc(16));
    // A nonzero value here marks the path as allocated by the host. It has to come from malloc,
    // since the host releases it.
    select.reserved = 1;
    EXPECT_EQ(Call(vst2::audioMasterCloseFileSelector, 0, 0, &select), 0);
    EXPECT_EQ(select.returnPath, nullptr);
    EXPECT_EQ(select.reserved, 0);
    char own[16] = "plug-in's own";
    // The first call has reset the mark to 0, so this array on the stack must be left alone.
    // Freeing it would be undefined behaviour.
    select.returnPath = own;
    EXPECT_EQ(Call(vst2::audioMasterCloseFileSelector, 0, 0, &select), 0);
    EXPECT_EQ(select.returnPath, own);
}

// Only records the calls, so the test can see the size and the closing that the host asked for
// without opening a window.
class CEditorWindow : public CPluginEditorWindow {
public:
    void Resize(int newWidth, int newHeight) override {
        width = newWidth;
        height = newHeight;
    }
    void Close() override { closed = true; }
    int width = 0;
    int height = 0;
    bool closed = false;
};

TEST_F(HostCallback, SizesAndClosesTheShownEditor) {
    CEditorWindow window;
    m_plugin->SetEditorWindow(&window);
    EXPECT_TRUE(m_plugin->IsEditorOpen());
    // The width is passed on unchanged, while the height gains 50: 480 becomes 530.
    EXPECT_EQ(Call(vst2::audioMasterSizeWindow, 640, 480), 1);
    EXPECT_EQ(window.width, 640);
    EXPECT_EQ(window.height, 530) << "room for the window's own controls";
    EXPECT_EQ(Call(vst2::audioMasterCloseWindow), 1);
    EXPECT_TRUE(window.closed);
    // The plug-in must forget the window when it closes, since this one is a local variable that
    // is soon gone.
    EXPECT_FALSE(m_plugin->IsEditorOpen());
}

// The engine's idle timer: effIdle for a plug-in that asked for idle calls, and
// effEditIdle while its editor is shown.
TEST_F(HostCallback, IdleCallsGoToThePlugInsThatAskedForThem) {
    // The fixture counts its idle calls and returns them as its vendor version: one for each
    // effIdle and 1000 for each effEditIdle.
    const auto idleCalls = [this] { return m_plugin->Dispatcher(vst2::effGetVendorVersion); };
    ASSERT_TRUE(m_plugin->WantsIdle()) << "the fixture asks when it is opened";
    m_host.IdleAll();
    EXPECT_EQ(idleCalls(), 1);
    CEditorWindow window;
    m_plugin->SetEditorWindow(&window);
    m_host.IdleAll();
    // The second round adds one call of either kind, giving 2 effIdle calls and 1 effEditIdle
    // call, or 1002.
    EXPECT_EQ(idleCalls(), 2 + 1000);
    m_plugin->SetEditorWindow(nullptr);
    // With the editor gone and the wish withdrawn, neither reason for an idle call is left, so the
    // count must stay at 1002.
    m_plugin->SetWantsIdle(false);
    m_host.IdleAll();
    EXPECT_EQ(idleCalls(), 2 + 1000);
}

// The plug-in's own MIDI output: its MIDI and system-exclusive events go to the
// output; the answer says whether every one was sent.
class CRecordingMidi : public CPluginMidiOutput {
public:
    bool SendShort(std::uint32_t message) override {
        shorts.push_back(message);
        return true;
    }
    // Keeps the bytes even when it refuses them, so a test can see that the message was offered.
    bool SendLong(const std::uint8_t* data, std::size_t length) override {
        longs.emplace_back(data, data + length);
        return !refuseLong;
    }
    std::vector<std::uint32_t> shorts;
    std::vector<std::vector<std::uint8_t>> longs;
    bool refuseLong = false;
};

TEST(PluginMidiOutput, GoesToTheEnginesMidiOutput) {
    vst2::VstMidiEvent note{};
    note.type = vst2::kVstMidiType;
    note.midiData[0] = 0x91;
    note.midiData[1] = 0x3C;
    note.midiData[2] = 0x40;
    const std::uint8_t dump[] = {0xF0, 0x43, 0x10, 0xF7};
    vst2::VstMidiSysexEvent sysex{};
    sysex.type = vst2::kVstSysExType;
    sysex.dumpBytes = sizeof dump;
    sysex.sysexDump = dump;
    vst2::VstEvent other{};
    // This type is neither MIDI nor system-exclusive. It must be passed over without turning the
    // answer into a failure.
    other.type = 3;
    // The event list is declared with room for two pointers. The third goes in an array directly
    // behind it, where the list's slots continue.
    struct {
        vst2::VstEvents head;
        vst2::VstEvent* more[1];
    } list{{3, 0, {reinterpret_cast<vst2::VstEvent*>(&note), reinterpret_cast<vst2::VstEvent*>(&sysex)}}, {&other}};

    CRecordingMidi midi;
    CSmpVSTHost host(&midi);
    EXPECT_EQ(host.OnCallback(nullptr, vst2::audioMasterProcessEvents, 0, 0, &list.head, 0.0f), 1);
    // The message is packed with the status byte lowest: 0x91, 0x3C and 0x40 become 0x403C91.
    EXPECT_EQ(midi.shorts, (std::vector<std::uint32_t>{0x403C91}));
    EXPECT_EQ(midi.longs, (std::vector<std::vector<std::uint8_t>>{{0xF0, 0x43, 0x10, 0xF7}}));
    midi.refuseLong = true;
    EXPECT_EQ(host.OnCallback(nullptr, vst2::audioMasterProcessEvents, 0, 0, &list.head, 0.0f), 0);
    EXPECT_EQ(midi.shorts.size(), 2u) << "the other events are still sent";
    // Without an output the plug-in's MIDI is dropped.
    CSmpVSTHost deaf;
    EXPECT_EQ(deaf.OnCallback(nullptr, vst2::audioMasterProcessEvents, 0, 0, &list.head, 0.0f), 0);
}

} // namespace
