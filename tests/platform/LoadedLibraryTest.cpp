#include "platform/LoadedLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// The C library's own mathematics, there on every system the program runs on.
constexpr const char* kMathLibrary = "libm.so.6";

TEST(LoadedLibrary, EntryPointsOfAnOpenLibraryAreCalled) {
    platform::CLoadedLibrary library;
    ASSERT_TRUE(library.Open(kMathLibrary)) << library.Error();
    double (*cosine)(double) = nullptr;
    double (*power)(double, double) = nullptr;
    ASSERT_TRUE(library.Resolve("cos", cosine));
    ASSERT_TRUE(library.Resolve("pow", power));
    EXPECT_TRUE(library.IsOpen());
    EXPECT_TRUE(library.Error().empty());
    EXPECT_DOUBLE_EQ(cosine(0.5), std::cos(0.5));
    EXPECT_DOUBLE_EQ(power(3.0, 4.0), 81.0);
}

// A library that is missing, or lacks one entry point, is no library: closed,
// later look-ups find nothing, and the reason names what was missing.
TEST(LoadedLibrary, AMissingLibraryOrEntryPointClosesItWithTheReason) {
    struct Case {
        const char* soname;
        const char* missingEntry; // null: the library itself is missing
        std::string reason;
    };
    const Case cases[] = {
        {"libnv-no-such-library.so.0", nullptr, "libnv-no-such-library.so.0"},
        {kMathLibrary, "nv_no_such_function", std::string(kMathLibrary) + " has no nv_no_such_function"},
    };
    for (const Case& c : cases) {
        platform::CLoadedLibrary library;
        double (*cosine)(double) = nullptr;
        if (c.missingEntry == nullptr) {
            EXPECT_FALSE(library.Open(c.soname));
        } else {
            ASSERT_TRUE(library.Open(c.soname));
            void (*missing)() = nullptr;
            EXPECT_FALSE(library.Resolve(c.missingEntry, missing));
            EXPECT_EQ(missing, nullptr);
        }
        EXPECT_FALSE(library.IsOpen()) << c.soname;
        EXPECT_NE(library.Error().find(c.reason), std::string::npos) << library.Error();
        EXPECT_FALSE(library.Resolve("cos", cosine)) << "nothing is found once closed";
        EXPECT_EQ(cosine, nullptr);
    }
}

// Opening again starts afresh: a library opened after a failure is usable.
TEST(LoadedLibrary, OpeningAgainAfterAFailure) {
    platform::CLoadedLibrary library;
    EXPECT_FALSE(library.Open("libnv-no-such-library.so.0"));
    ASSERT_TRUE(library.Open(kMathLibrary));
    EXPECT_TRUE(library.Error().empty());
    double (*cosine)(double) = nullptr;
    EXPECT_TRUE(library.Resolve("cos", cosine));
}

// Where the mathematics library this test links was loaded from.
std::filesystem::path MathLibraryPath() {
    double (*cosine)(double) = &::cos;
    Dl_info info{};
    EXPECT_NE(dladdr(reinterpret_cast<void*>(cosine), &info), 0);
    return info.dli_fname != nullptr ? std::filesystem::path(info.dli_fname) : std::filesystem::path();
}

// A module of the program's own is opened from the program's folder first,
// else from where the build put it; without it, or without its entry point,
// the entry is null.
TEST(OwnModule, FoundBesideTheProgramOrWhereTheBuildPutIt) {
    const std::filesystem::path math = MathLibraryPath();
    ASSERT_FALSE(math.empty());
    const std::filesystem::path beside =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libnv-own-module-test.so";
    std::filesystem::remove(beside);
    std::filesystem::create_symlink(math, beside);
    struct Case {
        std::string builtPath;
        const char* entry;
        bool found;
    };
    const Case cases[] = {
        {math.string(), "cos", true},
        {"/nv-no-such-folder/libnv-own-module-test.so", "cos", true},
        {"/nv-no-such-folder/libnv-no-such-module.so", "cos", false},
        {math.string(), "nv_no_such_function", false},
    };
    for (const Case& c : cases) {
        const platform::COwnModule module(c.builtPath.c_str(), c.entry, "Own module test");
        const auto cosine = module.Entry<double (*)(double)>();
        EXPECT_EQ(cosine != nullptr, c.found) << c.builtPath << " " << c.entry;
        if (cosine != nullptr) {
            EXPECT_DOUBLE_EQ(cosine(0.5), std::cos(0.5));
        }
    }
    std::filesystem::remove(beside);
}

} // namespace
