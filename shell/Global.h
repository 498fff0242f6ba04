#pragma once

#include <cstdint>

// The application state: one object for the process.
class Global {
public:
    // The score-file format version this program writes.
    static constexpr std::uint16_t kWriteVersion = 1200;

    static Global& Instance();

    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

    // The format version of the score file being read; string readers and every
    // version-gated record compare with it. A writer sets it to the write version.
    std::uint16_t ReadVersion() const { return m_readVersion; }
    void SetReadVersion(std::uint16_t version) { m_readVersion = version; }

    // The version written: 1200, or 860 while a file is saved in the older form.
    std::uint16_t WriteVersion() const { return m_writeVersion; }
    void SetWriteVersion(std::uint16_t version) { m_writeVersion = version; }

    // 0, or 860 while a ".jp860" save runs.
    std::uint16_t OlderFormWriteVersion() const { return m_olderFormWriteVersion; }
    void SetOlderFormWriteVersion(std::uint16_t version) { m_olderFormWriteVersion = version; }

    // 1 while a file of the second product variant (stored version above 50000) is read.
    std::int32_t VariantFile() const { return m_variantFile; }
    void SetVariantFile(std::int32_t flag) { m_variantFile = flag; }

    // The note-input accidental: 1 flat, 2 none, 3 sharp. It also chooses how a
    // pitch is spelled in numbered notation.
    enum InputAccidental : std::int32_t { kInputFlat = 1, kInputNatural = 2, kInputSharp = 3 };
    std::int32_t InputAccidental() const { return m_inputAccidental; }
    void SetInputAccidental(std::int32_t accidental) { m_inputAccidental = accidental; }

private:
    Global() = default;

    std::uint16_t m_readVersion = kWriteVersion;
    std::uint16_t m_writeVersion = kWriteVersion;
    std::uint16_t m_olderFormWriteVersion = 0;
    std::int32_t m_variantFile = 0;
    std::int32_t m_inputAccidental = kInputNatural;
};
