#pragma once

#include "Talvik/App/Account/Account.h"

#include <QtGlobal>

// A person's photo that opens that person: the signed-in user's own profile, or anyone else's contact page.
// Adopt it virtually, so that a screen reached through several delegate protocols has one such answer.
class UserImageTappable {
public:
    virtual ~UserImageTappable() = default;
    // Opens the profile when the id is the signed-in user's, else that person's contact page, for the account the
    // screen was opened for.
    virtual void onTapImage(qint64 userID);

protected:
    // The account the screen was opened for; none when it was opened for nobody's.
    virtual AccountRef tappedFor() const { return {}; }
};
