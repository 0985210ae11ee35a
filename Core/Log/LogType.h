#pragma once

#include <QString>

// One level of the console log. A lower priority is more severe.
struct LogType {
    QString name;
    int priority = 0;

    // The six levels; each is made once, on first use.
    static const LogType &error();
    static const LogType &warning();
    static const LogType &normal();
    static const LogType &info();
    static const LogType &debug();
    static const LogType &verbose();
};
