#pragma once

#include "tests/support/Bytes.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Score files assembled byte by byte from the format's tables, independent of the
// program's own writer, so that a reader test catches a writer and reader that
// agree on a wrong layout.
namespace nvtest::jp {

// The bytes of a file under construction; every piece follows the version's gates.
class CFileBytes {
public:
    // `version` is the real format version; a variant file stores it raised by 50000.
    explicit CFileBytes(int version, bool variant = false) : m_version(version), m_variant(variant) {}

    int Version() const { return m_version; }
    bool Variant() const { return m_variant; }
    const ByteVector& Bytes() const { return m_bytes; }

    CFileBytes& Raw(const ByteVector& bytes);
    CFileBytes& Text(const std::string& ascii);
    CFileBytes& BE16(int value);
    CFileBytes& BE32(std::uint32_t value);
    CFileBytes& LE32(std::int32_t value);
    CFileBytes& F32(float value);
    CFileBytes& F64(double value);
    // A code-page string record (GB18030 here), its NUL counted.
    CFileBytes& Ansi(const QString& text);
    // A UTF-16 string record, its NUL counted.
    CFileBytes& Wide(const QString& text);

    // 16 bytes: "NVJP", 8, format, tracks, ticks per quarter, the stored version.
    CFileBytes& Header(int format, int tracks, int ticksPerQuarter);
    // "MANA" with a one-change 4/4 C major grid, no measures, no bar lines, no
    // play ranges, and the view state with the zoom.
    CFileBytes& Mana(float zoom = 1.0f);
    // A score font record of the face and height.
    CFileBytes& Font(const QString& face, int height, std::int32_t vertical = 0);
    // The base part of a symbol record.
    CFileBytes& SymbolBase(int kind, int pageRole, int tick, const std::string& name);
    // A text label record.
    CFileBytes& Label(int pageRole, const QString& text);
    // Every section after the tracks, with `visible` as the visible-track list
    // and the paper of the row given, landscape.
    CFileBytes& Sections(const std::vector<int>& visible, int paperIndex = 4);

    // A track chunk "MTrk" with its length around the events and settings part.
    CFileBytes& Track(const ByteVector& body);

private:
    int m_version;
    bool m_variant;
    ByteVector m_bytes;
};

// The pieces one after another.
ByteVector Join(std::initializer_list<ByteVector> pieces);

// Pieces of a track chunk's body.
ByteVector NoteOn(const CFileBytes& file, std::uint32_t delta, int channel, int key, int velocity, int step,
                  int octave);
ByteVector ChannelEvent(std::uint32_t delta, int command, int channel, int data1, int data2);
ByteVector MetaEvent(std::uint32_t delta, int type, const std::string& data);
ByteVector EndOfTrack(std::uint32_t delta);

// What a settings part holds beyond its defaults.
struct TrackSettings {
    std::vector<QString> verses;      // stored verse texts, in order
    std::vector<ByteVector> symbols;  // whole symbol records
    bool verticalLyricFont = false;
    int trackClef = 1;
    int showBarLines = 1;
    int bankMode = 0;
    std::int32_t transposeInterval = 0;
};
ByteVector Settings(const CFileBytes& file, const TrackSettings& settings);
// A label record on its own, for a track's symbol list.
ByteVector LabelRecord(const CFileBytes& file, int pageRole, int tick, const QString& text);

} // namespace nvtest::jp
