#pragma once

#include <QString>

// What the e-mail step hands to the login-link screen.
struct LoginInfo {
    QString email;
    bool linkOnly = false;
};
