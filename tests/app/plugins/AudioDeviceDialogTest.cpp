// The audio device dialog over the engine, offscreen: its output list with and
// without a JACK server, the block list, the previews, OK and Cancel.
#include "app/plugins/VstAudioDlg.h"
#include "audio/DeviceSettings.h"
#include "audio/VstManager.h"
#include "tests/audio/EngineServices.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/FakeWaveSystem.h"
#include "tests/support/JackHarness.h"
#include "tests/support/ScratchFolder.h"
#include "texts/LangTexts.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Runs the audio device dialog over a CVstManager whose wave devices are fake and whose settings
// lie in a scratch folder. Tests of the dialog alone use MakeDialog; tests of what OK or Cancel
// does to the engine and the stored settings go through RunEngineDialog. The engine is not made in
// the constructor, so that a derived class can first arrange whether a JACK server is there.
class AudioDeviceDialog : public ::testing::Test {
protected:
    AudioDeviceDialog() {
        // Must come before the engine or a test opens a QSettings, since setPath does not affect
        // objects that already exist. It keeps the tests away from the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((m_scratch.Path() / "settings").string()));
        // Starts from empty settings, so a value found later was written during the test.
        QSettings(QStringLiteral("notavera")).clear();
    }
    // Call it once the JACK environment is as the test wants it. A failed ASSERT here leaves only
    // this function, not the test that called it.
    void MakeEngine() {
        m_engine = std::make_unique<CVstManager>(nvtest::EngineServices(m_system, m_tracks));
        ASSERT_EQ(m_engine->DeviceControl().OpenOutputDevice(QStringLiteral("MME: Wave Mapper"), m_engine->DeviceControl().GetBlockSize()), 1);
    }
    // Shows a dialog with output as the device in use and waits until the engine's lists have
    // arrived, so callers can read the entries at once. It holds a plain pointer to the engine and
    // must go before m_engine does. The wait is an EXPECT because this function returns a value.
    std::unique_ptr<CVstAudioDlg> MakeDialog(const QString& output, bool soundSettings = true) {
        CVstAudioDlg::Services services;
        services.engine = m_engine.get();
        // Without this callback the dialog has no sound settings to open and disables the button
        // for them.
        if (soundSettings)
            services.openSoundSettings = [this] { ++m_soundSettingsOpened; };
        auto dialog = std::make_unique<CVstAudioDlg>(std::move(services));
        // Given before the dialog is shown, so the device in use is known when the lists come in
        // and can be selected in them.
        dialog->SetOutputName(output);
        dialog->show();
        EXPECT_TRUE(nvtest::WaitFor([&dialog] { return dialog->IsListed(); })) << "the engine lists the devices";
        return dialog;
    }
    // Gives the texts as the user reads them, which for "No Driver" change with the language;
    // Outputs below reads the item data instead.
    static QStringList Entries(const QComboBox& list) {
        QStringList entries;
        for (int i = 0; i < list.count(); ++i)
            entries << list.itemText(i);
        return entries;
    }
    // The output list's entries as the engine names them, in every language.
    static QStringList Outputs(const CVstAudioDlg& dialog) {
        QStringList outputs;
        for (int i = 0; i < dialog.Outputs().count(); ++i)
            outputs << dialog.Outputs().itemData(i).toString();
        return outputs;
    }
    // Opens the settings afresh for each call, so it sees what the engine has stored by then. The
    // key comes without its "Settings/" group, and a missing key gives an empty string.
    static QString Setting(const char* key) {
        return QSettings(QStringLiteral("notavera")).value(QStringLiteral("Settings/") + QString::fromLatin1(key)).toString();
    }
    // Runs the engine's dialog; the dialog's end is the test's.
    void RunEngineDialog(const std::function<void(CVstAudioDlg&)>& act) {
        // The engine calls back for the dialog and acts on the answer: true takes the two names,
        // false counts as Cancel. The names are written only after OK.
        m_engine->DeviceControl().ShowAudioDeviceDialog([&](QString& input, QString& output) {
            auto dialog = MakeDialog(output);
            act(*dialog);
            // The dialog is shown without exec(), so act must call accept() or reject() itself.
            // result() starts out as Rejected, so an act that returns early counts as Cancel.
            if (dialog->result() != QDialog::Accepted)
                return false;
            input = dialog->GetInputName();
            output = dialog->GetOutputName();
            return true;
        });
        // The engine opens what the dialog chose on its device thread.
        ASSERT_TRUE(nvtest::WaitForDevices(*m_engine));
    }

