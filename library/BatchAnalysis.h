#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class CMusicScore;
namespace midi {
class CMidiFileReader;
}

// One file a batch analysis found: its path, then the texts of its tempos
// ("[bpm] " each) and of its time signatures ("[n/d] " each), empty until the
// file is analysed.
struct BatchAnalysisRecord {
    QString path;
    QString tempos;
    QString meters;
};

// What a batch analysis tells as it goes, called on the thread that runs it:
// the progress line, the file being analysed, and the row of each file read.
class CBatchAnalysisSink {
public:
    virtual void Progress(const QString& line) = 0;
    virtual void CurrentFile(const QString& path) = 0;
    virtual void Row(const BatchAnalysisRecord& record) = 0;

protected:
    ~CBatchAnalysisSink() = default;
};

// Finds the standard MIDI files of a folder tree and lists the time signatures
// and tempos of each. A file the MIDI reader cannot read whole is left out
// without a word (the final line's two counts tell it). Every folder is
// searched once, by its canonical path, so a folder link that leads back into
// the tree ends there.
//
// Threads: a run belongs to the thread that calls Run, which owns the records,
// the count, the reader and the scratch song; RequestStop and ClearStop may be
// called from any thread.
class CBatchAnalysis {
public:
    // The reader and its scratch song are made here, once, and refilled for
    // every file of every run.
    CBatchAnalysis();
    ~CBatchAnalysis();
    CBatchAnalysis(const CBatchAnalysis&) = delete;
    CBatchAnalysis& operator=(const CBatchAnalysis&) = delete;

    // Empties the records and the count, then scans the folder and analyses
    // what it found. The stop flag is the caller's to clear before (ClearStop).
    void Run(const QString& folder, int descend, CBatchAnalysisSink& sink);
    // Collects the files of the tree whose extension is one the tool reads.
    void ScanFolder(const QString& folder, int descend, CBatchAnalysisSink& sink);
    // Reads every collected file in order into the scratch song and hands on
    // a row for each file read; after a stop request, ends after the file
    // being read.
    void AnalyseFiles(CBatchAnalysisSink& sink);

    void RequestStop() { m_stop.store(true); }
    void ClearStop() { m_stop.store(false); }
    bool StopRequested() const { return m_stop.load(); }

    const std::vector<BatchAnalysisRecord>& Records() const { return m_records; }
    int Analysed() const { return m_analysed; }

    // The progress lines of a run.
    static QString ScanLine(int found);
    static QString FileLine(int total, int number);
    static QString FinalLine(int total, int analysed);
    // Whether a file's extension is one of the tool's (case aside).
    static bool IsAnalysedExtension(const QString& path);

private:
    std::vector<BatchAnalysisRecord> m_records;
    int m_analysed = 0;
    std::unique_ptr<CMusicScore> m_song;
    std::unique_ptr<midi::CMidiFileReader> m_reader;
    std::atomic<bool> m_stop{false};
};
