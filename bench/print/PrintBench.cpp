// What a user waits for when printing a song to PDF: the read of the MIDI file,
// the analysis of its tracks, the page layout and the rendering of every page
// into a PDF file, each timed once, with the pages per second of the rendering.
// Every run lays out and prints the whole song: its measure limit is the
// song's length, or the one given (--measure-limit BARS, else the most bars
// the program holds), and a song longer than that is refused, not cut. Beside
// its times it prints what was printed: the bars and notes on the pages' systems
// and the pages written.
// Without arguments it writes a 16-track, 200-bar standard MIDI file of its own
// (4/4, 480 ticks a quarter, eighths, quarters and sixteenths, a tempo change
// every 16 bars, program changes and controllers) into a scratch folder and
// times the read, analysis and layout apart besides the main frame's open;
//   nv_print_bench [--measure-limit BARS] FILE.mid [OUT.pdf]
// prints the given file as a command-line converter does, as a whole process
// to set beside another program's: no main frame and no window, only what
// printing takes, through the program's own code (the read and set-up of the
// frame's open, its drawing context and page rows, its print controller). The
// file is read on a worker from the process's start and the notation fonts
// are made on another while the application starts. It prints the times from
// the start of the process (to the application made, the print's start and
// the first page written);
//   nv_print_bench [--measure-limit BARS] --frame FILE.mid [OUT.pdf]
// prints the file through the whole main frame instead (made, the file
// opened, the page view shown, the print), for the same pages;
//   nv_print_bench --write-midi TRACKS BARS FILE.mid
// only writes the generated song of the tests, of that size, for runs beside
// other programs (bench/compare-print.sh). A benchmark program, not a feature
// of the editor.
#include "app/FontWarmUp.h"
#include "app/MainFrame.h"
#include "app/WindowlessPrint.h"
#include "bench/support/WholeSong.h"
#include "commands/CommandIds.h"
#include "fileio/MidiFileReader.h"
#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "platform/AppPaths.h"
#include "playback/MidiInputDevice.h"
#include "playback/MidiOutputDevice.h"
#include "print/PrintCtrl.h"
#include "render/MusicFonts.h"
#include "render/NotationPainter.h"
#include "shell/AppSettings.h"
#include "shell/Global.h"
#include "shell/MidiSongOpen.h"
#include "tests/support/GeneratedSong.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPrinter>
#include <QScopeGuard>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTracks = 16;
constexpr int kBars = 200;
constexpr int kDivision = 480;
constexpr int kBarTicks = 4 * kDivision;
constexpr int kTempoEvery = 16;

// One event of a track: its tick, the order among events of one tick (note
// offs first) and its bytes after the delta time.
struct TrackEvent {
    int tick;
    int order;
    std::vector<std::uint8_t> bytes;
};