    nvtest::CScratchFolder m_scratch;
    std::shared_ptr<nvtest::CFakeWaveSystem> m_system = std::make_shared<nvtest::CFakeWaveSystem>();
    std::vector<std::unique_ptr<CTrackPluginSlots>> m_tracks;
    // Declared after the wave system and the tracks it is built from, so it is destroyed before
    // them.
    std::unique_ptr<CVstManager> m_engine;
    int m_soundSettingsOpened = 0;
};

class AudioDeviceDialogWithoutJack : public AudioDeviceDialog {
protected:
    // Names a JACK server that does not run, so the tests find none even on a machine where JACK
    // is running. As a member it is set before the test body, and so before MakeEngine.
    nvtest::CEnvironmentScope m_noServer{"JACK_DEFAULT_SERVER", "nvnobody"};
};

TEST_F(AudioDeviceDialogWithoutJack, OffersNoDriverAloneAndSelectsItForAWaveDevice) {
    MakeEngine();
    const auto dialog = MakeDialog(QStringLiteral("MME: Speakers"));
    // A wave device gets no entry of its own: "MME: Speakers" stands behind "No Driver", which is
    // therefore the one entry and the chosen one.
    EXPECT_EQ(Outputs(*dialog), QStringList{QStringLiteral("No Driver")});
    EXPECT_EQ(dialog->ChosenEntry(), QStringLiteral("No Driver"));
    // The name handed to MakeDialog only tells the dialog what to select; the engine goes on with
    // the device that MakeEngine opened.
    EXPECT_EQ(m_engine->DeviceControl().GetOutputName(), QStringLiteral("MME: Wave Mapper")) << "the output in use stays";
    EXPECT_TRUE(m_engine->Devices().WaveOut().IsOpen());
    for (QComboBox* hidden : {&dialog->InputPairs(), &dialog->OutputPairs(), &dialog->Blocks()}) {
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_FALSE(hidden->isEnabled()) << "no ASIO driver chosen";
    }
    // With no driver loaded the list is not empty but holds this single placeholder, in the
    // simplified Chinese the tests read.
    EXPECT_EQ(Entries(dialog->InputPairs()), QStringList{QStringLiteral("无通道")});
    EXPECT_FALSE(dialog->AsioPanel().isEnabled());
    ASSERT_TRUE(dialog->SoundAndAudio().isEnabled());
    dialog->SoundAndAudio().click();
    EXPECT_EQ(m_soundSettingsOpened, 1);
    // This second dialog is a temporary made without the callback and is gone at the end of the
    // statement.
    EXPECT_FALSE(MakeDialog(QStringLiteral("MME: Speakers"), false)->SoundAndAudio().isEnabled())
        << "no desktop sound settings to open";
}

// A PulseAudio output in use is offered and stays chosen: OK keeps it and the
// input it had, where "No Driver" would have replaced both.
TEST_F(AudioDeviceDialogWithoutJack, KeepsAPulseAudioOutputInUse) {
    MakeEngine();
    const auto dialog = MakeDialog(QStringLiteral("DS: Built-in Audio Analog Stereo"));
    // Set by hand so that accept() has an input to keep; the check at the end would fail if OK put
    // the default wave input in its place.
    dialog->SetInputName(QStringLiteral("DS: Monitor of Built-in Audio"));
    EXPECT_EQ(Outputs(*dialog),
              (QStringList{QStringLiteral("No Driver"), QStringLiteral("DS: Built-in Audio Analog Stereo")}));
    EXPECT_EQ(dialog->Outputs().currentText(), QStringLiteral("DS: Built-in Audio Analog Stereo"));
    dialog->accept();
    EXPECT_EQ(dialog->GetOutputName(), QStringLiteral("DS: Built-in Audio Analog Stereo"));
    EXPECT_EQ(dialog->GetInputName(), QStringLiteral("DS: Monitor of Built-in Audio"));
}

