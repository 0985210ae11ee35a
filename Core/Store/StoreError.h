#pragma once

#include <QString>

// Why a store operation did not give a value. `objectDoesNotExist` is the one the callers test for; the others carry
// what went wrong for the log.
struct StoreError {
    enum class Code {
        objectDoesNotExist,
        databaseFailure,
        encodingFailure,
        decodingFailure,
    };

    Code code = Code::objectDoesNotExist;
    QString message;

    static StoreError objectDoesNotExist() { return {Code::objectDoesNotExist, {}}; }
    static StoreError database(QString message) { return {Code::databaseFailure, std::move(message)}; }
    static StoreError encoding(QString message) { return {Code::encodingFailure, std::move(message)}; }
    static StoreError decoding(QString message) { return {Code::decodingFailure, std::move(message)}; }

    friend bool operator==(const StoreError &a, const StoreError &b) { return a.code == b.code; }
};
