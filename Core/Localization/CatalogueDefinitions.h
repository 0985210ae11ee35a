// Defines the entries and accessors of one group's list of texts, and the group's function that lists them for the
// registry. Included once, by the group's source file, after it names the list and the function:
//
//     #define LOCALIZED_STRING_LIST "Core/Localization/Categories/Gender.def"
//     #define LOCALIZED_STRING_GROUP genderEntries
//     #include "Core/Localization/CatalogueDefinitions.h"

#include "Core/Localization/Catalogue.h"
#include "Core/Localization/CatalogueList.h"

#include <span>

// Emits two constants per entry. id##Path holds the cleaned path and id##Entry points into its
// buffer, so the path must be a constant of its own that lives as long as the entry. The "" before
// arguments joins with the signature literal: "@" stays "@", and a line that gives no signature
// ends up with "" instead of a gap in the initializer.
#define LOCALIZED_STRING_DEFINE_ENTRY(id, written, key, english, comment, arguments, read)                             \
    namespace {                                                                                                        \
    constexpr ::LocalizedString::Catalogue::EntryPath<sizeof(written)> id##Path{written};                              \
    constexpr ::LocalizedString::CatalogueEntry id##Entry{id##Path.text, key, english, comment, "" arguments, read};   \
    }

// The accessor must already be declared, which is the group header's part, because the entry takes
// its address. The entry in turn comes before the accessor's definition, which reads it. With an
// empty ns, #ns becomes "", so the name ok is written as ".ok" and EntryPath drops the leading
// dot.
#define TEXT(ns, name, key, english, comment, ...)                                                                     \
    namespace LOCALIZED_STRING_NAMESPACE(ns)                                                                           \
    {                                                                                                                  \
        LOCALIZED_STRING_DEFINE_ENTRY(name, #ns "." #name, key, english, comment, __VA_ARGS__, &name)                  \
        LOCALIZED_STRING_ENTRY(name, name##Entry)                                                                      \
    }
// Only the entry is emitted here, yet it still points to the accessor. The group's source file
// therefore has to define that function itself, or the program does not link.
#define OWN_TEXT(ns, name, key, english, comment, ...)                                                                 \
    namespace LOCALIZED_STRING_NAMESPACE(ns)                                                                           \
    {                                                                                                                  \
        LOCALIZED_STRING_DEFINE_ENTRY(name, #ns "." #name, key, english, comment, __VA_ARGS__, &name)                  \
    }
// The group header declares nothing for these lines, so the accessor is declared here first;
// without that, &name would not compile. Both unnamed namespace blocks are the same namespace
// within one source file, so the later definition belongs to this declaration.
#define PRIVATE_TEXT(ns, name, key, english, comment, ...)                                                             \
    namespace LOCALIZED_STRING_NAMESPACE(ns)                                                                           \
    {                                                                                                                  \
        namespace {                                                                                                    \
        QString name();                                                                                                \
        }                                                                                                              \
        LOCALIZED_STRING_DEFINE_ENTRY(name, #ns "." #name, key, english, comment, __VA_ARGS__, &name)                  \
        namespace {                                                                                                    \
        LOCALIZED_STRING_ENTRY(name, name##Entry)                                                                      \
        }                                                                                                              \
    }
// There is no accessor to point to, so read is null; code that walks the registry has to test it
// before calling.
#define ENTRY(ns, name, key, english, comment, ...)                                                                    \
    namespace LOCALIZED_STRING_NAMESPACE(ns)                                                                           \
    {                                                                                                                  \
        LOCALIZED_STRING_DEFINE_ENTRY(name, #ns "." #name, key, english, comment, __VA_ARGS__, nullptr)                \
    }
// Here path is already a string literal and is joined as it stands, not made from the name. With
// ns Games and path "label(games)" the entry's path is "Games.label(games)", while the constant is
// still called after name.
#define ENTRY_AS(ns, name, path, key, english, comment, ...)                                                           \
    namespace LOCALIZED_STRING_NAMESPACE(ns)                                                                           \
    {                                                                                                                  \
        LOCALIZED_STRING_DEFINE_ENTRY(name, #ns "." path, key, english, comment, __VA_ARGS__, nullptr)                 \
    }

#include LOCALIZED_STRING_LIST

#undef TEXT
#undef OWN_TEXT
#undef PRIVATE_TEXT
#undef ENTRY
#undef ENTRY_AS

// The registry's list of the group, in the order of its lines.
#define LOCALIZED_STRING_LIST_ENTRY(ns, name, ...) &::LOCALIZED_STRING_NAMESPACE(ns)::name##Entry,
// The list is included a second time below, now with each kind of line reduced to the address of
// its entry and a comma. Only ns and name are used; the remaining arguments, including the extra
// path of ENTRY_AS, are swallowed by the variadic part.
#define TEXT LOCALIZED_STRING_LIST_ENTRY
#define OWN_TEXT LOCALIZED_STRING_LIST_ENTRY
#define PRIVATE_TEXT LOCALIZED_STRING_LIST_ENTRY
#define ENTRY LOCALIZED_STRING_LIST_ENTRY
#define ENTRY_AS LOCALIZED_STRING_LIST_ENTRY

namespace LocalizedString::Catalogue {

// The macro stands for the name that the source file chose, such as genderEntries. The function
// has to be compiled in the same source file as the entries, since they sit in unnamed namespaces
// and cannot be reached from another one.
std::span<const CatalogueEntry *const> LOCALIZED_STRING_GROUP()
{
    // Static storage keeps the returned span valid after the call; a plain local array would be
    // gone by then. The array takes its size from the list, which needs at least one line because
    // standard C++ has no empty arrays.
    static constexpr const CatalogueEntry *entries[] = {
#include LOCALIZED_STRING_LIST
    };
    return entries;
}

} // namespace LocalizedString::Catalogue

#undef TEXT
#undef OWN_TEXT
#undef PRIVATE_TEXT
#undef ENTRY
#undef ENTRY_AS
#undef LOCALIZED_STRING_LIST_ENTRY
#undef LOCALIZED_STRING_DEFINE_ENTRY
#undef LOCALIZED_STRING_LIST
#undef LOCALIZED_STRING_GROUP
