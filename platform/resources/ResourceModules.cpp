// The module registry behind the resource calls. Modules only grow: entries are never moved or freed, so
// HRSRC handles (pointers to entries) and data pointers stay valid for the life of the process.
#include "platform/base/CString.h"
#include "platform/base/LastError.h"
#include "platform/resources/ResFile.h"
#include "platform/resources/ResourceTemplates.h"
#include "platform/resources/Resources.h"
#include "platform/sound/Sound.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The program's own module has the handle the framework uses for its instance.
constexpr ULONG_PTR kProgramModule = 0x400000;
// Handles of named modules are numbers, not addresses. Counting starts at 1, so the first is
// 0x10010000 and the second 0x10020000.
constexpr ULONG_PTR kNamedModuleBase = 0x10000000;
constexpr ULONG_PTR kNamedModuleStep = 0x10000;

// One named set of resources, which several registrations may extend; the empty name is the
// program's own. The deque keeps the address of an entry fixed while more are appended, and those
// addresses serve as HRSRC values.
struct Module {
    std::u16string name;
    HMODULE handle = nullptr;
    std::deque<ResEntry> entries;
    // Owns the bytes that copied registrations' entries point into, so it must live as long as the
    // entries.
    std::vector<std::unique_ptr<std::vector<BYTE>>> copies;
};

// All registered modules and the handles given out for them. The two search methods take no lock
// themselves: the caller must hold `mutex`, and must not lock it again, as it is not recursive.
struct Registry {
    std::mutex mutex;
    std::deque<Module> modules;
    // Address of every registered entry, so that a handle can be checked without following it.
    std::unordered_set<const ResEntry*> handles;

    Module* ByHandle(HMODULE handle) {
        // Null stands for the program's module, as it does in the Win32 calls.
        if (!handle) {
            handle = reinterpret_cast<HMODULE>(kProgramModule);
        }
        for (Module& module : modules) {
            if (module.handle == handle) {
                return &module;
            }
        }
        return nullptr;
    }
    Module* ByName(const std::u16string& name) {
        for (Module& module : modules) {
            if (module.name == name) {
                return &module;
            }
        }
        return nullptr;
    }
};

// Built on first use, so a registration made during static initialisation finds it ready.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Type then name; the error says which of the two was missing.
const ResEntry* Find(Module* module, LPCWSTR type, LPCWSTR name, const WORD* language) {
    if (!module) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    bool typeSeen = false;
    bool nameSeen = false;
    const ResEntry* anyLanguage = nullptr;
    for (const ResEntry& entry : module->entries) {
        if (!ResNameMatches(entry.type, type)) {
            continue;
        }
        typeSeen = true;
        if (!ResNameMatches(entry.name, name)) {
            continue;
        }
        nameSeen = true;
        // Without a language the first entry in registration order wins. With one, an exact match
        // returns at once, even after a fallback has been noted.
        if (!language || entry.language == *language) {
            return &entry;
        }
        // The fallback is the first neutral entry (language 0), or the first of any language when
        // 0 was asked for. Asking for 0x409 where 0x407 and 0 are stored gives the entry with 0.
        if (!anyLanguage && (*language == 0 || entry.language == 0)) {
            anyLanguage = &entry;
        }
    }
    if (anyLanguage) {
        return anyLanguage;
    }
    SetLastError(nameSeen   ? ERROR_RESOURCE_LANG_NOT_FOUND
                 : typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND
                            : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

// Takes the name before the type, while Find takes the type first; both are strings, so the
// compiler does not notice a swap. The result can be used after the lock is released because
// entries stay in place.
const ResEntry* Lookup(HMODULE module, LPCWSTR name, LPCWSTR type, const WORD* language) {
    // A null would otherwise pass for ordinal 0 when the names are compared.
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return Find(registry.ByHandle(module), type, name, language);
}

// Looks up the pointer value only, so a stale or invented handle is never dereferenced.
bool ValidHandle(HRSRC resource) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.handles.contains(reinterpret_cast<const ResEntry*>(resource));
}

bool LoadProgramString(UINT id, std::u16string& text) {
    LPWSTR pointer = nullptr;
    // With a size of 0, LoadStringW stores a pointer to the text in `pointer` instead of copying.
    // That text has no terminator, so the length must go with it.
    int length = LoadStringW(nullptr, id, reinterpret_cast<LPWSTR>(&pointer), 0);
    if (length <= 0) {
        return false;
    }
    text.assign(pointer, static_cast<size_t>(length));
    return true;
}

bool ResolveWave(LPCWSTR name, std::vector<BYTE>& wave) {
    size_t size = 0;
    const BYTE* bytes = DolivaResourceBytes(nullptr, name, u"WAVE", &size);
    if (!bytes) {
        return false;
    }
    wave.assign(bytes, bytes + size);
    return true;
}

} // namespace

