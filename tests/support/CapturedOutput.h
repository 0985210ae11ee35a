#pragma once

#include <QFile>
#include <QString>

#include <cstdio>
#include <unistd.h>

// Sends the program's standard output and error into a file for as long as it lives.
class CapturedOutput {
public:
    explicit CapturedOutput(const QString &path)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut = ::dup(1);
        savedErr = ::dup(2);
        file = std::fopen(QFile::encodeName(path).constData(), "w");
        ::dup2(::fileno(file), 1);
        ::dup2(::fileno(file), 2);
    }
    ~CapturedOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(savedOut, 1);
        ::dup2(savedErr, 2);
        ::close(savedOut);
        ::close(savedErr);
        std::fclose(file);
    }
    CapturedOutput(const CapturedOutput &) = delete;
    CapturedOutput &operator=(const CapturedOutput &) = delete;

private:
    int savedOut = -1;
    int savedErr = -1;
    FILE *file = nullptr;
};