void PutVariable(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t buffer[4];
    int count = 0;
    do {
        buffer[count++] = static_cast<std::uint8_t>(value & 0x7f);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out.push_back(static_cast<std::uint8_t>(buffer[--count] | 0x80));
    out.push_back(buffer[0]);
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::vector<std::uint8_t> TrackChunk(std::vector<TrackEvent> events) {
    std::stable_sort(events.begin(), events.end(), [](const TrackEvent& a, const TrackEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> data;
    int last = 0;
    for (const TrackEvent& event : events) {
        PutVariable(data, static_cast<std::uint32_t>(event.tick - last));
        data.insert(data.end(), event.bytes.begin(), event.bytes.end());
        last = event.tick;
    }
    PutVariable(data, 0);
    data.insert(data.end(), {0xff, 0x2f, 0x00});
    std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
    PutBigEndian(chunk, static_cast<std::uint32_t>(data.size()), 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

std::vector<TrackEvent> TempoTrack() {
    std::vector<TrackEvent> events = {{0, 0, {0xff, 0x58, 0x04, 4, 2, 24, 8}}};
    const int bpms[] = {120, 96, 140, 108};
    for (int bar = 0; bar < kBars; bar += kTempoEvery) {
        const std::uint32_t perQuarter = 60000000u / static_cast<std::uint32_t>(bpms[(bar / kTempoEvery) % 4]);
        events.push_back({bar * kBarTicks, 1,
                          {0xff, 0x51, 0x03, static_cast<std::uint8_t>(perQuarter >> 16),
                           static_cast<std::uint8_t>(perQuarter >> 8), static_cast<std::uint8_t>(perQuarter)}});
    }
    return events;
}

// A bar of a quarter, two eighths, four sixteenths and a quarter; the keys move
// with the bar and the track.
std::vector<TrackEvent> NoteTrack(int track) {
    const auto channel = static_cast<std::uint8_t>(track % 16);
    std::vector<TrackEvent> events;
    const auto control = [&](int tick, int number, int value) {
        events.push_back({tick, 1, {static_cast<std::uint8_t>(0xb0 | channel), static_cast<std::uint8_t>(number),
                                    static_cast<std::uint8_t>(value)}});
    };
    const auto program = [&](int tick, int number) {
        events.push_back({tick, 1, {static_cast<std::uint8_t>(0xc0 | channel), static_cast<std::uint8_t>(number)}});
    };
    control(0, 7, 100);
    control(0, 10, (track * 8) % 128);
    const int q = kDivision;
    const int lengths[] = {q, q / 2, q / 2, q / 4, q / 4, q / 4, q / 4, q};
    for (int bar = 0; bar < kBars; ++bar) {
        const int start = bar * kBarTicks;
        if (bar % 64 == 0)
            program(start, (track * 5 + bar / 64) % 128);
        control(start, 11, 80 + bar % 40);
        if (bar % 4 == 0)
            control(start, 64, 127);
        if (bar % 4 == 3)
            control(start + 3 * q, 64, 0);
        int tick = start;
        for (int i = 0; i < 8; ++i) {
            const auto key = static_cast<std::uint8_t>(48 + (bar + track * 3 + i * 2) % 36);
            events.push_back({tick, 2, {static_cast<std::uint8_t>(0x90 | channel), key, 90}});
            events.push_back({tick + lengths[i], 0, {static_cast<std::uint8_t>(0x80 | channel), key, 0}});
            tick += lengths[i];
        }
    }
    return events;
}

bool WriteBenchMidiFile(const std::filesystem::path& path) {
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    PutBigEndian(file, kTracks + 1, 2);
    PutBigEndian(file, kDivision, 2);
    const std::vector<std::uint8_t> tempo = TrackChunk(TempoTrack());
    file.insert(file.end(), tempo.begin(), tempo.end());
    for (int track = 0; track < kTracks; ++track) {
        const std::vector<std::uint8_t> chunk = TrackChunk(NoteTrack(track));
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

double Milliseconds(const std::function<void()>& stage) {
    const auto start = std::chrono::steady_clock::now();
    stage();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// How long the process has run, from the kernel's start time of it.
double MillisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's closing parenthesis; the start time is the 22nd field.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
    }
    const double startSeconds = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - startSeconds) * 1000.0;
}

// A home folder of the run's own, so that the user's settings stay untouched.
class CBenchHome {
public:
    CBenchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nv-print-bench.XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
        ::setenv("NOTAVERA_HOME", m_folder.c_str(), 1);
        platform::CreateProgramFolders();
    }
    ~CBenchHome() {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    CBenchHome(const CBenchHome&) = delete;
    CBenchHome& operator=(const CBenchHome&) = delete;
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

// Whether the read, the analysis and the layout are timed apart, each done
// once more besides the frame's open.
enum class Stages { InOpen, Apart };

// The read of the file, the analysis of every track and the page layout, each
// timed on its own; false when the file cannot be read.
bool TimeStagesApart(const std::filesystem::path& midi, CMusicScore& song, CPagesManager& pages) {
    CMusicScore read;
    bool readOk = false;
    const double readMs = Milliseconds([&] {
        midi::CMidiFileReader reader(read);
        reader.SetPath(midi);
        readOk = reader.ReadFile().Usable();
    });
    if (!readOk) {
        std::fprintf(stderr, "cannot read %s\n", midi.c_str());
        return false;
    }
    const double analysisMs = Milliseconds([&] {
        CMeasureAnalyzer analyzer(song);
        for (int track = 1; track < song.GetTrackCount(); ++track)
            analyzer.AnalyzeTrack(track);
    });
    const double layoutMs = Milliseconds([&] { pages.Relayout(); });
    std::printf("read:        %9.1f ms\n", readMs);
    std::printf("analysis:    %9.1f ms\n", analysisMs);
    std::printf("layout:      %9.1f ms\n", layoutMs);
    return true;
}

// False, saying why, when the layout left bars of the song out: a measure
// limit below the song's length would time part of it.
bool LaidOutWhole(const CMusicScore& song, const CPagesManager& pages) {
    const nvbench::HandledSong handled = nvbench::PagesHandled(song, pages);
    if (handled.IsWhole())
        return true;
    std::fprintf(stderr, "%s; give --measure-limit %d\n", handled.CutText(song).c_str(), handled.songBars);
    return false;
}

// Prints every page of the layout into the PDF file through the print
// controller, the PDF printer on the song's paper, and prints what was
// printed (the bars and notes on the pages, the pages written), the
// rendering's times and the first page's time from process start; false when
// the file could not be printed.
bool PrintAndReport(print::CPrintCtrl& print, const CMusicScore& song, const CPagesManager& pages,
                    const std::filesystem::path& pdf) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    print.MatchPdfPaper(printer);
    bool printed = false;
    double firstPageMs = 0.0;
    int printedPages = 0;
    const auto pageTaken = [&](int page) {
        if (page == 0)
            firstPageMs = MillisecondsSinceProcessStart();
        ++printedPages;
    };
    const double printStartMs = MillisecondsSinceProcessStart();
    const double renderMs = Milliseconds([&] { printed = print.PrintAllPages(printer, pageTaken); });
    if (!printed) {
        std::fprintf(stderr, "cannot print to %s\n", pdf.c_str());
        return false;
    }
    std::error_code error;
    const auto pdfBytes = std::filesystem::file_size(pdf, error);

    std::printf("handled:     %s, pages %d printed\n", nvbench::PagesHandled(song, pages).Text().c_str(),
                printedPages);
    std::printf("render:      %9.1f ms (PDF written: %s, %llu bytes)\n", renderMs, pdf.c_str(),
                static_cast<unsigned long long>(pdfBytes));
    std::printf("print start: %9.1f ms from process start\n", printStartMs);
    std::printf("first page:  %9.1f ms from process start (written whole)\n", firstPageMs);
    std::printf("per page:    %9.2f ms\n", printedPages > 0 ? renderMs / printedPages : 0.0);
    std::printf("pages/s:     %9.1f\n", renderMs > 0 ? printedPages * 1000.0 / renderMs : 0.0);
    return true;
}

// `closingFrom` takes the time from process start at which the frame, with
// the song, begins to close, once everything is printed.
int RunFrame(CShellServices& services, CNotationPainter& painter, const std::filesystem::path& midi,
             const std::filesystem::path& pdf, int measureLimit, Stages stages, double& closingFrom) {
    midi::CMemoryInputDeviceList inputs(std::make_shared<midi::CMemoryMidiSource>());
    midi::CLoopbackDeviceList outputs(std::make_shared<midi::CLoopbackLog>());
    CMainFrame frame(services, painter, outputs, inputs);
    frame.Create();
    // After the frame's read of the settings file, before the open takes it.
    services.Settings().SetMeasureLimit(measureLimit);
    std::printf("measure limit: %d bars\n", measureLimit);
    const double frameMadeMs = MillisecondsSinceProcessStart();
    const double openMs = Milliseconds([&] { frame.Files().OpenFile(QString::fromStdString(midi.string())); });
    frame.OnCommand(commands::kWindowPageView);

    CMusicScore& song = frame.Document().Song();
    CPagesManager& pages = frame.Services().Pages().GetPagesManager();
    if (!LaidOutWhole(song, pages))
        return 2;
    std::printf("file:        %s (%d tracks)\n", midi.c_str(), song.GetTrackCount() - 1);
    std::printf("frame made:  %9.1f ms from process start\n", frameMadeMs);
    std::printf("open:        %9.1f ms (read, analysis and layout in the frame)\n", openMs);
    if (stages == Stages::Apart && !TimeStagesApart(midi, song, pages))
        return 1;
    if (!PrintAndReport(frame.Printing().PrintCtrl(), song, pages, pdf))
        return 1;
    frame.hide();
    std::fflush(stdout);
    closingFrom = MillisecondsSinceProcessStart();
    return 0;
}

// `read` gives the song read on a worker from the process's start.
int RunWithoutFrame(CShellServices& services, CNotationPainter& painter, const std::filesystem::path& midi,
                    const std::filesystem::path& pdf, int measureLimit,
                    std::future<std::unique_ptr<MidiFileRead>>& read) {
    const double readyMs = MillisecondsSinceProcessStart();
    CWindowlessPrint printing(services, painter);
    // After its read of the settings file, before the open takes it.
    services.Settings().SetMeasureLimit(measureLimit);
    std::printf("measure limit: %d bars\n", measureLimit);
    bool opened = false;
    double readWaitMs = 0.0;
    const double openMs = Milliseconds([&] {
        std::unique_ptr<MidiFileRead> song;
        readWaitMs = Milliseconds([&] { song = read.get(); });
        opened = song != nullptr && printing.OpenRead(*song);
    });
    if (!opened) {
        std::fprintf(stderr, "cannot open %s\n", midi.c_str());
        return 1;
    }
    if (!LaidOutWhole(printing.Song(), printing.Pages()))
        return 2;
    std::printf("file:        %s (%d tracks)\n", midi.c_str(), printing.Song().GetTrackCount() - 1);
    std::printf("ready:       %9.1f ms from process start (the application made)\n", readyMs);
    std::printf("open:        %9.1f ms (the read's end waited for %.1f ms, analysis and layout, no frame)\n",
                openMs, readWaitMs);
    return PrintAndReport(printing.Print(), printing.Song(), printing.Pages(), pdf) ? 0 : 1;
}

// The command line after the program's name: the measure limit given (0 for
// none) and the other arguments in their order.
struct Arguments {
    int measureLimit = 0;
    std::vector<std::string> rest;
};

Arguments ParseArguments(int argc, char** argv) {
    Arguments parsed;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--measure-limit" && index + 1 < argc)
            parsed.measureLimit = std::atoi(argv[++index]);
        else
            parsed.rest.push_back(argument);
    }
    return parsed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--write-midi") {
        if (nvtest::WriteGeneratedMidiFile(argv[4], std::atoi(argv[2]), std::atoi(argv[3])))
            return 0;
        std::fprintf(stderr, "cannot write %s\n", argv[4]);
        return 1;
    }
    const Arguments arguments = ParseArguments(argc, argv);
    const std::vector<std::string>& rest = arguments.rest;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool frame = rest.size() >= 2 && rest[0] == "--frame";
    const std::size_t file = frame ? 1 : 0;
    const bool converter = !frame && rest.size() > file;
    if (converter) {
        // A converter to PDF asks for no printer: Qt's print-system plug-in
        // (CUPS, with the libraries it loads) stays unloaded, and the platform
        // plug-in is found in its own folder.
        qputenv("QT_QPA_PLATFORM_PLUGIN_PATH",
                (QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")).toLocal8Bit());
        QCoreApplication::setLibraryPaths({});
    }
    // Made before any worker starts: it sets the environment.
    const CBenchHome home;
    // The converter's song is read on a worker from here on, while this thread
    // makes the application and the services: the read needs neither, and
    // touches only the file and the song it makes. Joined before the open.
    std::future<std::unique_ptr<MidiFileRead>> read;
    if (converter) {
        read = std::async(std::launch::async,
                          [midi = std::filesystem::path(rest[file])] { return CWindowlessPrint::ReadMidiFile(midi); });
    }
    // As the program starts: Qt's font database is readied on a worker while
    // this thread makes the application and the services; the glyph painter
    // makes its fonts on this thread when the print first asks for one.
    CFontWarmUp fonts(render::ReadyFontDatabase);
    QApplication application(argc, argv);
    fonts.ApplicationMade();
    const auto fontsEnd = qScopeGuard([&fonts] { fonts.Join(); });
    CNotationPainter painter;
    CShellServices& services = Global::Instance();
    int result = 0;
    if (rest.size() > file) {
        const std::filesystem::path pdf =
            rest.size() > file + 1 ? std::filesystem::path(rest[file + 1]) : home.Folder() / "print.pdf";
        // A file's length is known only once it is open: any the program can
        // hold, unless told its length.
        const int limit = arguments.measureLimit > 0 ? arguments.measureLimit : CMeasureInfo::kMaxMeasures;
        if (frame) {
            double closingFrom = 0.0;
            result = RunFrame(services, painter, rest[file], pdf, limit, Stages::InOpen, closingFrom);
            const double closedMs = MillisecondsSinceProcessStart();
            if (result == 0)
                std::printf("frame closed:%9.1f ms (the frame and the song destroyed)\n", closedMs - closingFrom);
        } else {
            result = RunWithoutFrame(services, painter, rest[file], pdf, limit, read);
        }
        std::printf("whole run:   %9.1f ms from process start\n", MillisecondsSinceProcessStart());
    } else {
        const std::filesystem::path midi = home.Folder() / "generated-16x200.mid";
        if (!WriteBenchMidiFile(midi)) {
            std::fprintf(stderr, "cannot write %s\n", midi.c_str());
            return 1;
        }
        double closingFrom = 0.0;
        result = RunFrame(services, painter, midi, home.Folder() / "generated-16x200.pdf", kBars, Stages::Apart,
                          closingFrom);
    }
    return result;
}
