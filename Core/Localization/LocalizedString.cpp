/*
 * Adds the texts that need more than a plain lookup to those of the list, and passes the
 * catalogue's words on to the UI layer.
 */
#include "Core/Localization/LocalizedString.h"

#include "Core/Localization/Catalogue.h"
#include "Platform/UI/UISystemTexts.h"

#define LOCALIZED_STRING_LIST "Core/Localization/LocalizedString.def"
// Registry.cpp declares and lists the group under this same name, so the two must be changed
// together.
#define LOCALIZED_STRING_GROUP topLevelEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString done(std::optional<bool> exclamation)
{
    // An absent flag counts as false: done(std::nullopt) and done() both give the plain form.
    return exclamation.value_or(false) ? doneExclamatory() : doneDeclarative();
}

QString name(const std::optional<QString> &first, const std::optional<QString> &last)
{
    return Catalogue::format(nameEntry, {first.value_or(QString()), last.value_or(QString())});
}

void installSystemTexts()
{
    // The function captures nothing and looks a word up when it is called, not when it is
    // installed.
    UISystemTexts::setSource([](UISystemTexts::Word word) {
        using Word = UISystemTexts::Word;
        switch (word) {
        case Word::back:
            return back();
        case Word::done:
            return done();
        case Word::cancel:
            return cancel();
        case Word::edit:
            return edit();
        case Word::save:
            return save();
        case Word::add:
            return add();
        case Word::close:
            return close();
        case Word::share:
            return share();
        case Word::search:
            return search();
        case Word::refresh:
            return refresh();
        case Word::delete_:
            return delete_();
        case Word::compose:
            return compose();
        }
        // Reached only by a value without a case; leaving out a default lets the compiler's switch
        // warning point at a newly added Word.
        return QString();
    });
}

} // namespace LocalizedString
