// Linked into the test programs that run Qt WebEngine. When a page goes, the engine's Chromium deletes some of its own
// objects through a type of another size, which AddressSanitizer reports as a new-delete type mismatch and stops the
// program on: the fault is in the library, not in this code. Only that check is off, and only in these programs.
#ifdef __SANITIZE_ADDRESS__
#include <cstring>

#include <dlfcn.h>
#include <link.h>

extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

// The engine draws through Mesa's GL driver, which leaves allocations behind and is unloaded at exit, before the leak
// check runs: the check then names no library for them, and no suppression can match. Mesa's drivers stay loaded
// until the process ends, so that the check names them (tests/lsan.supp); every other library closes as usual.
extern "C" int dlclose(void *handle) noexcept
{
    static const auto next = reinterpret_cast<int (*)(void *)>(dlsym(RTLD_NEXT, "dlclose"));
    link_map *library = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &library) == 0 && library && std::strstr(library->l_name, "_dri.so"))
        return 0;
    return next(handle);
}
#endif
