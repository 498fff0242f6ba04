#pragma once

#include "shell/InstrumentScript.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace nvtest {

// The instrument script of the text, read from the running test's file.
inline CInstrumentScript ReadInstrumentScript(const std::string& text) {
    CInstrumentScript script;
    const std::filesystem::path path = SaveTestFile(ByteVector(text.begin(), text.end()), ".txt");
    EXPECT_EQ(script.ReadInstrumentScript(QString::fromStdString(path.string())).value, 1);
    return script;
}

} // namespace nvtest