// The engine's lists as the dialog offers them: JACK, then the PulseAudio
// outputs by description; the output in use stays chosen; "No Driver" is the
// default wave output the engine named.
TEST_F(AudioDeviceDialogWithoutJack, OffersTheListedJackAndPulseAudioOutputs) {
    // Made without services, so no engine answers and the lists stay out until TakeListing hands
    // them over. That lets the test look at the state before and after.
    CVstAudioDlg dialog({});
    dialog.SetOutputName(QStringLiteral("DS: Speakers"));
    dialog.show();
    EXPECT_FALSE(dialog.IsListed());
    EXPECT_EQ(Outputs(dialog), (QStringList{QStringLiteral("No Driver"), QStringLiteral("DS: Speakers")}))
        << "what is in use, before the lists come";
    CEngineDeviceControl::DeviceListing listing;
    // The listing holds bare names. The dialog adds "ASIO: " or "DS: " itself, as the entries
    // expected below show.
    listing.asioDrivers = {QStringLiteral("JACK")};
    listing.pulseOutputs = {QStringLiteral("NvNull"), QStringLiteral("Speakers")};
    listing.defaultWaveOutput = QStringLiteral("MME: Card");
    listing.asioOutputPairs = {QStringLiteral("system:playback_1 / system:playback_2")};
    dialog.TakeListing(listing);
    EXPECT_TRUE(dialog.IsListed());
    // One fixed entry, one JACK driver and two PulseAudio outputs make four. "DS: Speakers", which
    // stood there before the lists came, is not entered a second time.
    EXPECT_EQ(Outputs(dialog), (QStringList{QStringLiteral("No Driver"), QStringLiteral("ASIO: JACK"),
                                            QStringLiteral("DS: NvNull"), QStringLiteral("DS: Speakers")}));
    EXPECT_EQ(dialog.Outputs().currentText(), QStringLiteral("DS: Speakers"));
    EXPECT_EQ(Entries(dialog.OutputPairs()), QStringList{QStringLiteral("system:playback_1 / system:playback_2")});
    EXPECT_EQ(dialog.DeviceNameOf(QStringLiteral("No Driver")), QStringLiteral("MME: Card"));
    // Index 2 is "DS: NvNull", after "No Driver" at 0 and "ASIO: JACK" at 1.
    dialog.Outputs().setCurrentIndex(2);
    dialog.accept();
    EXPECT_EQ(dialog.GetOutputName(), QStringLiteral("DS: NvNull"));
}

