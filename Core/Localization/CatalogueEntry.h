#pragma once

class QString;

namespace LocalizedString {

// One text of the catalogue as the translators see it. `arguments` is the argument signature of the text when it
// is a format: one letter per argument in order, '@' a text, 'd' a whole number, 'f' a floating-point number; the
// empty string for a plain text. `read` is the accessor that screens call, when the entry has one of its own.
struct CatalogueEntry {
    const char *path;
    const char *key;
    const char *english;
    const char *comment;
    const char *arguments;
    QString (*read)();
};

} // namespace LocalizedString
