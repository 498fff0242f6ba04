// Writes the fuzz targets' seed corpora into the folder given, one subfolder per
// reader: files written by the program's own writers, the score files the reader
// tests assemble by hand in every version, and small hand-made texts for the
// readers without a writer (function moulds, instrument scripts). The MusicXML
// seeds are documents of tests/data/make_large_score.py.
#include "accomp/CasmStyle.h"
#include "accomp/PatternLibrary.h"
#include "accomp/StyleFileIo.h"
#include "model/FileOperater.h"
#include "audio/soundfiles/Wave.h"
#include "audio/FxBank.h"
#include "audio/PluginFolders.h"
#include "editing/ClipboardBlock.h"
#include "fileio/JpFileWriter.h"
#include "fileio/SongContent.h"
#include "fileio/MidiFileReader.h"
#include "fileio/MidiFileWriter.h"
#include "fileio/UserDict.h"
#include "library/PlayListCtrl.h"
#include "model/SongBuilder.h"
#include "texts/LangTexts.h"
#include "fileio/XmlDataFile.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/PathUtils.h"
#include "platform/ProfileFile.h"
#include "shell/SettingsFile.h"
#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "symbols/catalogue/SymbolsLibrary.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LabelCtrl.h"
#include "symbols/LineCtrl.h"
#include "symbols/MeterCtrl.h"
#include "symbols/MultBarCtrl.h"
#include "symbols/OrnamentCtrls.h"
#include "symbols/PictureCtrl.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/SymbolCtrls.h"
#include "symbols/TempoCtrl.h"
#include "tests/fileio/JpFixture.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/ListedPluginHost.h"
#include "tests/fuzz/SymbolRecords.h"
#include "tests/support/StandardStyleFixture.h"
#include "tests/support/TrackBuilder.h"

#include <cstdio>
#include <tuple>
#include <vector>
#include <sstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The corpus root. main sets it before the first writer runs, since Seed and the plug-in song read
// it.
fs::path g_corpus;

// Makes the reader's subfolder on first use and returns the path for the seed. The file itself is
// left to the caller, so a program writer can be handed the path directly.
fs::path Seed(const char* reader, const char* name) {
    fs::create_directories(g_corpus / reader);
    return g_corpus / reader / name;
}

