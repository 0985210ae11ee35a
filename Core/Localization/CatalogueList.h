#pragma once

// The lines of a group's list of texts (Core/Localization/Categories/<Group>.def), each one entry of the catalogue:
//
//     TEXT(namespace, accessor, key, English text, comment[, arguments])
//         `LocalizedString::namespace::accessor()` reads the text, looked up once per process.
//     OWN_TEXT(namespace, accessor, key, English text, comment[, arguments])
//         The same accessor, written by hand in the group's source file (it reads `accessorEntry`).
//     PRIVATE_TEXT(namespace, accessor, key, English text, comment[, arguments])
//         An accessor that only the group's source file sees, for its formatting functions.
//     ENTRY(namespace, name, key, English text, comment[, arguments])
//         A text without an accessor of its own, read by a formatting function of the group through `nameEntry`.
//     ENTRY_AS(namespace, name, "path", key, English text, comment[, arguments])
//         The same, for an entry whose path in the catalogue is not its name ("label(games)").
//
// `namespace` is relative to LocalizedString and left empty for the top level; `arguments` is the argument
// signature of a format (see CatalogueEntry). Every line gives the entry `LocalizedString::namespace::nameEntry`
// whose path is the namespace and name joined by dots.

#include <cstddef>

#define LOCALIZED_STRING_NAMESPACE(...) LocalizedString __VA_OPT__(::__VA_ARGS__)

namespace LocalizedString::Catalogue {

// An entry's path from the text a list line gives: "Settings::Other.title" becomes "Settings.Other.title", ".ok"
// (the top level) "ok", and "Notification.new_" (an accessor named around a keyword) "Notification.new".
template <std::size_t N>
struct EntryPath {
    char text[N]{};

    consteval explicit EntryPath(const char (&written)[N])
    {
        std::size_t out = 0;
        for (std::size_t i = written[0] == '.' ? 1 : 0; i + 1 < N; ++i) {
            if (written[i] == ':' && written[i + 1] == ':') {
                text[out++] = '.';
                ++i;
            } else {
                text[out++] = written[i];
            }
        }
        if (out > 0 && text[out - 1] == '_')
            --out;
        text[out] = '\0';
    }
};

} // namespace LocalizedString::Catalogue
