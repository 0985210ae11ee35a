// Linked into the test programs that run Qt WebEngine. When a page goes, the engine's Chromium deletes some of its own
// objects through a type of another size, which AddressSanitizer reports as a new-delete type mismatch and stops the
// program on: the fault is in the library, not in this code. Only that check is off, and only in these programs.
#ifdef __SANITIZE_ADDRESS__
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif
