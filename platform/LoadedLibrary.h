#pragma once

#include <string>

namespace platform {

// A shared library opened at run time rather than linked, for what only some
// runs use: the dynamic linker then loads and relocates it, and the libraries it
// needs, when the feature is first used instead of at every start. Its entry
// points are looked up by name; one missing counts as the library missing, so
// that callers test one flag. The handle is closed when this object goes; the
// library itself stays loaded for the rest of the run.
class CLoadedLibrary {
public:
    CLoadedLibrary() = default;
    ~CLoadedLibrary() { Close(); }
    CLoadedLibrary(const CLoadedLibrary&) = delete;
    CLoadedLibrary& operator=(const CLoadedLibrary&) = delete;

    // Opens the library of that file name (searched as the dynamic linker
    // searches); false, with the reason in Error(), when it cannot be.
    bool Open(const char* soname);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }

    // Sets the function to the library's entry point of that name; when it has
    // none, the library is closed with that reason.
    template <typename Function> bool Resolve(const char* name, Function*& function) {
        function = reinterpret_cast<Function*>(Symbol(name));
        return function != nullptr;
    }
    // Why the library is not open: the dynamic linker's reason or the missing
    // entry point; empty while it is open.
    const std::string& Error() const { return m_error; }
    // Writes why to the debug log, under the feature's name, when the library
    // is not open; whether it is.
    bool LogIfMissing(const char* feature) const;

private:
    void* Symbol(const char* name);

    void* m_handle = nullptr;
    std::string m_soname;
    std::string m_error;
};

// The one entry point of a module of the program's own, opened from the
// program's own folder, else from where the build put it (builtPath), and kept
// loaded for the rest of the run. Made as a function-local static, so
// that the module loads on first use, from any thread. Null, with the reason
// written to the debug log under the feature's name, when the module or its
// entry point is missing.
class COwnModule {
public:
    COwnModule(const char* builtPath, const char* entryName, const char* feature);
    COwnModule(const COwnModule&) = delete;
    COwnModule& operator=(const COwnModule&) = delete;

    template <typename EntryPointer> EntryPointer Entry() const { return reinterpret_cast<EntryPointer>(m_entry); }

private:
    CLoadedLibrary m_library;
    void (*m_entry)() = nullptr;
};

} // namespace platform
