#pragma once

// A flag that may flip once, away from its starting value, and never back. Shared by reference.
class UnilateralBool {
public:
    explicit UnilateralBool(bool initialValue = false)
        : initialValue(initialValue)
        , value(initialValue)
    {
    }

    const bool initialValue;
    bool value;

    // Sets the value to the opposite of the starting one; calling it again changes nothing.
    bool activate()
    {
        value = !initialValue;
        return value;
    }

    friend bool operator==(const UnilateralBool &a, const UnilateralBool &b) { return a.value == b.value; }
    friend bool operator==(const UnilateralBool &a, bool b) { return a.value == b; }
};
