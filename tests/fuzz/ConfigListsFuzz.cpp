// The XML configuration lists: each input is given to every list reader as its
// file (plug-ins, style headers, function moulds, recent files, working
// folders). What a list with a writer read is written back and must read back
// the same.
#include "fileio/XmlDataFile.h"
#include "platform/PathUtils.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>

namespace {

std::filesystem::path PathOf(const QString& text) { return std::filesystem::path(text.toStdString()); }

// The style folder stays empty: the list on file is the only source of headers.
class CNoStyles : public midi::CStyleSummaryReader {
public:
    bool ReadStyleSummary(const std::filesystem::path&, midi::StyleHeaderInfo&) const override { return false; }
};

// The form of std::equal with both ends also compares lengths, so a lost or added plug-in counts
// as a change. A field added to VstPluginInfo is checked only once it is compared here.
bool SamePlugins(const std::vector<VstPluginInfo>& a, const std::vector<VstPluginInfo>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const VstPluginInfo& x, const VstPluginInfo& y) {
        return x.pluginname == y.pluginname && x.pathname == y.pathname && x.plugintype == y.plugintype &&
               x.inUse == y.inUse;
    });
}

void CheckPluginList(nvfuzz::Input bytes) {
    nvfuzz::WriteBytes(PathOf(GetVstListPath()), bytes);
    std::vector<VstPluginInfo> instruments;
    std::vector<VstPluginInfo> effects;
    const int read = CXmlDataFile().ReadVstPluginList(instruments, effects).value;
    // The count may exceed the entries handed out but may not fall below them.
    nvfuzz::Require(read >= static_cast<int>(instruments.size() + effects.size()), "plug-ins counted short");
    // The writer replaces the fuzzed file at the path the reader uses, so the second read sees
    // only what was written. Each step uses a new CXmlDataFile, so nothing held from the first
    // read can help the second.
    nvfuzz::Require(CXmlDataFile().WriteVstPluginList(instruments, effects), "the plug-in list cannot be written");
    std::vector<VstPluginInfo> instrumentsAgain;
    std::vector<VstPluginInfo> effectsAgain;
    static_cast<void>(CXmlDataFile().ReadVstPluginList(instrumentsAgain, effectsAgain));
    nvfuzz::Require(SamePlugins(instruments, instrumentsAgain) && SamePlugins(effects, effectsAgain),
                    "the plug-in list changed on its way back");
}

// There is no write back here; the checks are that the count is exact and that the meter filter
// holds. Input without usable headers passes, as all_of is true for an empty list.
void CheckStyleHeaders(nvfuzz::Input bytes) {
    nvfuzz::WriteBytes(PathOf(GetStyleHeadersListPath()), bytes);
    std::vector<midi::StyleHeaderInfo> headers;
    const int read = CXmlDataFile().ReadStyleHeadersForMeter(4, 4, headers, CNoStyles()).value;
    nvfuzz::Require(read == static_cast<int>(headers.size()), "style headers counted wrong");
    nvfuzz::Require(std::all_of(headers.begin(), headers.end(),
                                [](const midi::StyleHeaderInfo& h) { return h.beatsper == 4 && h.beats == 4; }),
                    "a style header of another meter was given");
}

void CheckFuncMoulds(nvfuzz::Input bytes) {
    // This list is read from a path given by the caller, so a scratch file serves instead of the
    // application's own.
    const std::filesystem::path path = nvfuzz::ScratchPath("moulds.xml");
    nvfuzz::WriteBytes(path, bytes);
    std::vector<midi::FuncMouldInfo> table;
    const int read = CXmlDataFile().ReadFuncMoulds(path, table).value;
    // A read of 0 is accepted whatever the table holds, and the round trip is then left out. Any
    // other count must match the table exactly.
    nvfuzz::Require(read == 0 || read == static_cast<int>(table.size()), "function moulds counted wrong");
    if (read == 0)
        return;
    // What is compared is the table, not the bytes: the fuzzed file may be laid out in ways the
    // writer would not repeat.
    nvfuzz::Require(CXmlDataFile().WriteFuncMoulds(path, table), "the function moulds cannot be written");
    std::vector<midi::FuncMouldInfo> again;
    static_cast<void>(CXmlDataFile().ReadFuncMoulds(path, again));
    nvfuzz::Require(again == table, "the function moulds changed on their way back");
}

void CheckRecentFiles(nvfuzz::Input bytes) {
    nvfuzz::WriteBytes(PathOf(GetRecentListPath()), bytes);
    std::vector<RecentFileItem> files;
    const int read = CXmlDataFile().ReadRecentFiles(files).value;
    // As with the plug-ins, more may be counted than listed, never fewer.
    nvfuzz::Require(read >= static_cast<int>(files.size()), "recent files counted short");
    nvfuzz::Require(CXmlDataFile().WriteRecentFiles(files), "the recent-file list cannot be written");
    std::vector<RecentFileItem> again;
    static_cast<void>(CXmlDataFile().ReadRecentFiles(again));
    nvfuzz::Require(again == files, "the recent-file list changed on its way back");
}

void CheckWorkingFolders(nvfuzz::Input bytes) {
    nvfuzz::WriteBytes(PathOf(GetWorkFolderListPath()), bytes);
    std::vector<WorkingFolderEntry> folders;
    // The count is dropped on purpose; for this list just the entries are compared, and an empty
    // list must survive the round trip as well.
    static_cast<void>(CXmlDataFile().ReadWorkingFolders(folders));
    nvfuzz::Require(CXmlDataFile().WriteWorkingFolders(folders), "the working-folder list cannot be written");
    std::vector<WorkingFolderEntry> again;
    static_cast<void>(CXmlDataFile().ReadWorkingFolders(again));
    nvfuzz::Require(again == folders, "the working-folder list changed on its way back");
}

} // namespace

// The same bytes go to all five readers, so one input tests every format. Each check writes its
// own file before reading it, so the order of the calls does not matter.
NV_FUZZ_READER(config_lists) {
    const nvfuzz::Input bytes(data, size);
    CheckPluginList(bytes);
    CheckStyleHeaders(bytes);
    CheckFuncMoulds(bytes);
    CheckRecentFiles(bytes);
    CheckWorkingFolders(bytes);
    return 0;
}
