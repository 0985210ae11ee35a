#pragma once

#include "Core/API/Error/APIResultError.h"

// A refused profile photo: a red banner (the not-an-image text for 6705, the general one otherwise), then the log.
class UserSetPictureError : public APIResultErrorNonDelegatable<UserSetPictureError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static UserSetPictureError invalidMediaID() { return UserSetPictureError(6703); }
    static UserSetPictureError mediaNotImage() { return UserSetPictureError(6705); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};
