#pragma once

#include "Core/API/Error/APIResultError.h"

// A refused profile save: a red banner (the place text for 9102, the general one otherwise), then the log.
class UserSetProfileError : public APIResultErrorNonDelegatable<UserSetProfileError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static UserSetProfileError invalidLocation() { return UserSetProfileError(9102); }
    QString bannerText() const;
    void handle(const std::source_location &at = std::source_location::current()) const override;
};
