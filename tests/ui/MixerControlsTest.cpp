// The controls a panel binds to a mixer line: what UpdateControls shows, and
// what the user's moves of the sliders set.
#include "playback/mixer/Mixer.h"
#include "playback/mixer/TableMixerBackend.h"
#include "texts/LangTexts.h"
#include "ui/MixerControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Binds one group of widgets to the lines of a mixer held in a table, so the tests need no sound
// hardware. The table has a stereo master line, a mono synth line without a volume control, and a
// recording destination with two sources and a multiplexer that selects between them.
class MixerControls : public ::testing::Test {
protected:
    MixerControls() {
        auto backend = std::make_unique<mixer::CTableMixerBackend>();
        const int device = backend->AddDevice(QStringLiteral("Mixer"));
        const int speakers = backend->AddDestination(device, QStringLiteral("Master Volume"), mixer::kDestinationSpeakers, 2);
        backend->AddControl(device, speakers, mixer::kControlVolume, QStringLiteral("Volume"));
        // Master starts muted and the synth does not; the tests of the check box rely on this
        // difference.
        backend->AddControl(device, speakers, mixer::kControlMute, QStringLiteral("Mute"), 1);
        const int synth = backend->AddSource(device, speakers, QStringLiteral("SW Synth"), 1);
        backend->AddControl(device, synth, mixer::kControlMute, QStringLiteral("Mute"));
        const int waveIn = backend->AddDestination(device, QStringLiteral("Recording"), mixer::kDestinationWaveIn, 2);
        for (const char* name : {"Microphone", "Stereo Mix"})
            backend->AddControl(device, backend->AddSource(device, waveIn, QString::fromLatin1(name), 2),
                                mixer::kControlVolume, QStringLiteral("Volume"));
        backend->AddControl(device, waveIn, mixer::kControlMultiplexer, QStringLiteral("Mux"));
        // Hands the backend over, so the devices, lines and controls have to be added before this
        // call.
        m_mixers.Init(std::move(backend));
        m_group.name = &m_name;
        m_group.balance = &m_balance;
        m_group.volume = &m_volume;
        m_group.check = &m_check;
        // Counts each change the widgets announce, so that a test can prove an update stayed
        // silent.
        for (QSlider* slider : {&m_balance, &m_volume})
            QObject::connect(slider, &QSlider::valueChanged, [this] { ++m_signals; });
        QObject::connect(&m_check, &QCheckBox::toggled, [this] { ++m_signals; });
    }
    // The numbers follow the table built in the constructor: the destination comes first and its
    // source second. At's result is dereferenced unchecked, so a change to the table must keep
    // these positions filled.
    CMixerLine& Master() { return *m_mixers.Playback().ControlledLines().At(0); }
    CMixerLine& Synth() { return *m_mixers.Playback().ControlledLines().At(1); }
    CMixerLine& Recording(int index) { return *m_mixers.Recording().ControlledLines().At(index); }
    // The line remembers a selected channel, and the next read or write acts on that one. Each
    // value therefore needs its SetSelector first, and the right channel stays selected
    // afterwards.
    static void SetChannels(CMixerLine& line, std::int32_t left, std::int32_t right) {
        line.SetSelector(CMixerLine::kLeft);
        line.SetChannelValue(left);
        line.SetSelector(CMixerLine::kRight);
        line.SetChannelValue(right);
    }
    // Reading moves the line's selector too, so code that follows must select its own channel
    // again.
    static std::int32_t Channel(CMixerLine& line, int selector) {
        line.SetSelector(selector);
        return line.GetChannelValue();
    }

    CMixers m_mixers;
    QLabel m_name;
    QSlider m_balance{Qt::Horizontal};
    QSlider m_volume{Qt::Horizontal};
    QCheckBox m_check;
    // Holds plain pointers to the widgets above, filled in by the constructor; the widgets stay
    // owned by the fixture.
    MixerControlGroup m_group;
    int m_signals = 0;
};

TEST_F(MixerControls, UpdateControlsShowsTheLineWithoutSignallingIt) {
    SetChannels(Master(), 40000, 20000);
    UpdateControls(Master(), m_group, false, true);
    EXPECT_EQ(m_name.text(), QStringLiteral("Master Volume"));
    EXPECT_TRUE(m_balance.isEnabled());
    EXPECT_EQ(m_balance.minimum(), -320);
    EXPECT_EQ(m_balance.maximum(), 320);
    // The right channel has half the level of the left, 20000 against 40000, so the slider stands
    // halfway to its left end: -320 * (1 - 0.5) = -160.
    EXPECT_EQ(m_balance.value(), -160);
    EXPECT_TRUE(m_volume.isEnabled());
    EXPECT_EQ(m_volume.maximum(), 100);
    // The louder channel sets the volume: 40000 of 65535 is 61 percent.
    EXPECT_EQ(m_volume.value(), 61);
    EXPECT_TRUE(m_check.isChecked());
    EXPECT_EQ(m_check.text(), g_LangTexts().Row(342));
    EXPECT_EQ(g_LangTexts().Row(342), QStringLiteral("静音"));
    // A signal here would look like a move by the user and could be written back to the line.
    EXPECT_EQ(m_signals, 0);
    // A vertical volume slider grows upwards.
    UpdateControls(Master(), m_group, false, false);
    // The scale is turned round, so 61 percent shows as 100 - 61 = 39.
    EXPECT_EQ(m_volume.value(), 39);
}