// The default wave output shows its name in the interface language, while
// the entry compared with the output in use and handed to the engine stays the
// one name the settings hold.
TEST_F(AudioDeviceDialogWithoutJack, ShowsNoDriverInTheInterfacesLanguageAndKeepsItsName) {
    const struct {
        CLangTexts::UiLanguage language;
        const char* shown;
    } cases[] = {{CLangTexts::kSimplifiedChinese, "无驱动"},
                 {CLangTexts::kTraditionalChinese, "無驅動"},
                 {CLangTexts::kEnglish, "No Driver"}};
    CEngineDeviceControl::DeviceListing listing;
    listing.asioDrivers = {QStringLiteral("JACK")};
    listing.defaultWaveOutput = QStringLiteral("MME: Card");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Set before the dialog is made, so that its entries are built in this language.
        g_LangTexts().SetLanguage(c.language);
        CVstAudioDlg dialog({});
        // The name as a settings file may spell it.
        dialog.SetOutputName(QStringLiteral("no driver"));
        dialog.show();
        dialog.TakeListing(listing);
        // No PulseAudio outputs are listed here, which leaves two entries: the translated one at 0
        // and JACK at 1.
        EXPECT_EQ(Entries(dialog.Outputs()), (QStringList{QString::fromUtf8(c.shown), QStringLiteral("ASIO: JACK")}));
        EXPECT_EQ(dialog.Outputs().currentIndex(), 0) << "the output in use is found by its name";
        // The item's own name is compared, so the chosen entry is the same in all three languages
        // although the text shown differs.
        EXPECT_EQ(dialog.ChosenEntry(), QString::fromLatin1(CVstAudioDlg::kNoDriver));
        EXPECT_FALSE(dialog.Blocks().isEnabled()) << "no ASIO driver chosen";
        dialog.Outputs().setCurrentIndex(1);
        EXPECT_TRUE(dialog.Blocks().isEnabled());
        // Goes to JACK and back before OK, so the result comes from the choice made here.
        // GetOutputName gives the device behind the entry, "MME: Card", and not the words "No
        // Driver".
        dialog.Outputs().setCurrentIndex(0);
        dialog.accept();
        EXPECT_EQ(dialog.GetOutputName(), QStringLiteral("MME: Card")) << "the engine's default wave output";
    }
    // The language the other tests read their texts in.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
}

TEST_F(AudioDeviceDialogWithoutJack, ListsEveryBlockSizeWithItsBlocksASecond) {
    MakeEngine();
    const auto dialog = MakeDialog(QStringLiteral("MME: Speakers"));
    const QStringList entries = Entries(dialog->Blocks());
    // An ASSERT, because the fixed positions read below must exist.
    ASSERT_EQ(entries.size(), CEngineDeviceControl::kBlockSizeCount);
    // The rate in brackets is 44100 divided by the block: 44100 / 441 = 100.
    EXPECT_EQ(entries.at(7), QStringLiteral("441 samples    (100 b/s)"));
    // 44100 / 138 is about 319.6 and shows as 319, so the fraction is cut off and not rounded.
    EXPECT_EQ(entries.at(22), QStringLiteral("138 samples    (319 b/s)"));
    EXPECT_EQ(dialog->Blocks().currentIndex(), CEngineDeviceControl::kDefaultBlockIndex);
    EXPECT_EQ(dialog->GetBlockSize(), 100) << "the block size follows the list, not 735";
    dialog->Blocks().setCurrentIndex(7);
    EXPECT_EQ(dialog->GetBlockSize(), 441);
}

// A setting outside the table shows the size the engine plays as an entry of
// its own; OK keeps the setting, and the engine plays the same size as before.
TEST_F(AudioDeviceDialogWithoutJack, ShowsASettingOutsideTheListAsNonstandard) {
    // The two settings lie just outside the table: -1 plays the first size, and kBlockSizeCount,
    // one past the last index, plays the last size.
    MakeEngine();
    const struct {
        int setting;
        int played;
    } cases[] = {{-1, CEngineDeviceControl::kBlockSizes.front()}, {CEngineDeviceControl::kBlockSizeCount, CEngineDeviceControl::kBlockSizes.back()}};
    for (const auto& c : cases) {
        m_engine->DeviceControl().SetBlockSizeIndex(c.setting);
        EXPECT_EQ(m_engine->DeviceControl().GetBlockSize(), c.played) << c.setting;
        RunEngineDialog([&](CVstAudioDlg& dialog) {
            const QString nonstandard = QString::asprintf("%d samples (nonstandard)", c.played);
            EXPECT_EQ(dialog.Blocks().currentText(), nonstandard) << c.setting;
            // Exactly one entry carries this text, so the nonstandard size is not added twice when
            // the lists are filled.
            EXPECT_EQ(Entries(dialog.Blocks()).count(nonstandard), 1) << c.setting;
            EXPECT_EQ(dialog.GetBlockSize(), c.played) << c.setting;
            dialog.accept();
        });
        // The index is compared as well as the size. Storing the table's index for the played size
        // would leave the sound the same but lose the user's setting.
        EXPECT_EQ(m_engine->DeviceControl().GetBlockSizeIndex(), c.setting) << "OK leaves the setting as it was";
        EXPECT_EQ(m_engine->DeviceControl().GetBlockSize(), c.played);
    }
    // The loop ended with the setting past the end of the table, so the low one is set again for a
    // dialog outside RunEngineDialog.
    m_engine->DeviceControl().SetBlockSizeIndex(-1);
    const auto dialog = MakeDialog(QStringLiteral("MME: Speakers"));
    EXPECT_EQ(dialog->Blocks().currentText(), QStringLiteral("735 samples (nonstandard)"));
    // Index 7 is still 441 samples, so the extra entry does not push the table's entries out of
    // their places.
    dialog->Blocks().setCurrentIndex(7);
    EXPECT_EQ(dialog->GetBlockSize(), 441) << "a listed entry chosen after it";
}

