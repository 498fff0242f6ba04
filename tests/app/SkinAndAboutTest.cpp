// The skin dialog and the About box opened through the frame's commands, with
// the settings of a program folder of the test's own: which slot a dialog opens
// on, what OK stores in the settings and their file, that Cancel stores
// nothing, and the colour and texts the About box shows.
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/SkinSettingDlg.h"
#include "dialogs/TrackCtrlDlg.h"
#include "platform/gdi/ColorRef.h"
#include "shell/AppSettings.h"
#include "shell/Global.h"
#include "shell/SettingsFile.h"
#include "texts/LangTexts.h"
#include "ui/ColorStatic.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/ModalAnswer.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QLabel>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <typeinfo>

namespace {

using SlotColors = std::array<ColorRef, 3>;

class SkinAndAbout : public nvtest::CFrameTest {
protected:
    using Dlg = CSkinSettingDlg;

    static constexpr ColorRef kRed = MakeColorRef(255, 0, 0);
    static constexpr ColorRef kTeal = MakeColorRef(0, 128, 128);
    static constexpr ColorRef kOlive = MakeColorRef(128, 128, 0);
    static constexpr ColorRef kNavy = MakeColorRef(0, 0, 128);
    static constexpr ColorRef kPlum = MakeColorRef(142, 69, 133);

    // The frame is made before a command's dialog is waited for.
    void SetUp() override { Frame(); }
    CAppSettings& Settings() { return Global::Instance().Settings(); }

    // Writes the skin colours into the settings file and reads the settings
    // back from it, as a start does.
    void StoreSkin(ColorRef uiColor, const SlotColors& custom) {
        Settings().User().dialogColor = uiColor;
        Settings().User().customColors = custom;
        Settings().SaveSettings();
        Settings().User() = UserSettings{};
        ASSERT_FALSE(Settings().LoadSettings().box.has_value());
    }
    // The settings as a later start reads them from the file.
    UserSettings StoredSettings() {
        CAppSettings later([] { return 1; });
        later.SetProductVariant(Settings().ProductVariant());
        EXPECT_FALSE(later.LoadSettings().box.has_value());
        return later.User();
    }
    std::string SettingsFileText() {
        std::ifstream file(GetSettingsPath(Settings().ProductVariant()).toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Runs the skin command; the steps act in the dialog, then OK or Cancel.
    // Whether the dialog came up.
    bool RunSkinDialog(const std::function<void(Dlg&)>& steps, bool ok) {
        return RunDialog<Dlg>(commands::kSettingSkin, [&](Dlg& dialog) {
            steps(dialog);
            nvtest::ClickControl(dialog, ok ? 1 : 2);
        });
    }
    // The slot whose radio button is checked; -1 for none.
    static int CheckedSlot(const Dlg& dialog) {
        for (int slot = 0; slot < Dlg::kSlotCount; ++slot) {
            if (Control<QAbstractButton>(dialog, Dlg::kRadioIds[slot]).isChecked())
                return slot;
        }
        return -1;
    }
    static ColorRef Swatch(const Dlg& dialog, int slot) {
        return Control<CColorStatic>(dialog, Dlg::kSwatchIds[slot]).GetColor();
    }
    // Clicks the slot's pick button and answers the colour dialog with the
    // colour, or cancels it without one.
    static void Pick(Dlg& dialog, int slot, std::optional<ColorRef> colour) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(colours, nullptr);
            answered = true;
            if (!colour) {
                colours->reject();
                return;
            }
            colours->setCurrentColor(ColorFromColorRef(*colour));
            colours->accept();
        });
        nvtest::ClickControl(dialog, Dlg::kPickIds[slot - 1]);
        EXPECT_TRUE(answered);
    }

