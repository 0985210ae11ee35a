#pragma once

#include "Core/API/Error/APIResultError.h"

// The result codes of /game/get_room. Its handling only logs; callers log the request's failure themselves.
class GameGetRoomError : public APIResultErrorNonDelegatable<GameGetRoomError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static GameGetRoomError invalidRoom() { return GameGetRoomError(60201); }
    static GameGetRoomError permissionDenied() { return GameGetRoomError(60202); }
};
