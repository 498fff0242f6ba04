// The program folder and data folder a test program uses in place of the user's.
// A suite split across processes that run at once gives each part a folder of its
// own, so that no part reads what another is writing.
#pragma once

#include <cstdlib>
#include <string>

inline std::string UseTestHome() {
    std::string home = NV_TEST_HOME;
    if (const char* shard = std::getenv("GTEST_SHARD_INDEX"); shard && *shard)
        home += std::string("/shard-") + shard;
    ::setenv("NOTAVERA_HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/xdg-data").c_str(), 1);
    return home;
}
