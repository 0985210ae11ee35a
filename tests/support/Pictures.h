#pragma once

#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UIFont.h"
#include "tests/support/UITest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <vector>

// Needs TALVIK_MEDIA_FIXTURES, the folder of the sample videos.
// A Pictures folder made by the test, with photos of plain colours written one after the other.
class PicturesTest : public UITest {
protected:
    void TearDown() override
    {
        UIFont::setFontScale(1.0);
        UITest::TearDown();
    }

    QString addPhoto(const QString &name, const QColor &color)
    {
        QImage photo(120, 90, QImage::Format_RGB32);
        photo.fill(color);
        const QString path = pictures.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(photo.save(path));
        // Creation times must differ for the grid's order to be told.
        QThread::msleep(15);
        return QFileInfo(path).absoluteFilePath();
    }

    QString addVideo(const QString &name)
    {
        const QString path = pictures.filePath(name);
        EXPECT_TRUE(QFile::copy(QStringLiteral(TALVIK_MEDIA_FIXTURES "/red.mp4"), path));
        QThread::msleep(15);
        return QFileInfo(path).absoluteFilePath();
    }

    static QByteArray digest(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    static QStringList paths(const std::vector<Platform::MediaAsset> &assets)
    {
        QStringList out;
        for (const auto &asset : assets)
            out << asset.localIdentifier;
        return out;
    }

    QTemporaryDir pictures;
};