TEST_F(MixerControls, AMonoLineWithoutVolumeDisablesBothSliders) {
    // Both sliders are moved off zero first, to show what the update does to each: balance returns
    // to the centre, while volume is disabled but keeps its position.
    m_volume.setValue(7);
    m_balance.setValue(100);
    UpdateControls(Synth(), m_group, false, true);
    EXPECT_FALSE(m_balance.isEnabled());
    EXPECT_EQ(m_balance.value(), 0);
    EXPECT_FALSE(m_volume.isEnabled());
    EXPECT_EQ(m_volume.value(), 7);
    EXPECT_FALSE(m_check.isChecked());
}

TEST_F(MixerControls, ARecordingGroupShowsTheRecordingSource) {
    MixerControlGroup checkOnly;
    checkOnly.check = &m_check;
    // For recording, the check box tells whether the multiplexer has this source selected instead
    // of showing mute. The first source is the selected one at the start, so the second must show
    // unchecked.
    UpdateControls(Recording(0), checkOnly, true, true);
    EXPECT_TRUE(m_check.isChecked());
    EXPECT_EQ(m_check.text(), QStringLiteral("选择"));
    UpdateControls(Recording(1), checkOnly, true, true);
    EXPECT_FALSE(m_check.isChecked());
}

TEST_F(MixerControls, TheVolumeSliderSetsTheLineAtTheBalanceShown) {
    // Also gives the sliders their ranges. With a slider's default maximum of 99, the balance of
    // 160 set next would be cut short.
    UpdateControls(Master(), m_group, false, true);
    m_balance.setValue(160);
    m_volume.setValue(50);
    // Only the group's volume slider acts.
    ApplyVolumeSlider(Master(), &m_balance, m_group, true);
    // The channel still has its starting level of 0, so passing the balance slider wrote nothing.
    EXPECT_EQ(Channel(Master(), CMixerLine::kRight), 0);
    ApplyVolumeSlider(Master(), &m_volume, m_group, true);
    // Half volume is 65535 * 50 / 100, cut to 32767. Balance 160 is halfway to the right, so the
    // right channel gets all of it and the left half, 16383.
    EXPECT_EQ(Channel(Master(), CMixerLine::kRight), 32767);
    EXPECT_EQ(Channel(Master(), CMixerLine::kLeft), 16383);
    // Without a balance slider both channels take the volume.
    MixerControlGroup volumeOnly;
    volumeOnly.volume = &m_volume;
    ApplyVolumeSlider(Master(), &m_volume, volumeOnly, true);
    EXPECT_EQ(Channel(Master(), CMixerLine::kLeft), 32767);
}

TEST_F(MixerControls, TheBalanceSliderActsOnlyForItself) {
    SetChannels(Master(), 30000, 30000);
    // UpdateControls has not run here, so the range is set by hand; the default range starts at 0
    // and would turn -320 into 0.
    m_balance.setRange(-320, 320);
    m_balance.setValue(-320);
    ApplyBalanceSlider(Master(), &m_volume, &m_balance);
    EXPECT_EQ(Channel(Master(), CMixerLine::kRight), 30000);
    // At the far left the left channel keeps its level and the right is silenced.
    ApplyBalanceSlider(Master(), &m_balance, &m_balance);
    EXPECT_EQ(Channel(Master(), CMixerLine::kLeft), 30000);
    EXPECT_EQ(Channel(Master(), CMixerLine::kRight), 0);
}

TEST_F(MixerControls, ComboBoxesListTheNamesAndSelectTheFirst) {
    QComboBox box;
    box.addItem(QStringLiteral("old"));
    FillComboBox(box, m_mixers.Recording().ControlledLines().Names());
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(1), QStringLiteral("Stereo Mix"));
    EXPECT_EQ(box.currentIndex(), 0);
    // An empty list clears the earlier names and leaves nothing selected, hence index -1.
    FillComboBox(box, {});
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);
}

} // namespace

namespace {

// A group may lack any of its six controls: the others still follow, and the
// missing one is passed over.
TEST_F(MixerControls, EnableWindowGroupSwitchesEveryControlThereAndPassesOverAMissingOne) {
    QLabel unused;
    // A copy, so leaving out the balance slider does not touch the fixture's own group.
    MixerControlGroup group = m_group;
    group.unused1 = &unused;
    group.balance = nullptr;
    const std::vector<QWidget*> there = {&m_name, &unused, &m_volume, &m_check};
    // The widgets start enabled, so the first pass must really switch them off; the next two cover
    // the way back and a repeat.
    for (const bool enable : {false, true, false}) {
        EnableWindowGroup(group, enable);
        for (QWidget* control : there)
            EXPECT_EQ(control->isEnabled(), enable) << control->metaObject()->className();
        EXPECT_TRUE(m_balance.isEnabled()) << "not in the group";
    }
}

} // namespace
