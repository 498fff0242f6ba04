#pragma once

// The accompaniment tests' songs and styles, written here: styles whose every
// group plays one bar of drums, bass and piano, and melodies opened through
// the main frame with the configuration window shown.
#include "app/patterns/StyleSettingExDlg.h"
#include "model/SongBuilder.h"

#include "accomp/ChordManager.h"
#include "accomp/StyleFileIo.h"
#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "fileio/MidiFileWriter.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/UndoManager.h"
#include "shell/SongDocument.h"
#include "ui/DialogTabCtrl.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/Utf8Texts.h"

#include <QAbstractButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using nvtest::U;
using platform::MsgResult;

constexpr int kC = 60, kD = 62, kE = 64, kF = 65, kG = 67, kA = 69, kB = 71;

template <class Pattern>
Pattern OneBarPattern(int bars, int key, int mode) {
    Pattern pattern;
    pattern.header.nBars = static_cast<std::int8_t>(bars);
    pattern.header.nMode = static_cast<std::int8_t>(mode);
    pattern.header.nTempo = 120;
    pattern.ArrDatas.push_back({midi::PatternEvent::kNoteOn, static_cast<std::uint8_t>(key), 90, 0, 0, 0});
    pattern.ArrDatas.push_back({midi::PatternEvent::kNoteOff, static_cast<std::uint8_t>(key), 0, 0, 0, 96});
    return pattern;
}

// A style of the time signature: every group a variation of drums, bass and
// piano (its major and minor versions), the intro of the bars given.
void WriteStyle(const fs::path& path, int numerator, int introBars, const char* name) {
    midi::StyleMeterSet set;
    for (int kind = 0; kind < midi::StyleMeterSet::kGroupCount; ++kind) {
        const int bars = kind == midi::kSectionIntro ? introBars : 1;
        midi::StyleSectionGroup& group = set.groups[static_cast<std::size_t>(kind)];
        for (const int mode : {0, 3}) {
            group.drums.push_back(OneBarPattern<midi::CDrum>(bars, 36, mode));
            group.PartList(1).push_back(OneBarPattern<midi::CChord>(bars, 36, mode));
            group.PartList(2).push_back(OneBarPattern<midi::CChord>(bars, 60, mode));
        }
    }
    midi::StyleHeaderInfo header;
    header.beatsper = numerator;
    header.stylename = U(name);
    ASSERT_EQ(midi::StyleFileIo().WriteOwnStyle(path, set, header, 200, set.partSettings).value, 1);
}

class StyleSetting : public nvtest::CFrameTest {
protected:
    using Dlg = CStyleSettingExDlg;

    void SetUp() override {
        Frame().show();
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
        Frame().ApplyUiTexts();
        m_styles = fs::path(Frame().Accompaniment().Chords().Styles().StylesFolder());
        WriteStyle(m_styles / "pop.sy", 4, 2, "流行");
        WriteStyle(m_styles / "waltz.sy", 3, 1, "华尔兹");
        // The header list is made again from the folder.
        Dlg* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        dialog->RescanStyleHeaders();
    }
    void TearDown() override {
        if (m_frame != nullptr)
            Frame().Accompaniment().Chords().Preview().StopStylePreview();
        nvtest::CFrameTest::TearDown();
    }

    Dlg* Dialog() {
        return dynamic_cast<Dlg*>(Frame().ToolWindows().Get(ToolWindowId::kStyleSettingEx));
    }
    // Opens a song of a melody, four quarters a bar, in 4/4 and, from the bar
    // given, in 3/4 (three quarters); then the window by its command.
    Dlg& Open(const std::vector<std::vector<int>>& bars, int threeFourFrom = -1) {
        CMusicScore song;
        CSongBuilder(song).NewSong();
        const int ppq = song.GetPPQ();
        CSongBuilder(song).Track(0)->InsertEvent(0, nvtest::MetaEvent(0x58, "04021808"), 1);
        midi::CMidiTrack& melody = *CSongBuilder(song).Track(1);
        melody.AssignChannel(0);
        int tick = 0;
        for (std::size_t bar = 0; bar < bars.size(); ++bar) {
            if (static_cast<int>(bar) == threeFourFrom)
                CSongBuilder(song).Track(0)->InsertEvent(tick, nvtest::MetaEvent(0x58, "03021808", tick), 1);
            for (const int key : bars[bar]) {
                melody.InsertNote(tick, nvtest::NoteOnEvent(0, key, 90, ppq));
                tick += ppq;
            }
        }
        const fs::path path = m_home.Folder() / "melody.mid";
        midi::CMidiFileWriter writer(song);
        EXPECT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        EXPECT_EQ(Frame().Files().OpenFile(QString::fromStdString(path.string())), 1);
        Frame().OnCommand(commands::kAccompConfigure);
        Dlg& dialog = *Dialog();
        EXPECT_TRUE(dialog.isVisible());
        return dialog;
    }
    // C, F, G, C: four bars of the chords' notes.
    Dlg& OpenCfgc(int repeats = 2, int threeFourFrom = -1) {
        std::vector<std::vector<int>> bars;
        for (int i = 0; i < repeats; ++i) {
            bars.push_back({kC, kE, kG, kE});
            bars.push_back({kF, kA, kC + 12, kA});
            bars.push_back({kG, kB, kD + 12, kB});
            bars.push_back({kC, kE, kG, kC + 12});
        }
        return Open(bars, threeFourFrom);
    }
    midi::CSongAccompaniment& Record() { return Frame().Document().Accompaniment(); }
    int Steps() { return Frame().Document().Undo().GetCurrent(); }
    int PartTracks() {
        int count = 0;
        for (int t = 0; t < Frame().Document().Song().GetTrackCount(); ++t)
            count += Frame().Document().Song().GetTrack(t)->IsAccompaniment() ? 1 : 0;
        return count;
    }
    template <class Widget>
    static Widget& Control(QWidget& dialog, int id) {
        auto* control = dialog.findChild<Widget*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    static void Click(QWidget& dialog, int id) { Control<QAbstractButton>(dialog, id).click(); }
    static QString Cell(Dlg& dialog, int row, int column) { return dialog.StyleRows().item(row, column)->text(); }
    // The row's choice by its name, as the drop-down list gives it.
    static void Choose(Dlg& dialog, int row, const char* name) { dialog.ChooseStyle(row, U(name)); }
    // The variation item of the kind's group in the style tree.
    static QTreeWidgetItem* TreeItem(Dlg& dialog, int kind, int variation) {
        QTreeWidgetItem* root = dialog.StylePage().Tree().topLevelItem(0);
        return root != nullptr ? root->child(kind)->child(variation) : nullptr;
    }

    fs::path m_styles;
};

} // namespace
