#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// Sends the program's standard output and error into a file for as long as it lives, or until its text is read: the
// file named, or a temporary one.
class CapturedOutput {
public:
    CapturedOutput()
    {
        temporary.open();
        start(temporary.fileName());
    }
    explicit CapturedOutput(const QString &path) { start(path); }
    ~CapturedOutput() { restore(); }
    CapturedOutput(const CapturedOutput &) = delete;
    CapturedOutput &operator=(const CapturedOutput &) = delete;

    // What was written; the output goes back where it went before.
    QByteArray text()
    {
        restore();
        QFile read(path);
        read.open(QIODevice::ReadOnly);
        return read.readAll();
    }

private:
    void start(const QString &into)
    {
        path = into;
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut = ::dup(1);
        savedErr = ::dup(2);
        file = std::fopen(QFile::encodeName(path).constData(), "w");
        ::dup2(::fileno(file), 1);
        ::dup2(::fileno(file), 2);
    }
    void restore()
    {
        if (savedOut < 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(savedOut, 1);
        ::dup2(savedErr, 2);
        ::close(savedOut);
        ::close(savedErr);
        savedOut = savedErr = -1;
        std::fclose(file);
        file = nullptr;
    }

    QTemporaryFile temporary;
    QString path;
    int savedOut = -1;
    int savedErr = -1;
    FILE *file = nullptr;
};
