// Declares the accessors of one group's list of texts. Included by the group's header, after it names the list:
//
//     #define LOCALIZED_STRING_LIST "Core/Localization/Categories/Gender.def"
//     #include "Core/Localization/CatalogueDeclarations.h"
//
// Not include-guarded: every group header expands its own list through it.

#include "Core/Localization/CatalogueList.h"

#include <QString>

#define TEXT(ns, name, key, english, comment, ...)                                                                     \
    namespace LOCALIZED_STRING_NAMESPACE(ns)                                                                           \
    {                                                                                                                  \
        QString name();                                                                                                \
    }
#define OWN_TEXT TEXT
#define PRIVATE_TEXT(...)
#define ENTRY(...)
#define ENTRY_AS(...)

#include LOCALIZED_STRING_LIST

#undef TEXT
#undef OWN_TEXT
#undef PRIVATE_TEXT
#undef ENTRY
#undef ENTRY_AS
#undef LOCALIZED_STRING_LIST
