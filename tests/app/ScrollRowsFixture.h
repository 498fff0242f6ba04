#pragma once

#include "tests/app/FrameTestBench.h"
#include "model/SongBuilder.h"

#include "commands/CommandIds.h"
#include "fileio/MidiFileWriter.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongOptions.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "render/ScoreRefresh.h"
#include "render/ScrollTrackRows.h"
#include "views/ScrollViewCtrl.h"

#include "tests/support/Bytes.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/TreePaths.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <functional>
#include <vector>

namespace nvtest {

// A note of a test song: its tick, length and key.
struct PlacedNote {
    int tick;
    int length;
    int key;
};

using Kind = gdi::DrawCommand::Kind;

// What one row of a track drew.
struct RowDrawing {
    std::vector<gdi::DrawCommand> commands;

    int Count(Kind kind) const {
        return static_cast<int>(std::count_if(commands.begin(), commands.end(),
                                              [kind](const gdi::DrawCommand& c) { return c.kind == kind; }));
    }
    int Texts(const QString& text) const {
        return static_cast<int>(std::count_if(commands.begin(), commands.end(), [&](const gdi::DrawCommand& c) {
            return c.kind == Kind::Text && c.text == text;
        }));
    }
    // Stems (and the staff start's clef-side lines): vertical lines.
    int VerticalLines() const {
        return static_cast<int>(std::count_if(commands.begin(), commands.end(), [](const gdi::DrawCommand& c) {
            return c.kind == Kind::Line && c.pos.x() == c.end.x() && c.pos.y() != c.end.y();
        }));
    }
    // Horizontal lines longer than the length: staff lines across the window.
    int LongLines(int length) const {
        return static_cast<int>(std::count_if(commands.begin(), commands.end(), [length](const gdi::DrawCommand& c) {
            return c.kind == Kind::Line && c.pos.y() == c.end.y() && std::abs(c.end.x() - c.pos.x()) > length;
        }));
    }
};

// A row of a track in the scroll window.
struct TrackRow {
    int track;
    ScrollRowPart part;
    friend auto operator<=>(const TrackRow&, const TrackRow&) = default;
};

// The frame's scroll view.
inline CScrollViewCtrl* FindScrollView(QWidget& frame) {
    for (QWidget* child : frame.findChildren<QWidget*>()) {
        if (auto* view = dynamic_cast<CScrollViewCtrl*>(child))
            return view;
    }
    return nullptr;
}

// A main frame whose scroll view shows a song the test opened through the
// program, at the program's starting zoom (whatever an earlier test left), its
// triplets found as the user switches them on and the key and meter shown at
// the first measure as the meter dialog sets them.
class CScrollRowsTest : public CFrameTest {
protected:
    void TearDown() override {
        Context().SetZoom(m_zoom);
        CFrameTest::TearDown();
    }

    // Writes a MIDI file of the tracks' notes (track 1 first) and opens it.
    void OpenMidiFile(const std::vector<std::vector<PlacedNote>>& tracks) {
        CMusicScore song;
        CSongBuilder(song).NewSong();
        while (song.GetTrackCount() < static_cast<int>(tracks.size()) + 1)
            AddTrack(song);
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            const int channel = static_cast<int>(t);
            midi::CMidiTrack* track = CSongBuilder(song).Track(channel + 1);
            track->AssignChannel(channel);
            for (const PlacedNote& note : tracks[t])
                track->InsertNote(note.tick, NoteOnEvent(channel, note.key, 100, note.length));
        }
        const std::filesystem::path path = TestFilePath(".mid");
        midi::CMidiFileWriter writer(song);
        ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        ASSERT_EQ(Frame().Files().OpenFile(QString::fromStdString(path.string())), 1);
        ShowOpenedSong();
    }

    // Readies the scroll window for the song just opened, its rows those of the
    // score type.
    // Writes a one-part MusicXML document of the measures and imports it as
    // the user does.
    void ImportMusicXml(const std::string& measures) {
        const std::string document =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.0\"><part-list>"
            "<score-part id=\"P1\"><part-name>Voice</part-name></score-part></part-list><part id=\"P1\">" +
            measures + "</part></score-partwise>";
        m_files.Queue(QString::fromStdString(
            nvtest::SaveTestFile(nvtest::ByteVector(document.begin(), document.end()), ".xml").string()));
        Frame().OnCommand(commands::kFileImportMusicXml);
        ASSERT_TRUE(m_boxes.Shown().empty());
    }

