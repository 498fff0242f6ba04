// The batch analysis without its window: the folder tree searched once per
// folder, each file read for its meters and tempos, the files that cannot be
// read left out, and a stop asked for during the search.
#include "library/BatchAnalysis.h"

#include "tests/support/MidiFolderTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using nvtest::MidiFolderTree;

// Keeps what a run tells, in order.
class CRecordingSink final : public CBatchAnalysisSink {
public:
    // The line is stored before the hook runs, so a hook that asks for a stop cannot keep its own
    // line out of the record.
    void Progress(const QString& line) override {
        lines.push_back(line);
        if (onProgress)
            onProgress(line);
    }
    void CurrentFile(const QString& path) override { files.push_back(path); }
    // Joins path, meters and tempos with bars, so that a whole row can be compared as one text.
    void Row(const BatchAnalysisRecord& record) override {
        rows.push_back(record.path + '|' + record.meters + '|' + record.tempos);
    }

    std::vector<QString> lines;
    std::vector<QString> files;
    std::vector<QString> rows;
    std::function<void(const QString&)> onProgress;
};

TEST(BatchAnalysis, ListsTheTreesSongsOnceEachWithTheirMetersAndTempos) {
    const MidiFolderTree tree;
    CBatchAnalysis analysis;
    CRecordingSink sink;
    // The second argument of 1 asks for the sub-folders too.
    analysis.Run(tree.Path(""), 1, sink);
    const std::vector<QString> rows = {tree.Path("a.mid") + "|[3/4] |[96] ", tree.Path("b.midi") + "|[6/8] |[150] ",
                                       tree.Path("sub/e.mid") + "|[2/4] |[120] "};
    EXPECT_EQ(sink.rows, rows) << "c.sty passed over, x.mid left out, the link back not followed";
    const std::vector<QString> files = {tree.Path("a.mid"), tree.Path("b.midi"), tree.Path("sub/e.mid"),
                                        tree.Path("x.mid")};
    EXPECT_EQ(sink.files, files);
    // One line for each folder searched, with the running total: 3 files in the top folder, then 4
    // with the one in sub. Then one line for each file, counted from 1, and the closing line with
    // the files read. The total stays 4 although one file could not be read.
    const std::vector<QString> lines = {
        QStringLiteral("正在统计MIDI文件，共3个文件"),
        QStringLiteral("正在统计MIDI文件，共4个文件"),
        QStringLiteral("共计[4]个文件,正在分析第[1]个文件,请稍候... "),
        QStringLiteral("共计[4]个文件,正在分析第[2]个文件,请稍候... "),
        QStringLiteral("共计[4]个文件,正在分析第[3]个文件,请稍候... "),
        QStringLiteral("共计[4]个文件,正在分析第[4]个文件,请稍候... "),
        QStringLiteral("共计[4]个文件，[3]个文件分析完毕。 "),
    };
    EXPECT_EQ(sink.lines, lines);
    EXPECT_EQ(analysis.Analysed(), 3);
    ASSERT_EQ(analysis.Records().size(), 4u);
    // The unread file has a record but no row, so the number of records and Analysed differ by one
    // here.
    EXPECT_EQ(analysis.Records()[3].meters, QString()) << "the unread file keeps empty texts";
}

TEST(BatchAnalysis, WithoutDescendingTheSubFoldersArePassedOver) {
    const MidiFolderTree tree;
    CBatchAnalysis analysis;
    CRecordingSink sink;
    // With 0 the file in sub is not counted: three files are found in the top folder, and two of
    // them can be read.
    analysis.Run(tree.Path(""), 0, sink);
    EXPECT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(sink.lines.back(), QStringLiteral("共计[3]个文件，[2]个文件分析完毕。 "));
}

TEST(BatchAnalysis, EachRunStartsAfreshAndAStopDuringTheSearchEndsAfterTheFirstFile) {
    const MidiFolderTree tree;
    CBatchAnalysis analysis;
    CRecordingSink first;
    analysis.Run(tree.Path(""), 1, first);
    ASSERT_EQ(analysis.Analysed(), 3);

    CRecordingSink stopped;
    // Reacts to the search lines alone, so the stop is asked for before the first file is
    // analysed. The hook runs inside Run, on the same analysis.
    stopped.onProgress = [&](const QString& line) {
        if (line.startsWith(QStringLiteral("正在统计")))
            analysis.RequestStop();
    };
    analysis.Run(tree.Path(""), 1, stopped);
    EXPECT_EQ(stopped.rows, std::vector<QString>{tree.Path("a.mid") + "|[3/4] |[96] "});
    EXPECT_EQ(stopped.lines.back(), QStringLiteral("共计[4]个文件，[1]个文件分析完毕。 "));
    // The search is still finished after the stop, which is why there are 4 records for 1 row.
    // Records added to those of the first run would make 8.
    EXPECT_EQ(analysis.Records().size(), 4u) << "the records of the earlier run are gone";
    // The request outlives the run and stays set until ClearStop is called.
    EXPECT_TRUE(analysis.StopRequested());
    analysis.ClearStop();
    EXPECT_FALSE(analysis.StopRequested());
}

TEST(BatchAnalysis, TheExtensionTestTakesTheToolsKindsInAnyCase) {
    struct Case {
        const char* path;
        bool analysed;
    };
    // What follows the last dot decides, so a.mid.txt is refused. A text without a dot is taken as
    // a whole, which lets the bare word mid pass.
    const Case cases[] = {{"/s/a.mid", true},  {"/s/a.MIDI", true}, {"/s/a.Sty", true},  {"/s/a.prs", true},
                          {"/s/a.pst", true},  {"/s/a.mi", false},  {"/s/a.mid.txt", false}, {"mid", true},
                          {"/s/a.jp", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CBatchAnalysis::IsAnalysedExtension(QString::fromUtf8(c.path)), c.analysed) << c.path;
}

TEST(BatchAnalysis, AFolderThatIsNotThereGivesAnEmptyRun) {
    CBatchAnalysis analysis;
    CRecordingSink sink;
    // Names a folder that does not exist. The run still ends with its closing line, so a caller
    // waiting for that line gets it.
    analysis.Run(nvtest::PathText(nvtest::CScratchFolder::ForRunningTest("gone.", "")), 1, sink);
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_EQ(sink.lines.back(), QStringLiteral("共计[0]个文件，[0]个文件分析完毕。 "));
}

} // namespace