// The size comes from the string, not from a terminator, so binary seeds keep their zero bytes.
void SaveSeed(const char* reader, const char* name, const std::string& bytes) {
    nvfuzz::WriteBytes(Seed(reader, name), {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// For writers that choose their own path in the program folder: the file is written there first
// and its bytes are then copied into the corpus.
void CopySeed(const fs::path& from, const char* reader, const char* name) {
    SaveSeed(reader, name, nvfuzz::ReadBytes(from));
}

// Builds one new object of each symbol class listed here. Each call makes its own set, owned by
// the caller, so FillSong can move the symbols into a track while other writers only write them
// out.
std::vector<std::unique_ptr<CSymbolBase>> EverySymbol() {
    std::vector<std::unique_ptr<CSymbolBase>> symbols;
    auto label = std::make_unique<CLabelCtrl>();
    label->SetLabelText(QStringLiteral("渐强"));
    symbols.push_back(std::move(label));
    symbols.push_back(std::make_unique<CSelfSymbolCtrls>());
    symbols.push_back(std::make_unique<CBarLineCtrls>());
    symbols.push_back(std::make_unique<CGraphCtrls>());
    symbols.push_back(std::make_unique<CLineCtrl>());
    symbols.push_back(std::make_unique<CArcNCtrl>());
    symbols.push_back(std::make_unique<CFreeNoteCtrl>());
    symbols.push_back(std::make_unique<COrnamentCtrls>());
    symbols.push_back(std::make_unique<CPictureCtrl>());
    symbols.push_back(std::make_unique<CMultBarCtrl>());
    symbols.push_back(std::make_unique<CSymbolCtrls>());
    symbols.push_back(std::make_unique<CMeterCtrl>());
    symbols.push_back(std::make_unique<CTempoCtrl>());
    symbols.push_back(std::make_unique<CFreeStaffNoteCtrl>());
    // Ticks are 96 apart, so no two symbols share one: the label stands at 0 and the last of the
    // fourteen at 13 * 96 = 1248.
    for (std::size_t i = 0; i < symbols.size(); ++i)
        symbols[i]->SetTick(static_cast<int>(96 * i));
    return symbols;
}

// A tempo track and a melody with notes, a chord, a controller, lyrics and symbols.
void FillSong(CMusicScore& song) {
    // The new song has to exist before its track 1 is fetched and held by reference.
    CSongBuilder(song).NewSong();
    midi::CMidiTrack& melody = *CSongBuilder(song).Track(1);
    melody.InsertEvent(0, nvtest::ProgramEvent(0, 40), 0);
    melody.InsertEvent(0, nvtest::ControllerEvent(0, 7, 90), 0);
    melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    // The notes follow one another without a gap: 0 to 96, then two together from 96 to 144, then
    // one from 144 to 384.
    melody.InsertNote(96, nvtest::NoteOnEvent(0, 64, 90, 48));
    melody.InsertNote(96, nvtest::NoteOnEvent(0, 67, 90, 48));
    melody.InsertNote(144, nvtest::NoteOnEvent(0, 62, 80, 240));
    // Meta type 0x05 is a lyric event, so the track holds lyrics as events as well as the verse
    // text set below.
    melody.InsertEvent(96, nvtest::MetaEvent(0x05, "6C 61"), 0);
    melody.Events().Normalize();
    melody.Lyrics().SetVerseText(QStringLiteral("小/河/"), 0);
    // The vector lives until the loop ends, and each symbol's ownership passes to the track.
    for (std::unique_ptr<CSymbolBase>& symbol : EverySymbol())
        melody.InsertSymbol(std::move(symbol));
}

// Sends one filled song through both score-file writers and both MIDI writers, so these four seeds
// share their content. There is no plug-in host here, hence the null passed to Parts.
void WriteSongSeeds() {
    SongContent content;
    // A reference into content, which therefore has to outlive the writers below.
    CMusicScore& song = *content.song;
    FillSong(song);
    midi::CJpFileWriter writer(song, content.Parts(nullptr), ScoreFileAppState());
    nvfuzz::Require(writer.WriteFile(Seed("score-file", "written-1200.jp"), {}).value, "score file not written");
    nvfuzz::Require(writer.SaveScoreFile(Seed("score-file", "written-860.jp860"), {}).value, "score file not written");
    nvfuzz::Require(midi::CMidiFileWriter(song).WriteSong(Seed("midi-file", "written-format1.mid"), {}).value,
                    "MIDI file not written");
    nvfuzz::Require(midi::CMidiFileWriter(song).WriteSingleTrack(Seed("midi-file", "written-format0.mid"), {}).value,
                    "MIDI file not written");
}

// Standard MIDI files of empty tracks, as many as a song holds and one more,
// which the reader refuses before it makes a track.
void WriteManyTrackSeeds() {
    // The two counts sit on either side of the limit, so one seed is the largest accepted file and
    // the other the smallest refused one.
    for (const auto& [count, name] : {std::pair{CMusicScore::kTrackLimit, "tracks-up-to-a-songs-limit.mid"},
                                      std::pair{CMusicScore::kTrackLimit + 1, "tracks-past-a-songs-limit.mid"}}) {
        // A header chunk of 6 bytes: format 1, the track count and 96 ticks a quarter. The count
        // is stored high byte first, so 300 tracks would be 1 and 44.
        std::string bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, static_cast<char>(count >> 8),
                             static_cast<char>(count), 0, 96};
        // Each track is 12 bytes: the tag, a length of 4, then a zero delta and the end-of-track
        // event. The length is passed explicitly because the string would otherwise end at the
        // first zero.
        for (int i = 0; i < count; ++i)
            bytes += std::string("MTrk\0\0\0\4\0\xFF\x2F\0", 12);
        SaveSeed("midi-file", name, bytes);
    }
}

// The song with Kars as track 1's instrument and Dragonfly Room Reverb in its
// first effect slot, each with the bank that plug-in saved (the corpus's
// "real-*" records), as the program saves a song whose plug-ins play.
void WritePluginSongSeed() {
    SongContent content;
    CMusicScore& song = *content.song;
    FillSong(song);
    // The host has to outlive the writer, which is given its address and gets the banks from it.
    nvfuzz::CListedPluginHost host;
    const struct {
        int slot;
        const char* path;
        const char* record;
    } plugins[] = {
        {0, "/usr/lib/vst/Kars-vst.so", "real-kars.record"},
        {1, "/usr/lib/lxvst/DragonflyRoomReverb-vst.so", "real-dragonfly-room.record"},
    };
    // Each plug-in's record goes from the corpus into the host, and the handle that comes back
    // goes into the track's slot. When the song is written, the host finds the record again
    // through that handle.
    for (const auto& plugin : plugins) {
        const fs::path record = g_corpus / "plugin-bank" / plugin.record;
        // These records are input, not output: nothing here makes them, so the folder given must
        // already hold them. Otherwise the run stops here.
        nvfuzz::Require(fs::is_regular_file(record), "a plug-in's bank record is missing from the corpus");
        const QString path = QString::fromUtf8(plugin.path);
        host.ListPlugin(path, plugin.slot);
        PluginSlot& slot = CSongBuilder(song).Track(1)->GetPluginSlots().GetSlot(plugin.slot);
        slot.effect = host.AddPlaying(nvfuzz::ReadBytes(record));
        // An index into the host's list for that slot's kind. Slot 0 goes to the instruments and
        // slot 1 to the effects, so each list has one entry and both indexes are 0.
        slot.listIndex = 0;
        slot.loadedIndex = plugin.slot;
        slot.path = path;
    }
    midi::CJpFileWriter writer(song, content.Parts(&host), ScoreFileAppState());
    nvfuzz::Require(writer.WriteFile(Seed("score-file", "written-plugins-1200.jp"), {}).value,
                    "score file not written");
}

// The reader tests' two-track file, assembled by hand in the version's layout.
void WriteHandMadeScoreFile(int version, bool variant, const char* name) {
    using namespace nvtest::jp;
    // The version and variant are fixed here, and file is passed on to the record helpers below so
    // that they build for the same layout.
    CFileBytes file(version, variant);
    TrackSettings settings;
    settings.verses = {QStringLiteral("啊/哦/")};
    settings.symbols = {LabelRecord(file, 0, 96, QStringLiteral("词"))};
    file.Header(1, 2, 96).Mana(2.0f);
    // The first track holds only a tempo event, the end of the track and its settings. The tempo
    // bytes make 0x07A120, or 500,000 microseconds a quarter, which is 120 beats a minute.
    file.Track(Join({MetaEvent(0, 0x51, std::string("\x07\xA1\x20", 3)), EndOfTrack(0), Settings(file, {})}));
    // One note: it starts at 0 and is ended by the 0x80 event 96 ticks later.
    file.Track(Join({NoteOn(file, 0, 0, 60, 100, 1, 5), ChannelEvent(96, 0x80, 0, 60, 0), EndOfTrack(0),
                     Settings(file, settings)}));
    file.Sections({1});
    SaveSeed("score-file", name, std::string(file.Bytes().begin(), file.Bytes().end()));
}

// Writes symbols in three forms: page lists and track lists for each stored version, then one
// memory record per symbol for the clipboard reader.
void WriteSymbolSeeds() {
    const struct {
        std::uint16_t stored;
        const char* name;
    } versions[] = {{1200, "1200"}, {950, "950"}, {860, "860"}, {50000 + 1100, "variant-1100"}};
    for (const auto& version : versions) {
        // The context is derived from the stored number, and the same number is put before the
        // records, so the reader is told the version they were written in.
        const midi::FileContext context = midi::FileContext::FromStoredVersion(version.stored);
        std::ostringstream records;
        for (const std::unique_ptr<CSymbolBase>& symbol : EverySymbol()) {
            // Free staff-note groups belong to tracks only.
            if (symbol->GetKind() != kSymbolFreeStaffNote)
                symbol->WriteToFile(records, context);
        }
        const std::string listed = nvfuzz::PrefixedRecords(version.stored, records.str());
        // The leading byte tells the two list kinds apart: 1 here for page symbols, 0 below for
        // track symbols.
        SaveSeed("symbol-file", (std::string("page-") + version.name).c_str(), std::string(1, '\1') + listed);
        std::ostringstream trackRecords;
        for (const std::unique_ptr<CSymbolBase>& symbol : EverySymbol())
            symbol->WriteToFile(trackRecords, context.ForTrackSymbols());
        // Built from a count and a character, because a literal holding only a zero would add
        // nothing.
        SaveSeed("symbol-file", (std::string("track-") + version.name).c_str(),
                 std::string(1, '\0') + nvfuzz::PrefixedRecords(version.stored, trackRecords.str()));
    }
    const midi::FileContext current;
    for (const std::unique_ptr<CSymbolBase>& symbol : EverySymbol()) {
        // The buffer gets exactly the size the symbol reports. Measuring and writing must use the
        // same context, or the size would not fit the record.
        std::string record(static_cast<std::size_t>(symbol->GetMemorySize(current)), '\0');
        symbol->WriteToMemory({reinterpret_cast<std::uint8_t*>(record.data()), record.size()}, current);
        // The kind is part of the name, so symbols of different kinds do not overwrite each
        // other's seed.
        const std::string name = "kind-" + std::to_string(symbol->GetKind());
        SaveSeed("clipboard", name.c_str(), nvfuzz::PrefixedRecords(midi::kWriteVersion, record));
    }
}

// The melody's clipboard blocks: the whole of it, and one beat of it.
void WriteClipboardBlockSeeds() {
    CMusicScore song;
    FillSong(song);
    // The selections below index into this track's events and symbols, so it must not change
    // between collecting and encoding.
    const midi::CMidiTrack& melody = *song.GetTrack(1);
    const midi::FileContext context;
    // The end at 2000 lies past the last symbol, at tick 1248, and past the last note. The second
    // range is the 96 ticks where the two-note chord stands.
    for (const auto& [from, to, name] : {std::tuple{0, 2000, "melody"}, std::tuple{96, 192, "one-beat"}}) {
        std::vector<int> events;
        std::vector<int> symbols;
        melody.CollectSelection(from, to, events, symbols, context);
        // The block takes the start and the length of the range, not its end: 96 and 96 for the
        // single beat.
        const std::vector<std::uint8_t> block =
            EncodeClipboardBlock(melody, events, symbols, from, to - from, song.GetPPQ(), context);
        SaveSeed("clipboard-block", name, std::string(block.begin(), block.end()));
    }
}

// The list writers save to fixed paths in the program folder, so each list is written there and
// then copied. This needs the scratch program folder to be set up first; the last two lists are
// plain text made here.
void WriteListSeeds() {
    CXmlDataFile lists;
    VstPluginInfo synth;
    synth.plugintype = VstPluginInfo::kInstrument;
    synth.pluginname = QStringLiteral("合成器");
    synth.pathname = QStringLiteral("/usr/lib/vst/synth.so");
    VstPluginInfo reverb;
    reverb.plugintype = VstPluginInfo::kEffect;
    reverb.pluginname = QStringLiteral("Reverb");
    reverb.pathname = QStringLiteral("/usr/lib/lxvst/reverb.so");
    reverb.inUse = 0;
    lists.WriteVstPluginList({synth}, {reverb});
    CopySeed(GetVstListPath().toStdString(), "config-lists", "plugins.xml");
    lists.WriteRecentFiles({{QStringLiteral("a.jp"), QStringLiteral("/"), QStringLiteral("2KB"),
                             QStringLiteral("2024-01-01 10:00")}});
    CopySeed(GetRecentListPath().toStdString(), "config-lists", "recent.xml");
    lists.WriteWorkingFolders({{0, QStringLiteral("歌曲"), QStringLiteral("/")}});
    CopySeed(GetWorkFolderListPath().toStdString(), "config-lists", "folders.xml");
    // The style-header list as its writer makes it, from an empty styles folder.
    class CNoStyles : public midi::CStyleSummaryReader {
    public:
        // Refuses whatever style it is asked about, so no summary can come from it.
        bool ReadStyleSummary(const fs::path&, midi::StyleHeaderInfo&) const override { return false; }
    };
    lists.WriteStyleHeaders(CNoStyles());
    CopySeed(GetStyleHeadersListPath().toStdString(), "config-lists", "style-headers.xml");
    // A long list of a few kilobytes, its items bare.
    std::string longList = "<recentfile-lists>";
    // Each item is 20 characters, so 200 of them make 4,000 bytes, with 37 more for the outer
    // tags.
    for (int i = 0; i < 200; ++i)
        longList += "<RECENT_FILES_INFO/>";
    SaveSeed("config-lists", "long-recent.xml", longList + "</recentfile-lists>");
    // A single mould with its fields filled in; strmark carries both an attribute and text.
    SaveSeed("config-lists", "moulds.xml",
             "<nvstyle-funcmould><FUNC_MOULD><funcindex>1</funcindex><majtype>2</majtype><mstart>0</mstart>"
             "<mcount>4</mcount><beat>4</beat><strmark strinfo=\"A\">A</strmark></FUNC_MOULD></nvstyle-funcmould>");
}

void WriteSettingsSeeds() {
    fileio::CUserDict dict;
    // The same key is entered twice with different values, so the seed covers a repeated key; the
    // third entry has a key outside ASCII.
    dict.InsertUserDictEntry(QStringLiteral("xh"), QStringLiteral("1 2 3"));
    dict.InsertUserDictEntry(QStringLiteral("xh"), QStringLiteral("5 6"));
    dict.InsertUserDictEntry(QStringLiteral("河"), QStringLiteral("3- 2"));
    dict.SaveUserDict(Seed("user-dict", "written.json"));

    // The profile is given its path first, then filled with default settings, and only then saved.
    platform::CProfileFile profile(Seed("settings", "written.ini"));
    settings_file::Write(profile, UserSettings(), 1);
    profile.Save();

    // Three patches in two groups, with CR LF line ends. The patch lines differ in their numbers,
    // so a lookup can tell them apart, and "Strings" names both a group and a patch.
    SaveSeed("instrument-script", "hand-made.txt",
             "[cubase parse file]\r\n[parser version 0001]\r\n[creators first name]Ann\r\n[creators last name]Lee\r\n"
             "[device manufacturer]Acme\r\n[device name]KB-1\r\n[script name]Acme KB-1\r\n"
             "[script version]version 1.00\r\n[comment]patch names\r\n[end of header]\r\n"
             "[g1]Piano\r\n[p2, 1, 0, 0]Grand Piano\r\n[p2, 2, 0, 1]Bright Piano\r\n[g1]Strings\r\n"
             "[p2, 49, 121, 0]Strings\r\n");
}

void WriteCatalogueSeeds() {
    CSymbolsLibrary library;
    // The groups are made first, because the lines below fill them by index.
    library.Groups().resize(2);
    library.Groups()[0].name = QStringLiteral("常用符号");
    library.Groups()[0].required = 1;
    SymbolEntry glyph;
    glyph.code = 65;
    glyph.shortcutKey = u'K';
    glyph.xOffset = 5;
    glyph.yOffset = -3;
    SymbolEntry text;
    // A text entry carries its words in text, where the glyph and the line carry a code.
    text.type = kEntryText;
    text.text = QStringLiteral("rit.");
    library.Groups()[0].entries = {glyph, text};
    library.Groups()[1].name = QStringLiteral("Lines");
    SymbolEntry line;
    line.type = 3;
    line.code = 57;
    line.commandId = 1001;
    library.Groups()[1].entries = {line};
    const QString written = QString::fromStdString(Seed("symbol-catalogue", "written.smbl").string());
    nvfuzz::Require(library.WriteFile(written).value == 1, "catalogue not written");

    // The older form: no command or further words, offsets twice.
    std::string first;
    // Appends 32 bits with the low byte first, whatever the machine's own order: 57 becomes 39 00
    // 00 00 in hexadecimal.
    const auto word = [&first](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            first.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    word(CSymbolsLibrary::kFirstFormTag);
    word(1);
    // The count of 2 takes in the literal's closing zero, so the name is stored with its
    // terminator.
    first.append("G", 2);
    word(1), word(0), word(1);
    // Starts with 3 and 57, the type and code of the line entry above.
    for (std::uint32_t value : {3u, 57u, 18u, 1u, 1u})
        word(value);
    first.append("Q\0", 2);
    // The pair 1, 2 stands twice at the end: these are the repeated offsets of this form.
    for (std::uint32_t value : {1u, 0u, 1u, 2u, 1u, 2u})
        word(value);
    // Thirteen characters and the closing zero; "line" below is likewise four and one.
    first.append("Notavera Tljp", 14);
    first.append("line", 5);
    SaveSeed("symbol-catalogue", "hand-made-first-form.smbl", first);
}

// Banks as the program writes them, each as a file and as a song's record. The
// corpus also keeps banks saved from Debian's plug-ins (files "real-*").
void WriteBankSeeds() {
    // Stores the same bank twice, as a bank file and as the record a song would hold, so both
    // seeds of a name agree.
    const auto save = [](const CFxBank& bank, const std::string& name) {
        bank.SaveToFile(Seed("plugin-bank", (name + ".fxb").c_str()));
        std::ostringstream record(std::ios::binary);
        bank.SaveToStream(record);
        SaveSeed("plugin-bank", (name + ".record").c_str(), record.str());
    };
    // Three programs of four parameters each. The values are 0, 0.25, 0.5 and 0.75, which a float
    // holds exactly.
    CFxBank programs = CFxBank::MakePrograms(3, 4);
    for (int program = 0; program < 3; ++program) {
        programs.SetProgramName(program, "Program " + std::to_string(program));
        for (int param = 0; param < 4; ++param)
            programs.SetParam(program, param, 0.25f * static_cast<float>(param));
    }
    programs.SetPluginId(0x4E76426B);
    programs.SetPluginVersion(2);
    save(programs, "written-programs");
    // The smallest program bank: no programs and no parameters.
    save(CFxBank::MakePrograms(0, 0), "written-no-programs");
    CFxBank chunk = CFxBank::MakeChunk(16);
    // The bytes run 0, 7, 14 and so on up to 105, so each of the 16 is different and a shifted
    // read would show.
    for (std::uint32_t i = 0; i < chunk.GetChunkSize(); ++i)
        chunk.GetChunk()[i] = static_cast<std::uint8_t>(i * 7);
    chunk.SetPluginId(0x64667232);
    save(chunk, "written-chunk");
}

// The first byte even: the rest is UTF-8; odd: UTF-16 units, low byte first.
// The second byte chooses the lyric row.
void WriteLyricSeeds() {
    // Puts the two choosing bytes before the text. The braces make a string of exactly two
    // characters, so the leading zero is kept.
    const auto utf8 = [](const char* name, char row, const char* text) {
        SaveSeed("lyric-text", name, std::string{'\0', row} + text);
    };
    utf8("plain.txt", 0, "我爱你");
    utf8("marks.txt", 1, "“你好”，世界！\r\n再见。");
    utf8("separated.txt", 2, "我/ 爱/你/ 好，/世/界/");
    utf8("latin.txt", 24, "Hello world, la la!");
    // The odd first byte selects UTF-16, and the 3 selects the row.
    std::string units{'\1', '\3'};
    // The units include a surrogate pair, D834 with DD1E, and a lone low surrogate, DC00, which
    // UTF-8 text could not carry.
    for (const char16_t unit : {u'a', u'\xD834', u'\xDD1E', u'/', u'\xDC00', u'\x201C'}) {
        // Low byte first, as the reader's target joins them again: D834 is stored as 34 D8.
        units.push_back(static_cast<char>(unit & 0xFF));
        units.push_back(static_cast<char>(unit >> 8));
    }
    SaveSeed("lyric-text", "units.txt", units);
}

// Play lists as the library writes them: an empty one and one of several songs.
void WritePlayListSeeds() {
    CLangTexts texts;
    const CPlayListCtrl library(texts);
    // A list with a title but no songs, whose leading count is therefore 0.
    library.SavePlayListFile(QString::fromStdString(Seed("play-list", "empty.nvpl").string()),
                             {0, QStringLiteral("TEST"), {}});
    // The leading 3 matches the number of songs listed. The last of them has an empty name and an
    // empty path.
    const SongPlayList songs{3,
                             QStringLiteral("我的歌"),
                             {{0, QStringLiteral("a.mid"), QStringLiteral("/songs/a.mid")},
                              {2, QStringLiteral("茉莉花.jp"), QStringLiteral("/歌曲/茉莉花.jp")},
                              {-1, QString(), QString()}}};
    library.SavePlayListFile(QString::fromStdString(Seed("play-list", "songs.nvpl").string()), songs);
}

} // namespace

// Chord patterns of every kind of window (a two-bar main section that plays its
// second bar, a fill of a few quarters, a fixed intro) with a channel table, a
// custom chord name and bends, and a library of drum patterns.
void WritePatternLibrarySeeds() {
    using midi::PatternEvent;
    midi::CChord main;
    main.strName = QStringLiteral("和弦一");
    main.header.nBars = 2;
    main.header.nBarIndex = 1;
    main.header.nMode = 3;
    main.nChordKind = 4;
    // The last number of each event is its tick, rising from 0 to 596. With bars of four 96-tick
    // beats the second bar starts at 384, where note 64 begins, so notes lie in both bars.
    main.ArrDatas = {{PatternEvent::kNoteOn, 57, 90, 0, 0, 0},     {PatternEvent::kPitchBend, 0, 70, 0, 0, 200},
                     {PatternEvent::kNoteOff, 57, 0, 0, 380, 380}, {PatternEvent::kNoteOn, 64, 80, 0, 4, 384},
                     {PatternEvent::kController, 1, 40, 0, 0, 400}, {PatternEvent::kNoteOff, 64, 0, 0, 96, 480},
                     {PatternEvent::kNoteOn, 72, 80, 0, 0, 500},   {PatternEvent::kNoteOff, 72, 0, 0, 96, 596}};
    // A copy keeps the main pattern's events and bars; only the fields set below differ.
    midi::CChord fill = main;
    fill.strName = QStringLiteral("fill");
    fill.header.nSectionKind = midi::kSectionFill;
    fill.header.nLength = 3;
    fill.ChannelTable.bytes[0] = 2;
    fill.ChannelTable.bytes[24] = 10;
    fill.ChannelTable.bytes[27] = 1;
    fill.ChannelTable.bytes[28] = 2;
    // Copied from main rather than from fill, so the channel table set for the fill is not carried
    // over.
    midi::CChord intro = main;
    intro.strName = QStringLiteral("C");
    intro.strName2 = QStringLiteral("sus4");
    // With the custom kind the chord's name is given as text, here in two parts, "C" and "sus4".
    intro.nChordKind = midi::CChordBase::kCustomChordKind;
    intro.header.bFixed = 1;
    intro.header.nSectionKind = midi::kSectionIntro;
    intro.header.nBeatsPerBar = 6;
    intro.header.nBeatUnit = 8;
    nvfuzz::Require(midi::WriteChordLibrary(Seed("pattern-library", "written.crd"), {main, fill, intro}, false).value == 1,
                    "chord library not written");

    midi::CDrum beat;
    beat.strName = QStringLiteral("beat");
    beat.header.bFixed = 1;
    // The fifth number is the step from the event before and the sixth the tick it leads to: 172
    // takes the pattern from 20 to 192.
    beat.ArrDatas = {{PatternEvent::kNoteOn, 36, 100, 0, 0, 0},  {PatternEvent::kNoteOn, 42, 70, 0, 0, 0},
                     {PatternEvent::kNoteOff, 36, 0, 0, 20, 20}, {PatternEvent::kNoteOff, 42, 0, 0, 0, 20},
                     {PatternEvent::kNoteOn, 38, 110, 0, 172, 192}, {PatternEvent::kNoteOff, 38, 0, 0, 20, 212}};
    // The second entry is made from the main chord pattern, so the drum library also holds bends
    // and a controller.
    nvfuzz::Require(midi::WriteDrumLibrary(Seed("pattern-library", "written.drm"), {beat, midi::CDrum(main)}, true).value == 1,
                    "drum library not written");
}

// Own styles as the writer writes them at both versions, and a hand-made file
// of the older form.
void WriteOwnStyleSeeds() {
    midi::StyleMeterSet set;
    // Fills every group, as the older form below takes its patterns from the first one.
    for (std::size_t g = 0; g < set.groups.size(); ++g) {
        midi::CDrum beat;
        beat.strName = QStringLiteral("鼓点");
        beat.ArrDatas = {{midi::PatternEvent::kNoteOn, 36, 100, 0, 0, 0}, {midi::PatternEvent::kNoteOff, 36, 0, 0, 0, 48}};
        set.groups[g].drums.push_back(beat);
        for (int part = 1; part <= 6; ++part) {
            midi::CChord chord;
            chord.strName = QStringLiteral("和弦%1").arg(part);
            // Odd groups get two bars and even ones a single bar, so both lengths occur in one
            // file.
            chord.header.nBars = static_cast<std::int8_t>(1 + g % 2);
            chord.ArrDatas = {{midi::PatternEvent::kNoteOn, 60, 90, 0, 0, 0},
                              {midi::PatternEvent::kNoteOff, 60, 0, 0, 0, 96}};
            set.groups[g].PartList(part).push_back(chord);
            // push_back stored a copy, so this changes only the second pattern; each part ends up
            // with two that differ in mode.
            chord.header.nMode = 3;
            set.groups[g].PartList(part).push_back(chord);
        }
    }
    midi::StyleHeaderInfo header;
    header.stylename = QStringLiteral("流行");
    header.detail = QStringLiteral("detail");
    midi::StyleFileIo writer;
    nvfuzz::Require(writer.WriteOwnStyle(Seed("own-style", "written-200.sy"), set, header, 200, set.partSettings).value == 1,
                    "own style not written");
    // One writer object serves both files, and this field is set between the two writes.
    writer.nWriteVersion = -1;
    nvfuzz::Require(writer.WriteOwnStyle(Seed("own-style", "written-100.sy"), set, header, 100, set.partSettings).value == 1,
                    "own style not written");
    std::ostringstream old(std::ios::binary);
    old << "NVSY";
    const midi::FileContext context;
    // A count of one goes before the single drum pattern and, below, before each part's pattern.
    midi::CFileOperater::WriteInt32(old, 1);
    set.groups[0].drums[0].Write(old, context);
    // Parts 1 to 4 only; the fifth and sixth parts filled above are not written here. Each takes
    // its first pattern, the one with the mode left alone.
    for (int part = 1; part <= 4; ++part) {
        midi::CFileOperater::WriteInt32(old, 1);
        set.groups[0].PartList(part)[0].Write(old, context);
    }
    SaveSeed("own-style", "hand-made-old.sy", old.str());
}

// Standard styles of both kinds and resolutions, one cut inside its style
// data, one with a longer table, and a plain MIDI file.
void WriteStandardStyleSeeds() {
    const auto save = [](const char* name, const nvtest::StandardStyleSpec& spec) {
        const nvtest::ByteVector bytes = nvtest::StandardStyleBytes(spec);
        SaveSeed("standard-style", name, std::string(bytes.begin(), bytes.end()));
    };
    save("first-kind-96.sty", nvtest::SharedStyle(96, "SFF1"));
    save("second-kind-480.prs", nvtest::SharedStyle(480, "SFF2"));
    nvtest::StandardStyleSpec cut = nvtest::SharedStyle();
    // Half of the style data is dropped, so the file ends inside it.
    cut.trailer.resize(cut.trailer.size() / 2);
    save("cut.sty", cut);
    nvtest::StandardStyleSpec longer = nvtest::SharedStyle();
    nvtest::ByteVector body = nvtest::CtabBody({10, "Long", 10});
    // Five zero bytes are added to an otherwise ordinary table body before it is wrapped in its
    // chunk.
    body.resize(body.size() + 5, 0);
    longer.trailer = nvtest::Casm({nvtest::Cseg("Main A", {nvtest::Chunk("Ctab", body), nvtest::Cntt(10, 1)})});
    save("longer-table.sty", longer);
    nvtest::StandardStyleSpec plain = nvtest::SharedStyle();
    // Without its first marker and its trailer, the file has no style data left to read.
    plain.markers.erase(plain.markers.begin());
    plain.trailer.clear();
    save("plain.mid", plain);
}

// A fixed image made from the shared standard style, and the list form of its sections.
void WriteFixedStyleSeeds() {
    const nvtest::ByteVector bytes = nvtest::StandardStyleBytes(nvtest::SharedStyle(96, "SFF2"));
    // The reader takes a path, so the source style is written as a file first; it is removed again
    // once read and does not stay in the corpus.
    const fs::path source = Seed("fixed-style", "source.sty");
    nvfuzz::WriteBytes(source, bytes);
    CMusicScore song;
    midi::CCasmFile casm;
    midi::CMidiFileReader reader(song);
    reader.SetPath(source);
    // Has to be set before the file is read, because casm is filled during that read and
    // everything below draws on it.
    reader.SetStyleChunkReader(&casm);
    nvfuzz::Require(reader.ReadFile().Usable(), "standard style not read");
    fs::remove(source);
    CSongBuilder builder(song);
    builder.PrepareLoadedSong(0);
    // The measures are counted before the sections' bars are collected from the song.
    builder.MeasureInfo().UpdateMeasureCount(1, 0);
    midi::CCasmStyle::CollectSectionBars(song, casm.Data());
    midi::StyleFileImage image;
    // The image is built from the style data first and then completed with the song's content.
    midi::CCasmStyle::BuildImageFromCasm(casm.Data(), image);
    midi::CCasmStyle::FillImageFromSong(song, image);
    image.header.styversion = 311;
    nvfuzz::Require(midi::CCasmStyle::WriteImage(Seed("fixed-style", "written.syx"), image).value == 1,
                    "fixed image not written");
    midi::StyleSectionLists lists;
    lists.header = image.header;
    // Picks sections out of the finished image: 0 and 1 as mains, 7 as a fill and 12 as an ending.
    // The header is the image's own, so both seeds carry the same one.
    lists.mainsA = {image.sections[0], image.sections[1]};
    lists.fills = {image.sections[7]};
    lists.endings = {image.sections[12]};
    nvfuzz::Require(midi::CCasmStyle::WriteSectionLists(Seed("fixed-style", "written-lists.syx"), lists).value == 1,
                    "section lists not written");
}

// Wave images of several shapes, one of them without frames.
void WriteWaveSeeds() {
    struct Shape {
        const char* name;
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits;
        std::size_t frames;
    };
    // The shapes give 256, 33, 90 and 0 bytes of data, so an odd length and an empty one are both
    // covered.
    for (const Shape& shape : {Shape{"written-stereo16.wav", 2, 44100, 16, 64}, Shape{"written-mono8.wav", 1, 8000, 8, 33},
                               Shape{"written-6ch24.wav", 6, 48000, 24, 5}, Shape{"written-empty.wav", 2, 22050, 16, 0}}) {
        audio::CWave wave;
        wave.SetFormat(shape.channels, shape.rate, shape.bits);
        // The format has to be set first, since the block size is taken from it: six channels of
        // 24 bits are 18 bytes a frame, so five frames are 90.
        std::vector<std::uint8_t> frames(shape.frames * wave.GetFormat().blockAlign);
        // Multiplying by 37 and keeping the low byte gives a pattern that wraps: byte 7 is 259,
        // stored as 3. Across the 256 bytes of the stereo file each value occurs once.
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i] = static_cast<std::uint8_t>(i * 37);
        wave.SetData(std::move(frames));
        std::ostringstream os;
        wave.Write(os);
        SaveSeed("wave-file", shape.name, os.str());
    }
}

// Plug-in folders files as the engine writes them.
void WritePluginFolderSeeds() {
    SaveSeed("plugin-folders", "no-folders.nvvs", WritePluginFolders({}));
    SaveSeed("plugin-folders", "defaults.nvvs",
             WritePluginFolders({QStringLiteral("/usr/lib/vst"), QStringLiteral("/usr/lib/lxvst")}));
    // A folder name outside ASCII, followed by an empty one.
    SaveSeed("plugin-folders", "chinese.nvvs", WritePluginFolders({QStringLiteral("/home/用户/音色插件"), QString()}));
}

// Takes the corpus folder as its one argument, sets up the two folders the writers rely on and
// runs them in turn. A failed check in any of them aborts the run, leaving the seeds written so
// far in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    g_corpus = argv[1];
    // Comes before the writers because the list seeds are first saved in the program folder.
    nvfuzz::UseScratchProgramFolder();
    WriteSongSeeds();
    WriteManyTrackSeeds();
    WritePluginSongSeed();
    // The same small song in four layouts: versions 1200, 950 and 860, and the variant of 1100.
    WriteHandMadeScoreFile(1200, false, "hand-made-1200.jp");
    WriteHandMadeScoreFile(950, false, "hand-made-950.jp");
    WriteHandMadeScoreFile(860, false, "hand-made-860.jp");
    WriteHandMadeScoreFile(1100, true, "hand-made-variant-1100.jp");
    WriteSymbolSeeds();
    WriteClipboardBlockSeeds();
    WriteListSeeds();
    WriteSettingsSeeds();
    WriteCatalogueSeeds();
    WriteBankSeeds();
    WritePluginFolderSeeds();
    WritePatternLibrarySeeds();
    WriteOwnStyleSeeds();
    WriteStandardStyleSeeds();
    WriteFixedStyleSeeds();
    WriteWaveSeeds();
    WriteLyricSeeds();
    WritePlayListSeeds();
    return 0;
}