// Parses before touching the registry, so malformed data leaves the modules unchanged. A name
// already registered gets the new entries appended, and earlier ones win when type, name and
// language are equal. Without `copy` the caller must keep the data alive, since the entries point
// into it.
HMODULE DolivaRegisterResources(const void* data, size_t size, const char16_t* name, bool copy) {
    std::unique_ptr<std::vector<BYTE>> owned;
    if (copy && data) {
        const BYTE* bytes = static_cast<const BYTE*>(data);
        owned = std::make_unique<std::vector<BYTE>>(bytes, bytes + size);
        // Parsing must run on the copy, or the entries would point into the caller's buffer.
        data = owned->data();
    }
    std::vector<ResEntry> entries;
    if (!ParseResFile(data, size, entries)) {
        return nullptr;
    }
    std::u16string moduleName = name ? name : u"";
    // A program with its own resources loads its strings from the start, whatever its main does.
    if (moduleName.empty()) {
        SetDefaultStringResourceLoader(LoadProgramString);
    }
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    Module* module = registry.ByName(moduleName);
    if (!module) {
        Module& added = registry.modules.emplace_back();
        added.name = moduleName;
        // The new module already has its name here and is counted too, which is why numbering
        // starts at 1.
        size_t named = std::count_if(registry.modules.begin(), registry.modules.end(),
                                     [](const Module& m) { return !m.name.empty(); });
        added.handle = reinterpret_cast<HMODULE>(
            moduleName.empty() ? kProgramModule : kNamedModuleBase + named * kNamedModuleStep);
        module = &added;
    }
    for (ResEntry& entry : entries) {
        registry.handles.insert(&module->entries.emplace_back(std::move(entry)));
    }
    // Moving the owner does not move the bytes, so the entries' data pointers stay correct.
    if (owned) {
        module->copies.push_back(std::move(owned));
    }
    return module->handle;
}

HMODULE DolivaResourceModule(const char16_t* name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    Module* module = registry.ByName(name ? name : u"");
    return module ? module->handle : nullptr;
}

// Searches the program's module first, then the named ones in order of registration. It calls Find
// directly, since Lookup would lock the mutex a second time.
HMODULE DolivaFindResourceModule(LPCWSTR name, LPCWSTR type) {
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<Module*> order;
    if (Module* program = registry.ByHandle(nullptr)) {
        order.push_back(program);
    }
    for (Module& module : registry.modules) {
        if (!module.name.empty()) {
            order.push_back(&module);
        }
    }
    // Stays as it is when no module is registered. Otherwise the first failure replaces it, and
    // after that only a missing name does: type missing, then name missing, reports the name.
    DWORD error = ERROR_RESOURCE_DATA_NOT_FOUND;
    for (Module* module : order) {
        if (Find(module, type, name, nullptr)) {
            return module->handle;
        }
        // A missing name is the more telling error when some module has the type.
        if (GetLastError() == ERROR_RESOURCE_NAME_NOT_FOUND || error == ERROR_RESOURCE_DATA_NOT_FOUND) {
            error = GetLastError();
        }
    }
    SetLastError(error);
    return nullptr;
}

void DolivaInstallResourceHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        SetDefaultStringResourceLoader(LoadProgramString);
        SoundSetResourceResolver(ResolveWave);
    });
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    // No language is passed, so the first entry with this type and name is returned.
    return reinterpret_cast<HRSRC>(const_cast<ResEntry*>(Lookup(module, name, type, nullptr)));
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
    return reinterpret_cast<HRSRC>(const_cast<ResEntry*>(Lookup(module, name, type, &language)));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    // The module argument is not needed, as the handle itself identifies the entry; it must be
    // checked before the cast below is followed.
    if (!resource || !ValidHandle(resource)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const ResEntry* entry = reinterpret_cast<const ResEntry*>(resource);
    // An empty resource still needs a non-null handle; the entry's data pointer lies inside the file.
    return const_cast<BYTE*>(entry->data);
}

LPVOID LockResource(HGLOBAL data) {
    // LoadResource already returns the address of the data, so there is nothing left to lock.
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    // An empty resource also has size 0, so the result alone does not tell it from a bad handle.
    if (!resource || !ValidHandle(resource)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return reinterpret_cast<const ResEntry*>(resource)->size;
}

BOOL FreeResource(HGLOBAL) {
    // Nothing was allocated for the handle; FALSE is how the Win32 call reports success.
    return FALSE;
}

// Gathers the matches under the lock and runs the callbacks after releasing it, so a callback may
// call the resource functions without deadlock. Entries registered meanwhile are not visited.
BOOL EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW callback, LONG_PTR param) {
    if (!type || !callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<const ResEntry*> matches;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        Module* found = registry.ByHandle(module);
        if (!found) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return FALSE;
        }
        for (const ResEntry& entry : found->entries) {
            if (ResNameMatches(entry.type, type)) {
                matches.push_back(&entry);
            }
        }
        if (matches.empty()) {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            return FALSE;
        }
    }
    for (const ResEntry* entry : matches) {
        // The callback takes a writable string, so it gets a copy that keeps the stored name
        // intact. The pointer is valid only during that call.
        std::u16string text = entry->name.text;
        LPWSTR name = entry->name.isOrdinal ? MAKEINTRESOURCEW(entry->name.ordinal) : text.data();
        if (!callback(module, type, name, param)) {
            break;
        }
    }
    return TRUE;
}

// Test the pointer for failure, not the size: an empty resource has a data pointer and size 0.
const BYTE* DolivaResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type, size_t* size) {
    const ResEntry* entry = Lookup(module, name, type, nullptr);
    if (size) {
        *size = entry ? entry->size : 0;
    }
    return entry ? entry->data : nullptr;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int max) {
    if (!buffer || max < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t size = 0;
    // Strings are stored in blocks of 16, numbered from 1. Id 100 is in block 100 / 16 + 1 = 7, at
    // index 4.
    const BYTE* block = DolivaResourceBytes(instance, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING, &size);
    std::u16string_view text;
    // A block holds all 16 slots even if few are used, so an empty text counts as a missing
    // string.
    bool found = block && FindStringInBlock(block, size, id & 15, text) && !text.empty();
    if (!found) {
        // To the caller a missing slot, block or string table is the same thing, a missing name.
        // Other lookup errors, such as an unknown module, are kept.
        if (block || GetLastError() == ERROR_RESOURCE_TYPE_NOT_FOUND) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        }
        // With max 0 the buffer is really a pointer variable, so no terminator may be written into
        // it.
        if (max > 0) {
            buffer[0] = 0;
        }
        return 0;
    }
    // Hands out the address of the text inside the resource. It is not terminated, and the
    // returned length is its only bound.
    if (max == 0) {
        *reinterpret_cast<const char16_t**>(buffer) = text.data();
        return static_cast<int>(text.size());
    }
    // Leaves room for the terminator: a text of 20 units with max 10 copies 9 and returns 9.
    size_t count = std::min(text.size(), static_cast<size_t>(max - 1));
    std::memcpy(buffer, text.data(), count * sizeof(char16_t));
    buffer[count] = 0;
    return static_cast<int>(count);
}
