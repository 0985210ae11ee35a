#pragma once

#include <QString>
#include <QUrl>

// A value that stands for one file.
class Fileable {
public:
    virtual ~Fileable() = default;
    virtual QUrl url() const = 0;

    // The last path component.
    QString name() const;
    // Whether a file or folder exists at the path.
    bool initialized() const;
    // Removes the item; a failure (a missing file included) is reported and logged, never returned.
    void deleteFile() const;
};
