#include "Talvik/App/AppHooks.h"

AppHooks &AppHooks::shared()
{
    static AppHooks hooks;
    return hooks;
}
