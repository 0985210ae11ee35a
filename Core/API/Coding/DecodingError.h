#pragma once

#include <QString>
#include <QStringList>

// Why a value could not be decoded, and where. The path names the key chain from the top of the document, as the
// model's coding keys spell it ("posts[3].authorId").
struct DecodingError {
    enum class Kind {
        typeMismatch,  // the JSON value has another kind than the field
        valueNotFound, // the value is null where a value is required
        keyNotFound,   // a required key is missing
        dataCorrupted, // not JSON, or a value outside what the type accepts
        invalidDate,   // a date text in none of the API forms (JSONDecodingError.invalidDate)
    };

    Kind kind = Kind::dataCorrupted;
    QString debugDescription;
    // Outermost component first; an array index is written as "[n]".
    QStringList codingPath;

    static DecodingError make(Kind kind, QString description)
    {
        DecodingError error;
        error.kind = kind;
        error.debugDescription = std::move(description);
        return error;
    }

    QString path() const;
    static QString kindName(Kind kind);
    // "keyNotFound at posts[3].authorId: ..."; never holds a value of the document, only its shape.
    QString description() const;

    friend bool operator==(const DecodingError &a, const DecodingError &b)
    {
        return a.kind == b.kind && a.codingPath == b.codingPath;
    }
};

// The failure of encoding a value: only what JSON can represent can be written.
struct EncodingError {
    QString debugDescription;
    QStringList codingPath;
    QString description() const;
};