    void ShowOpenedSong(int scoreType = 0) {
        m_rows = FindScrollView(Frame());
        ASSERT_NE(m_rows, nullptr);
        m_rows->resize(1400, 500);
        Context().SetZoom(1.0f);
        SongOptions options = Song().GetOptions();
        options.findTriplets = true;
        options.scoreType = scoreType;
        Song().SetOptions(options);
        ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
        CSongBuilder(Song()).MeasureInfo().GetMeasure(0).keyDisplayMode = 1;
        CSongBuilder(Song()).MeasureInfo().GetMeasure(0).meterDisplayMode = 1;
        ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 0));
    }

    CMusicScore& Song() { return *Context().Song(); }
    void SetScoreType(int scoreType) {
        SongOptions options = Song().GetOptions();
        options.scoreType = scoreType;
        Song().SetOptions(options);
    }

    // Whether a command is the view's own rather than a row's notes: the header
    // column (left of the time axis), the line along each numbered row and the
    // bar lines across the rows.
    bool IsViewFrame(const gdi::DrawCommand& command) {
        const int x = command.kind == Kind::FillPath || command.kind == Kind::StrokePath
                          ? static_cast<int>(command.path.boundingRect().left())
                          : command.pos.x();
        if (x < CScrollViewCtrl::kTimeAxisOffset)
            return true;
        if (command.kind != Kind::Line)
            return false;
        if (command.pos.y() == command.end.y() && command.colour == kRowLineColour)
            return true;
        if (command.pos.x() != command.end.x())
            return false;
        const CMeasureInfo& grid = Context().Song()->GetMeasureInfo();
        for (int m = grid.GetOriginMeasure(); m < grid.GetMeasureCount(); ++m) {
            // A double bar line stands 2 pixels either side of the bar's x.
            const int bar = MeasureToX(grid, m + 1, nullptr, CScrollViewCtrl::kTimeAxisOffset, Context().XScale());
            if (std::abs(command.pos.x() - bar) <= 2)
                return true;
        }
        return false;
    }

    // Paints the view's rows and sorts the commands of the rows' notes into the
    // bands of the tracks' rows, each from the bottom of the row above to its
    // own bottom.
    std::map<TrackRow, RowDrawing> PaintTrackRows() {
        gdi::CDcState dc;
        m_rows->PaintBackground(dc);
        std::map<TrackRow, RowDrawing> rows;
        int top = CScrollViewCtrl::kRulerBand;
        const std::vector<ScrollRowPart> parts = GetScrollRowParts(Song().GetOptions().scoreType);
        for (const int i : Song().GetVisibleTracks()) {
            if (i <= 0 || i >= Song().GetTrackCount())
                continue;
            const midi::ScrollRowMetrics& metrics = Song().GetTrack(i)->Settings().GetScrollRowMetrics();
            for (const ScrollRowPart part : parts) {
                const int bottom = part == ScrollRowPart::kNumbered ? metrics.numberedY + metrics.numberedHeight
                                                                    : metrics.staffY + metrics.staffHeight;
                RowDrawing& drawing = rows[{i, part}];
                for (const gdi::DrawCommand& command : dc.Commands()) {
                    const int y = command.kind == Kind::FillPath || command.kind == Kind::StrokePath
                                      ? static_cast<int>(command.path.boundingRect().center().y())
                                      : command.pos.y();
                    if (y >= top && y < bottom && !IsViewFrame(command))
                        drawing.commands.push_back(command);
                }
                top = bottom;
            }
        }
        return rows;
    }

    // The window as it paints.
    QImage PaintImage() {
        QImage drawn(m_rows->GetClientSize(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        gdi::CDcState dc(&painter);
        m_rows->PaintBackground(dc);
        return drawn;
    }

    // Compares the window with the stored image of the name in tests/data/rows:
    // two per cent of the dark pixels may differ, less than one digit; and
    // another drawing, after `change`, must differ by more. After a deliberate
    // change of the drawing, look at the new picture and store it:
    //   NV_STORE_ROW_IMAGES=tests/data/rows QT_QPA_PLATFORM=offscreen
    //   build/asan/tests/nv_app_tests --gtest_filter='*Stored*'
    // (one command line).
    void ExpectLooksAsStored(const QString& name, const std::function<void()>& change) {
        const QImage drawn = PaintImage();
        if (const char* store = std::getenv("NV_STORE_ROW_IMAGES")) {
            ASSERT_TRUE(drawn.save(QString::fromLocal8Bit(store) + QLatin1Char('/') + name));
            GTEST_SKIP() << "stored in " << store;
        }
        const QImage stored =
            QImage(QString::fromStdString(nvtest::SourcePath(NV_ROW_IMAGES "/")) + name).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(drawn.size(), stored.size());
        const ImageDifference difference = CompareImages(drawn, stored);
        EXPECT_GT(difference.ink, 500);
        EXPECT_LE(difference.differing, difference.ink / 50)
            << difference.differing << " of " << difference.ink << " dark pixels differ";
        change();
        EXPECT_GT(CompareImages(PaintImage(), stored).differing, difference.ink / 50) << "another drawing";
    }

    // The colour (COLORREF) of the line along each numbered row.
    static constexpr std::uint32_t kRowLineColour = 0x00D8C7BC;

    CScrollViewCtrl* m_rows = nullptr;
    float m_zoom = Global::Instance().Work().ViewState().scrollZoom;
};

} // namespace nvtest
