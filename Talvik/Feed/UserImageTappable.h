#pragma once

#include <QtGlobal>

// A person's photo that opens that person: the signed-in user's own profile, or anyone else's contact page.
// Adopt it virtually, so that a screen reached through several delegate protocols has one such answer.
class UserImageTappable {
public:
    virtual ~UserImageTappable() = default;
    // For screens (view controllers): the segue to the own profile without an object when the id is the signed-in
    // user's, else the segue to the contact page with the id; segues the storyboard lacks do nothing.
    virtual void onTapImage(qint64 userID);
};
