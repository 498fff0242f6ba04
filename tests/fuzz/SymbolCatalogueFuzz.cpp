// The symbol catalogue's ".smbl" files, which users import from anywhere: a file
// is read whole or not at all, and what is read is written and read back alike.
#include "symbols/catalogue/SymbolsLibrary.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

QString PathOf(const char* name) { return QString::fromStdString(nvfuzz::ScratchPath(name).string()); }

} // namespace

NV_FUZZ_READER(symbol_catalogue) {
    nvfuzz::WriteBytes(nvfuzz::ScratchPath("input.smbl"), {data, size});

    CSymbolsLibrary library;
    const std::vector<SymbolGroup> before = library.Groups();
    if (library.Import(PathOf("input.smbl")).value == 0) {
        nvfuzz::Require(library.Groups() == before, "a failed read changed the catalogue");
        return 0;
    }
    if (library.Groups().empty())
        return 0;
    // Texts whose bytes are no valid GBK read as replacement characters, so the
    // first write may differ from the input; from then on a write and a read
    // change nothing.
    nvfuzz::Require(library.WriteFile(PathOf("first.smbl")).value == 1, "a catalogue read could not be written");
    CSymbolsLibrary first;
    nvfuzz::Require(first.Import(PathOf("first.smbl")).value == 1, "a written catalogue could not be read");
    nvfuzz::Require(first.Groups().size() == library.Groups().size(), "a write and a read lost groups");
    nvfuzz::Require(first.WriteFile(PathOf("second.smbl")).value == 1, "a catalogue read back could not be written");
    CSymbolsLibrary second;
    nvfuzz::Require(second.Import(PathOf("second.smbl")).value == 1, "a written catalogue could not be read");
    nvfuzz::Require(second.Groups() == first.Groups(), "the catalogue changed through a write and a read");
    return 0;
}
