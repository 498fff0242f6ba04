#pragma once

#include "accomp/SongAccompaniment.h"
#include "fileio/JpFileReader.h"
#include "fileio/JpFileWriter.h"
#include "fileio/ScoreFileAppState.h"
#include "fileio/ScoreFileParts.h"
#include "layout/PageSize.h"
#include "model/InstrumentGroups.h"
#include "model/MusicScore.h"
#include "model/PlayRange.h"
#include "tests/support/Bytes.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace nvtest {

// The objects a score file's sections belong to, the application state it
// carries, the message boxes answered by script, and reading and writing through
// real files.
class ScoreFileTest : public ::testing::Test {
protected:
    ScoreFileParts Parts() { return {m_ranges, m_paper, m_groups, m_accompaniment}; }

    // Reads the file into the song on the reader's own thread; returns how far it
    // got and keeps its messages. The reader starts from the application state,
    // which becomes what it read, as the app takes it over; the read's context is
    // kept.
    fileio::ReadStatus ReadPath(const std::filesystem::path& path, CMusicScore& song) {
        midi::CJpFileReader reader(song, Parts(), m_appState);
        reader.SetPath(path);
        reader.SetProgress([this](int progress) { m_progress.push_back(progress); });
        reader.Resume();
        reader.Wait(-1);
        m_appState = reader.GetAppState();
        m_readContext = reader.GetContext();
        m_messages = reader.GetResult().messages;
        return reader.GetResult().status;
    }
    fileio::ReadStatus Read(const ByteVector& bytes, CMusicScore& song) {
        return ReadPath(SaveTestFile(bytes, ".jp"), song);
    }

    // Writes the song as a file and returns its bytes.
    ByteVector Write(CMusicScore& song) {
        const std::filesystem::path path = TestFilePath(".jp");
        midi::CJpFileWriter writer(song, Parts(), m_appState);
        EXPECT_TRUE(writer.WriteFile(path, QStringLiteral("Notavera")).value);
        return LoadFile(path);
    }

    CGlobalStateGuard m_guard;
    CScriptedMessageBoxes m_boxes;
    midi::CPlayRanges m_ranges;
    CPageSize m_paper;
    CInstrumentGroups m_groups;
    midi::CSongAccompaniment m_accompaniment;
    ScoreFileAppState m_appState;
    midi::FileContext m_readContext;
    std::vector<int> m_progress;
    std::vector<platform::MessageBoxRequest> m_messages;
};

} // namespace nvtest
