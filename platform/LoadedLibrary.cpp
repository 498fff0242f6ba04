#include "platform/LoadedLibrary.h"

#include "platform/DebugLog.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace platform {

bool CLoadedLibrary::Open(const char* soname) {
    Close();
    m_soname = soname;
    m_error.clear();
    // Once loaded, a library stays for the run: its threads and the memory its
    // globals hold may outlive the handle, and the leak checker at exit must
    // still find that memory held.
    m_handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (m_handle != nullptr)
        return true;
    const char* error = dlerror();
    m_error = error != nullptr ? error : m_soname + " cannot be loaded";
    return false;
}

void CLoadedLibrary::Close() {
    if (m_handle != nullptr)
        dlclose(m_handle);
    m_handle = nullptr;
}

bool CLoadedLibrary::LogIfMissing(const char* feature) const {
    if (m_handle == nullptr)
        WriteDebugLog(std::string(feature) + ": " + m_error);
    return m_handle != nullptr;
}

void* CLoadedLibrary::Symbol(const char* name) {
    if (m_handle == nullptr)
        return nullptr;
    void* symbol = dlsym(m_handle, name);
    if (symbol == nullptr) {
        Close();
        m_error = m_soname + " has no " + name;
    }
    return symbol;
}

COwnModule::COwnModule(const char* builtPath, const char* entryName, const char* feature) {
    std::error_code error;
    const std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() /
                                      std::filesystem::path(builtPath).filename();
    for (const std::filesystem::path& path : {own, std::filesystem::path(builtPath)}) {
        if (!error && m_library.Open(path.c_str()) && m_library.Resolve(entryName, m_entry))
            return;
        error.clear();
    }
    m_entry = nullptr;
    m_library.LogIfMissing(feature);
}

} // namespace platform
