#pragma once

#include <QString>

#include <functional>

// The words the UI layer shows by itself: the back button, the system bar items and the search bar. They are the
// program's texts, so the program hands them in from its catalogue first thing in main
// (`LocalizedString::installSystemTexts()`); without that, as in the UI layer's own tests, each reads as its
// English name.
class UISystemTexts {
public:
    enum class Word { back, done, cancel, edit, save, add, close, share, search, refresh, delete_, compose };

    static QString text(Word word);
    // Main thread, before the first screen; an empty source restores the English names.
    static void setSource(std::function<QString(Word)> source);
};
