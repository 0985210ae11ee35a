#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"

// The family's people: the contacts tab, a person's page (pushed, or in a stack of its own with Done), a person's
// information with the editors of the relative's own addresses and numbers, and the place search.
struct ContactsStoryboard : StoryboardPresentable<ContactsStoryboard> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