// Follows OK through to the engine: "No Driver" is turned into the default wave device for output
// and input, both are stored, and the device is open again afterwards.
TEST_F(AudioDeviceDialogWithoutJack, OkWithNoDriverStoresTheDefaultWaveDevices) {
    MakeEngine();
    RunEngineDialog([](CVstAudioDlg& dialog) {
        dialog.Blocks().setCurrentIndex(7);
        dialog.accept();
    });
    EXPECT_EQ(Setting(device_settings::kWaveOutKey), QStringLiteral("MME: Wave Mapper"));
    EXPECT_EQ(Setting(device_settings::kWaveInKey), QStringLiteral("MME: Wave Mapper"));
    // The engine keeps the position in the table, 7, and not the 441 samples it stands for.
    EXPECT_EQ(m_engine->DeviceControl().GetBlockSizeIndex(), 7);
    EXPECT_EQ(m_engine->DeviceControl().GetOutputMode(), CEngineDeviceControl::kWave);
    EXPECT_TRUE(m_engine->Devices().WaveOut().IsOpen());
}

class AudioDeviceDialogOnJack : public AudioDeviceDialog {
protected:
    // Done in SetUp because skipping and ASSERT both return from the function, which a constructor
    // does not allow. A skip or failure here also keeps the test body from running.
    void SetUp() override {
        const std::string jackd = nvtest::FindJackd();
        if (jackd.empty())
            GTEST_SKIP() << "jackd is not installed (package jackd2); the JACK tests need it";
        // The server runs before MakeEngine, so the engine finds it from the start. The last
        // argument gives it three inputs and four outputs, an odd and an even count for the
        // channel pairs.
        ASSERT_TRUE(m_server.Start(jackd, 44100, 256, nvtest::CJackServer::Clocking::kSynchronous, {3, 4}));
        MakeEngine();
    }
    nvtest::CJackServer m_server;
};

