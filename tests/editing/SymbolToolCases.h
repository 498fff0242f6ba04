#pragma once

// What the tests of the symbol tools share: a picture chooser with a fixed
// answer and the rows of their tables of tools.
#include "symbols/catalogue/SymbolsLibrary.h"

#include <cstdint>
#include <optional>
#include <typeindex>
#include <typeinfo>

namespace nvtest {

// A picture chooser that answers with its path, or cancels without one.
class CFixedPicture final : public CPictureFileSource {
public:
    explicit CFixedPicture(std::optional<QString> path) : m_path(std::move(path)) {}
    std::optional<QString> ChoosePictureFile() override { return m_path; }

private:
    std::optional<QString> m_path;
};

// A tool, the rows it is made for and the current code, and the class of the
// symbol it makes (none for no symbol) and whether it arms the bar-line tool.
struct ToolCase {
    const char* what;
    int tool;
    std::int32_t rowKind;
    std::int32_t code;
    std::optional<std::type_index> made;
    bool barLineTool;
};

// The class of a symbol; void for none.
inline std::type_index ClassOf(const CSymbolBase* symbol) {
    return symbol != nullptr ? std::type_index(typeid(*symbol)) : std::type_index(typeid(void));
}
inline std::type_index ClassOf(const ToolCase& c) { return c.made.value_or(std::type_index(typeid(void))); }

} // namespace nvtest
