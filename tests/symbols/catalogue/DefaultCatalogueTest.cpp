/*
 * Checks the catalogue file at NV_DEFAULT_CATALOGUE by importing it into a CSymbolsLibrary. The
 * first tests take a fresh import and compare its groups with the ones a default-constructed
 * library holds, then walk its entries to see which types, codes and commands it offers and
 * whether the music fonts can draw them. The last two run InstallMissing on a scratch folder, once
 * with one file already present and once with no folder to write to.
 */
#include "symbols/catalogue/SymbolsLibrary.h"
#include "symbols/catalogue/DefaultCatalogueFiles.h"
#include "render/GlyphTable.h"

#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TreePaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <filesystem>
#include <map>
#include <set>

namespace {

CSymbolsLibrary ShippedCatalogue() {
    // The constructor already fills the library with the built-in groups, so the check on Import's
    // result is what tells a loaded file from those. It is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    CSymbolsLibrary library;
    EXPECT_EQ(library.Import(QString::fromStdString(nvtest::BuildPath(NV_DEFAULT_CATALOGUE))).value, 1);
    return library;
}

TEST(DefaultCatalogueTest, HoldsTheNineteenGroupsInTheirOrder) {
    const CSymbolsLibrary shipped = ShippedCatalogue();
    const CSymbolsLibrary builtIn;
    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(shipped.Groups().size(), builtIn.Groups().size());
    for (std::size_t i = 0; i < shipped.Groups().size(); ++i) {
        const SymbolGroup& group = shipped.Groups()[i];
        SCOPED_TRACE(group.name.toStdString());
        EXPECT_EQ(group.name, builtIn.Groups()[i].name);
        EXPECT_EQ(group.required, builtIn.Groups()[i].required);
        EXPECT_EQ(group.pageSymbols, builtIn.Groups()[i].pageSymbols);
        EXPECT_FALSE(group.entries.empty());
    }
}

// Every tool, text and command the palette can reach has its entry.
TEST(DefaultCatalogueTest, EverySymbolCanBeReached) {
    // Looking up a type with no entries creates an empty set, so an absent type shows up below as
    // a failed check rather than an exception.
    std::map<std::int32_t, std::set<std::int32_t>> codesByType;
    std::set<std::int32_t> commands;
    const CSymbolsLibrary shipped = ShippedCatalogue();
    for (const SymbolGroup& group : shipped.Groups()) {
        for (const SymbolEntry& entry : group.entries) {
            codesByType[entry.type].insert(entry.code);
            // Commands are told apart by their commandId, not by the code they are drawn with.
            if (entry.type == kEntryCommand)
                commands.insert(entry.commandId);
            if (entry.type != kEntryGlyph) {
                EXPECT_FALSE(entry.text.isEmpty()) << "a tool, text or command entry says what it does";
            }
        }
    }
    // Tests for presence alone: further codes of the same type in the catalogue do not fail it.
    const auto expectCodes = [&](std::int32_t type, std::initializer_list<std::int32_t> codes) {
        for (std::int32_t code : codes)
            EXPECT_TRUE(codesByType[type].contains(code)) << "type " << type << " code " << code;
    };
    expectCodes(kEntryGraph, {53, 54, 55, 58, 59, 86, 87, 88, 89, 100, 121, 122});
    expectCodes(kEntryLine, {57, 101, 114, 115, 116, 117, 118, 119, 120});
    expectCodes(kEntryBarLine, {71, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205});
    expectCodes(kEntryOrnament, {78});
    expectCodes(kEntryMultiBar, {167});
    for (std::int32_t type : {kEntryTuplet, kEntryLabel, kEntryFreeNote, kEntryPicture, kEntryMeter, kEntrySymbol,
                              kEntryText, kEntryGlyph})
        EXPECT_FALSE(codesByType[type].empty()) << "type " << type;
    // Unlike the code lists, this set must match exactly, so a command added to the catalogue has
    // to be added here too.
    const std::set<std::int32_t> expectedCommands{1001, 1002, 1003, 1011, 1012, 1013, 1021, 1022, 1023,
                                                  1024, 1025, 1051, 1052, 1053, 1054, 1055, 1056};
    EXPECT_EQ(commands, expectedCommands);
}

// The palette draws every entry but a text entry as the glyph of its code in its
// face, so each of them must be in the program's music fonts.
TEST(DefaultCatalogueTest, EveryFaceAndCodeHasAGlyph) {
    std::set<std::pair<QString, int>> glyphs;
    for (const render::GlyphEntry& glyph : render::MusicGlyphs()) {
        // A glyph that is in the table but has no ink would draw nothing, so it does not count.
        if (glyph.inked)
            glyphs.insert({QString::fromLatin1(glyph.face), glyph.code});
    }
    const CSymbolsLibrary shipped = ShippedCatalogue();
    for (const SymbolGroup& group : shipped.Groups()) {
        for (const SymbolEntry& entry : group.entries) {
            if (entry.type != kEntryText) {
                EXPECT_TRUE(glyphs.contains({entry.face, entry.code}))
                    << group.name.toStdString() << ": " << entry.face.toStdString() << " " << entry.code;
            }
        }
    }
}

TEST(DefaultCatalogueTest, InstallWritesOnlyTheMissingFiles) {
    const std::filesystem::path folder = nvtest::TestFilePath(".config");
    // Files left by an earlier run would count as already present and hide a copy that was not
    // made.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const QString config = QString::fromStdString(folder.string());
    QFile own(QDir(config).filePath(QStringLiteral("NvDefault.smbl")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    // Content unlike the shipped catalogue, so that overwriting the user's file would be seen.
    own.write("mine");
    own.close();

    // The result lists the files that could not be installed; empty means success.
    EXPECT_TRUE(default_catalogue::InstallMissing(config).isEmpty());

    EXPECT_EQ(nvtest::LoadFile(folder / "NvDefault.smbl"), (nvtest::ByteVector{'m', 'i', 'n', 'e'}));
    const nvtest::ByteVector shipped = nvtest::LoadFile(nvtest::BuildPath(NV_DEFAULT_CATALOGUE));
    for (const char* name : {"NvDefault0.smbl", "SfwDefault.smbl", "SfwDefault0.smbl"})
        EXPECT_EQ(nvtest::LoadFile(folder / name), shipped) << name;
    nvtest::CScriptedMessageBoxes boxes;
    CSymbolsLibrary library;
    EXPECT_EQ(library.Import(QString::fromStdString((folder / "NvDefault0.smbl").string())).value, 1);
}

TEST(DefaultCatalogueTest, InstallReportsAFolderItCannotWrite) {
    // Neither .none nor config inside it exists, so all the names must come back as failed.
    const std::filesystem::path missing = nvtest::TestFilePath(".none") / "config";
    std::filesystem::remove_all(missing.parent_path());
    EXPECT_EQ(default_catalogue::InstallMissing(QString::fromStdString(missing.string())),
              default_catalogue::FileNames());
}

} // namespace