    // What the About box shows when the command opens it.
    struct AboutLook {
        ColorRef background;
        QColor paletteWindow;
        QString caption;
        QString title;
        QString notice;
        QString web;
        QString ok;
        bool hasIcon = false;
        QStringList texts;
    };
    AboutLook OpenAbout() {
        AboutLook look;
        EXPECT_TRUE(RunDialog<CAboutDlg>(commands::kAppAbout, [&](CAboutDlg& dialog) {
            look.background = dialog.BkColor();
            look.paletteWindow = dialog.palette().color(QPalette::Window);
            look.caption = dialog.windowTitle();
            look.title = Control<QLabel>(dialog, CAboutDlg::kTitleId).text();
            look.notice = Control<QLabel>(dialog, CAboutDlg::kNoticeId).text();
            look.web = Control<QLabel>(dialog, CAboutDlg::kWebId).text();
            look.ok = Control<QAbstractButton>(dialog, 1).text();
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                look.hasIcon = look.hasIcon || !label->pixmap().isNull();
                look.texts << label->text();
            }
            nvtest::ClickControl(dialog, 1);
        }));
        return look;
    }
};

// The slot a dialog opens on, from the colours the settings file holds.
TEST_F(SkinAndAbout, OpensOnTheFirstSlotOfTheUiColour) {
    struct Case {
        const char* name;
        ColorRef uiColor;
        SlotColors custom;
        int slot;
    };
    const Case cases[] = {
        {"a colour in no slot", kPlum, {kTeal, kOlive, kNavy}, 1},
        {"the classic colour", Dlg::kClassicColor, {kTeal, kOlive, kNavy}, 0},
        {"custom 3", kNavy, {kTeal, kOlive, kNavy}, 3},
        {"two slots of the colour", kOlive, {kTeal, kOlive, kOlive}, 2},
        {"custom 1 and 3 of the colour", kTeal, {kTeal, kOlive, kTeal}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreSkin(c.uiColor, c.custom);
        EXPECT_TRUE(RunSkinDialog(
            [&](Dlg& dialog) {
                EXPECT_EQ(CheckedSlot(dialog), c.slot);
                EXPECT_EQ(Swatch(dialog, 0), Dlg::kClassicColor);
                for (int slot = 1; slot < Dlg::kSlotCount; ++slot)
                    EXPECT_EQ(Swatch(dialog, slot), c.custom[slot - 1]) << slot;
            },
            false));
        EXPECT_EQ(Settings().User().dialogColor, c.uiColor);
    }
}

TEST_F(SkinAndAbout, RestoredDefaultsStoredWithOk) {
    StoreSkin(kPlum, {kTeal, kOlive, kNavy});
    UserSettings expected = Settings().User();
    expected.dialogColor = MakeColorRef(173, 185, 205);
    expected.customColors = {MakeColorRef(173, 185, 205), MakeColorRef(77, 96, 130), MakeColorRef(140, 145, 62)};

    EXPECT_TRUE(RunSkinDialog(
        [](Dlg& dialog) {
            nvtest::ClickControl(dialog, Dlg::kRadioIds[3]);
            nvtest::ClickControl(dialog, Dlg::kRestoreId);
            EXPECT_EQ(CheckedSlot(dialog), 1);
            EXPECT_EQ(Swatch(dialog, 0), Dlg::kClassicColor);
            EXPECT_EQ(dialog.ChosenColor(), MakeColorRef(173, 185, 205));
        },
        true));

    // Nothing else of the settings changes, in memory or in the file.
    EXPECT_EQ(Settings().User(), expected);
    EXPECT_EQ(StoredSettings(), expected);
}

TEST_F(SkinAndAbout, PickedColourOfAnotherSlotIsStoredWithoutBeingChosen) {
    StoreSkin(kTeal, {kTeal, kOlive, kNavy});
    EXPECT_TRUE(RunSkinDialog(
        [](Dlg& dialog) {
            ASSERT_EQ(CheckedSlot(dialog), 1);
            Pick(dialog, 3, kRed);
            EXPECT_EQ(Swatch(dialog, 3), kRed);
            EXPECT_EQ(CheckedSlot(dialog), 1);
            // A cancelled pick leaves the swatch as it was.
            Pick(dialog, 2, std::nullopt);
            EXPECT_EQ(Swatch(dialog, 2), kOlive);
        },
        true));

    for (const UserSettings& settings : {Settings().User(), StoredSettings()}) {
        EXPECT_EQ(settings.dialogColor, kTeal);
        EXPECT_EQ(settings.customColors, (SlotColors{kTeal, kOlive, kRed}));
    }
}

TEST_F(SkinAndAbout, PickingTheCheckedSlotChoosesItsNewColour) {
    StoreSkin(kOlive, {kTeal, kOlive, kNavy});
    EXPECT_TRUE(RunSkinDialog(
        [](Dlg& dialog) {
            ASSERT_EQ(CheckedSlot(dialog), 2);
            Pick(dialog, 2, kRed);
            EXPECT_EQ(dialog.ChosenColor(), kRed);
        },
        true));
    EXPECT_EQ(StoredSettings().dialogColor, kRed);
    EXPECT_EQ(StoredSettings().customColors, (SlotColors{kTeal, kRed, kNavy}));
}

TEST_F(SkinAndAbout, CancelKeepsSettingsAndFile) {
    StoreSkin(kPlum, {kTeal, kOlive, kNavy});
    const UserSettings before = Settings().User();
    const std::string fileBefore = SettingsFileText();
    ASSERT_FALSE(fileBefore.empty());

    EXPECT_TRUE(RunSkinDialog(
        [](Dlg& dialog) {
            Pick(dialog, 1, kRed);
            Pick(dialog, 3, kRed);
            nvtest::ClickControl(dialog, Dlg::kRadioIds[3]);
            EXPECT_EQ(dialog.ChosenColor(), kRed);
            nvtest::ClickControl(dialog, Dlg::kRestoreId);
        },
        false));

    EXPECT_EQ(Settings().User(), before);
    EXPECT_EQ(SettingsFileText(), fileBefore);
}

TEST_F(SkinAndAbout, OpenWindowsTakeTheChosenColour) {
    StoreSkin(kTeal, {kTeal, kOlive, kNavy});
    const QBrush workspace = Frame().MdiArea()->background();
    EXPECT_TRUE(RunSkinDialog([](Dlg& dialog) { nvtest::ClickControl(dialog, Dlg::kRadioIds[3]); }, true));

    ASSERT_EQ(Settings().User().dialogColor, kNavy);
    // Every window made so far, shown or hidden; the rows of the tracks list
    // paint in colours of their own.
    int colouredWindows = 0;
    for (const QWidget* widget : Frame().findChildren<QWidget*>()) {
        const auto* window = dynamic_cast<const CDialogImpl*>(widget);
        if (window == nullptr || !window->IsInitialised() || dynamic_cast<const CTrackCtrlDlg*>(window) != nullptr)
            continue;
        EXPECT_EQ(window->BkColor(), kNavy) << typeid(*window).name();
        ++colouredWindows;
    }
    EXPECT_GT(colouredWindows, 0);
    // The empty workspace keeps the system's colour.
    EXPECT_EQ(Frame().MdiArea()->background(), workspace);
}

TEST_F(SkinAndAbout, AboutShowsTheTitleAndTheSkinColour) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    StoreSkin(kTeal, {kTeal, kOlive, kNavy});
    const AboutLook first = OpenAbout();
    EXPECT_EQ(first.background, kTeal);
    EXPECT_EQ(first.paletteWindow, ColorFromColorRef(kTeal));
    EXPECT_EQ(first.caption, g_LangTexts().Row(435));
    EXPECT_EQ(first.title, Frame().WindowTitle());
    EXPECT_FALSE(first.title.isEmpty());
    EXPECT_EQ(first.notice, g_LangTexts().Row(436));
    EXPECT_EQ(first.web, g_LangTexts().Row(437));
    EXPECT_EQ(first.ok, g_LangTexts().Row(195));
    EXPECT_TRUE(first.hasIcon);
    // Nothing but the title, the notice and the web address is written there.
    EXPECT_EQ(first.texts.filter(QStringLiteral("Technology")), QStringList{});

    EXPECT_TRUE(RunSkinDialog([](Dlg& dialog) { Pick(dialog, 1, kRed); }, true));
    const AboutLook again = OpenAbout();
    EXPECT_EQ(again.background, kRed);
    EXPECT_EQ(again.paletteWindow, ColorFromColorRef(kRed));

    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    EXPECT_EQ(OpenAbout().caption, QStringLiteral("关于Notavera"));
}

} // namespace