TEST_F(AudioDeviceDialogOnJack, OffersJackAndItsChannelPairs) {
    // JACK is opened in the engine itself first, since the name given to MakeDialog opens nothing
    // and the channel pairs come from the driver in use.
    ASSERT_EQ(m_engine->DeviceControl().OpenOutputDevice(QStringLiteral("ASIO: JACK"), m_engine->DeviceControl().GetBlockSize()), 1);
    const auto dialog = MakeDialog(QStringLiteral("ASIO: JACK"));
    EXPECT_EQ(Outputs(*dialog), (QStringList{QStringLiteral("No Driver"), QStringLiteral("ASIO: JACK")}));
    EXPECT_EQ(dialog->Outputs().currentText(), QStringLiteral("ASIO: JACK"));
    EXPECT_EQ(m_engine->DeviceControl().GetOutputMode(), CEngineDeviceControl::kAsio);
    EXPECT_TRUE(m_engine->Asio().IsLoaded());
    // Three inputs make one pair, four outputs two.
    EXPECT_EQ(dialog->InputPairs().count(), 1);
    EXPECT_EQ(dialog->OutputPairs().count(), 2);
    for (QComboBox* hidden : {&dialog->InputPairs(), &dialog->OutputPairs(), &dialog->Blocks()})
        EXPECT_TRUE(hidden->isEnabled());
    // Choosing an entry is already a preview: the engine changes its device without waiting for
    // OK, and does so on its device thread. The checks below hold only after the wait.
    dialog->Outputs().setCurrentIndex(0);
    ASSERT_TRUE(nvtest::WaitForDevices(*m_engine));
    EXPECT_EQ(m_engine->DeviceControl().GetOutputMode(), CEngineDeviceControl::kWave);
    EXPECT_EQ(dialog->OutputPairs().itemText(0), QStringLiteral("无通道")) << "the pairs listed after the preview";
    EXPECT_FALSE(m_engine->Asio().IsLoaded());
    // The block list follows the chosen entry and is disabled again once JACK is no longer chosen.
    EXPECT_FALSE(dialog->Blocks().isEnabled());
}

TEST_F(AudioDeviceDialogOnJack, CancelAfterPreviewingJackOpensTheSettingsDeviceAgain) {
    // Cancel goes back to the device in the settings, which the fixture has emptied, so one is
    // stored here first.
    QSettings(QStringLiteral("notavera")).setValue(QStringLiteral("Settings/WaveOut"), QStringLiteral("MME: Wave Mapper"));
    // The engine runs before the dialog opens, so the test can see that both the preview and the
    // return from it leave it running.
    m_engine->StartEngine();
    ASSERT_TRUE(nvtest::WaitForDevices(*m_engine));
    RunEngineDialog([this](CVstAudioDlg& dialog) {
        dialog.Outputs().setCurrentIndex(1);
        // Inside the lambda a failed ASSERT leaves only the lambda. reject() is then not reached,
        // but the dialog still counts as cancelled.
        ASSERT_TRUE(nvtest::WaitForDevices(*m_engine));
        EXPECT_EQ(m_engine->DeviceControl().GetOutputMode(), CEngineDeviceControl::kAsio);
        EXPECT_TRUE(m_engine->IsRunning()) << "the preview restarts the running engine";
        dialog.reject();
    });
    // RunEngineDialog has already waited for the device thread, so the state after Cancel can be
    // read directly.
    EXPECT_EQ(m_engine->DeviceControl().GetOutputMode(), CEngineDeviceControl::kWave);
    EXPECT_EQ(m_engine->DeviceControl().GetOutputName(), QStringLiteral("MME: Wave Mapper"));
    EXPECT_FALSE(m_engine->Asio().IsLoaded());
    EXPECT_TRUE(m_engine->IsRunning());
    EXPECT_EQ(Setting(device_settings::kWaveOutKey), QStringLiteral("MME: Wave Mapper")) << "nothing stored";
    // Ends what StartEngine began before the fixture takes the engine down.
    m_engine->StopEngine();
}

TEST_F(AudioDeviceDialogOnJack, OkWithJackStoresItForBothSides) {
    RunEngineDialog([](CVstAudioDlg& dialog) {
        // Entry 1 is JACK, the first after "No Driver". OK follows at once, without waiting for
        // the preview, so the choice must hold even while the device is still changing.
        dialog.Outputs().setCurrentIndex(1);
        dialog.accept();
    });
    EXPECT_EQ(Setting(device_settings::kWaveOutKey), QStringLiteral("ASIO: JACK"));
    // One choice in the output list sets both keys, while the wave input is stored only with a
    // wave output.
    EXPECT_EQ(Setting(device_settings::kWaveInKey), QStringLiteral("ASIO: JACK")) << "JACK brings its own inputs";
    EXPECT_TRUE(m_engine->Asio().IsLoaded());
}

} // namespace
