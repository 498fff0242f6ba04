#pragma once

#include "tests/support/ScratchFolder.h"
#include "tests/support/Utf8Texts.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace nvtest {

// The bytes of a small standard MIDI file of two tracks: the tempo track with
// one time signature and one tempo at the start, and a track of one note.
inline std::string SmfWithMeterAndTempo(int numerator, int denominator, int bpm) {
    int power = 0;
    while ((1 << power) < denominator)
        ++power;
    const std::uint32_t micros = 60000000u / static_cast<std::uint32_t>(bpm);
    const auto chunk = [](const char* tag, const std::string& data) {
        const auto size = static_cast<std::uint32_t>(data.size());
        std::string bytes(tag, 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((size >> shift) & 0xFF);
        return bytes + data;
    };
    std::string tempo = {0, char(0xFF), 0x58, 4, static_cast<char>(numerator), static_cast<char>(power), 24, 8};
    tempo += {0, char(0xFF), 0x51, 3, static_cast<char>(micros >> 16), static_cast<char>((micros >> 8) & 0xFF),
              static_cast<char>(micros & 0xFF)};
    tempo += {0, char(0xFF), 0x2F, 0};
    const std::string notes = {0, char(0x90), 60, 100, char(0x83), 0, char(0x80), 60, 0, 0, char(0xFF), 0x2F, 0};
    return chunk("MThd", std::string{0, 1, 0, 2, 0, char(0x60)}) + chunk("MTrk", tempo) + chunk("MTrk", notes);
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder tree of the batch analysis's cases, fresh for the running test:
// a.mid (3/4 at 96), b.midi (6/8 at 150), c.sty (a song the search passes
// over), x.mid (cut short inside its first track), sub/e.mid (2/4 at 120) and
// sub/loop, a link back to the top folder.
struct MidiFolderTree {
    MidiFolderTree() : root(CScratchFolder::ForRunningTest("tree.", "")) {
        std::filesystem::remove_all(root);
        WriteFileBytes(root / "a.mid", SmfWithMeterAndTempo(3, 4, 96));
        WriteFileBytes(root / "b.midi", SmfWithMeterAndTempo(6, 8, 150));
        WriteFileBytes(root / "c.sty", SmfWithMeterAndTempo(4, 4, 100));
        WriteFileBytes(root / "x.mid", SmfWithMeterAndTempo(5, 4, 80).substr(0, 20));
        WriteFileBytes(root / "sub" / "e.mid", SmfWithMeterAndTempo(2, 4, 120));
        std::filesystem::create_directory_symlink(root, root / "sub" / "loop");
    }
    ~MidiFolderTree() {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    QString Path(const char* name) const { return PathText(root / name); }

    std::filesystem::path root;
};

} // namespace nvtest
