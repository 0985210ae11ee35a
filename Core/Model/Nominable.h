#pragma once

#include <QString>

#include <optional>

// Anything with a display name.
class Nominable {
public:
    virtual ~Nominable() = default;
    virtual QString name() const = 0;
};

class FirstNameNominable {
public:
    virtual ~FirstNameNominable() = default;
    virtual std::optional<QString> firstName() const = 0;
    virtual void setFirstName(const std::optional<QString> &firstName) = 0;
};

class LastNameNominable {
public:
    virtual ~LastNameNominable() = default;
    virtual std::optional<QString> lastName() const = 0;
    virtual void setLastName(const std::optional<QString> &lastName) = 0;
};

// A holder of a first and a last name: its display name is the catalogue's name format filled with both, an absent
// part counting as empty (so "Ann " for a first name alone).
class FirstLastNominable : public FirstNameNominable, public LastNameNominable, public Nominable {
public:
    QString name() const override;
};
