/*
 * Looks up the UI layer's own words through one replaceable function shared by the whole process,
 * with built-in English while none is set.
 */
#include "Platform/UI/UISystemTexts.h"

namespace {

std::function<QString(UISystemTexts::Word)> &source()
{
    // Built on the first call, so a caller running during static initialisation still finds it
    // constructed.
    static std::function<QString(UISystemTexts::Word)> texts;
    return texts;
}

QString englishName(UISystemTexts::Word word)
{
    using Word = UISystemTexts::Word;
    switch (word) {
    case Word::back:
        return QStringLiteral("Back");
    case Word::done:
        return QStringLiteral("Done");
    case Word::cancel:
        return QStringLiteral("Cancel");
    case Word::edit:
        return QStringLiteral("Edit");
    case Word::save:
        return QStringLiteral("Save");
    case Word::add:
        return QStringLiteral("Add");
    case Word::close:
        return QStringLiteral("Close");
    case Word::share:
        return QStringLiteral("Share");
    case Word::search:
        return QStringLiteral("Search");
    case Word::refresh:
        return QStringLiteral("Refresh");
    case Word::delete_:
        return QStringLiteral("Delete");
    case Word::compose:
        return QStringLiteral("Compose");
    }
    return {};
}

} // namespace

QString UISystemTexts::text(Word word)
{
    // An installed source answers for every word: an empty string from it is returned as it is,
    // without the English fallback.
    return source() ? source()(word) : englishName(word);
}

void UISystemTexts::setSource(std::function<QString(Word)> texts)
{
    source() = std::move(texts);
}
