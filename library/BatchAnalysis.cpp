/*
 * Finds MIDI files in a folder tree and reports the meter and tempo texts of those that read
 * whole. Run empties the old results, ScanFolder fills the record list with paths, and
 * AnalyseFiles walks that same list, so the scan has to come first. One scratch song is refilled
 * file by file, which means a record's texts must be taken from it before the next read. Progress
 * and rows go out through the sink while the work runs.
 */
#include "library/BatchAnalysis.h"

#include "fileio/MidiFileReader.h"
#include "model/MusicScore.h"
#include "platform/FindFileEx.h"

#include <array>
#include <set>

namespace {

// Lower case and without the dot, the form IsAnalysedExtension brings a path's ending to before it
// compares.
constexpr std::array<const char*, 5> kExtensions = {"mid", "midi", "sty", "prs", "pst"};

} // namespace

// The reader is built on the song, so m_song has to stay declared before m_reader.
CBatchAnalysis::CBatchAnalysis()
    : m_song(std::make_unique<CMusicScore>()), m_reader(std::make_unique<midi::CMidiFileReader>(*m_song)) {}

// Defined here because the header only forward-declares the types the two pointers own.
CBatchAnalysis::~CBatchAnalysis() = default;

QString CBatchAnalysis::ScanLine(int found) {
    return QStringLiteral("正在统计MIDI文件，共%1个文件").arg(found);
}

QString CBatchAnalysis::FileLine(int total, int number) {
    return QStringLiteral("共计[%1]个文件,正在分析第[%2]个文件,请稍候... ").arg(total).arg(number);
}

QString CBatchAnalysis::FinalLine(int total, int analysed) {
    return QStringLiteral("共计[%1]个文件，[%2]个文件分析完毕。 ").arg(total).arg(analysed);
}

bool CBatchAnalysis::IsAnalysedExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // "a.b.MID" gives "mid"; a path without a dot is compared whole.
    const QString extension = (dot < 0 ? path : path.mid(dot + 1)).toLower();
    for (const char* known : kExtensions) {
        if (extension == QLatin1String(known))
            return true;
    }
    return false;
}

void CBatchAnalysis::Run(const QString& folder, int descend, CBatchAnalysisSink& sink) {
    m_analysed = 0;
    m_records.clear();
    ScanFolder(folder, descend, sink);
    AnalyseFiles(sink);
}

void CBatchAnalysis::ScanFolder(const QString& folder, int descend, CBatchAnalysisSink& sink) {
    // A folder reached again through a link is not searched twice.
    std::set<QString> searched;
    CFindFileEx::WalkFolderTree(
        folder, QStringLiteral("*.mid|*.midi"), descend == 1, searched,
        [this](const QString& path) {
            if (IsAnalysedExtension(path))
                m_records.push_back({path, QString(), QString()});
        },
        [this, &sink] { sink.Progress(ScanLine(static_cast<int>(m_records.size()))); });
}

void CBatchAnalysis::AnalyseFiles(CBatchAnalysisSink& sink) {
    const int total = static_cast<int>(m_records.size());
    for (int i = 0; i < total; ++i) {
        BatchAnalysisRecord& record = m_records[static_cast<std::size_t>(i)];
        sink.Progress(FileLine(total, i + 1));
        sink.CurrentFile(record.path);
        // The reader empties the song's tracks before it reads the file's.
        m_reader->SetPath(record.path.toStdString());
        // A file read only in part, or with anything to tell, counts as unread,
        // as one not read at all.
        const fileio::ReadResult read = m_reader->ReadFile();
        if (read.status == fileio::ReadStatus::kRead && read.messages.empty() && m_song->GetTrackCount() > 0) {
            m_song->GetMeterAndTempoText(record.meters, record.tempos);
            sink.Row(record);
            ++m_analysed;
        }
        // Tested after the file, so a flag set beforehand still lets one file through, and the
        // final line is sent either way.
        if (m_stop.load())
            break;
    }
    sink.Progress(FinalLine(total, m_analysed));
}
