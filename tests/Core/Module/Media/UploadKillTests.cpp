// The upload road survives being killed anywhere: a batch of photos, the uploading program killed with SIGKILL at
// twenty random moments (with slow uploads, slow submissions and cut connections to widen the windows), restarted
// each time; once it has drained, every photo is a post exactly once with its caption and no temporary file is left.
// Replay a failure with UPLOAD_KILL_SEED=<the printed seed>.
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Waiting.h"

#include "Core/Model/PendingPost.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Store/PendingPostStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QUuid>

#include <chrono>
#include <iostream>

namespace {

using namespace std::chrono_literals;

constexpr int killPoints = 20;
constexpr int photos = 4;

QString container()
{
    return FileManagerExt::containerURL().toLocalFile();
}

QStringList temporaryFiles()
{
    QStringList found;
    for (const QString &name : QDir(container()).entryList(QDir::Files))
        if (name.startsWith(QStringLiteral("SharedFile-")) || name.endsWith(QStringLiteral(".jpg")))
            found.append(name);
    // Submission bodies go to the temporary folder of the program that writes them, somewhere in its home.
    QDirIterator bodies(qEnvironmentVariable("HOME"), {QStringLiteral("TemporaryFile-*")}, QDir::Files,
                        QDirIterator::Subdirectories);
    while (bodies.hasNext())
        found.append(bodies.next());
    return found;
}

TEST(UploadKillTest, everyPhotoIsPostedExactlyOnceWhereverTheProgramIsKilled)
{
    const quint32 seed = qEnvironmentVariableIsSet("UPLOAD_KILL_SEED")
                             ? qEnvironmentVariable("UPLOAD_KILL_SEED").toUInt()
                             : QRandomGenerator::global()->generate();
    std::cout << "UPLOAD_KILL_SEED=" << seed << std::endl;
    QRandomGenerator random(seed);

    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    const QString session = backend.session();

    QStringList captions;
    const auto addPhoto = [&] {
        const int i = int(captions.size());
        QImage image(48 + 8 * (i % 8), 32, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((40 * i) % 360, 200, 200));
        const QString path = container() + QStringLiteral("/") + QUuid::createUuid().toString(QUuid::Id128) + ".jpg";
        image.save(path, "JPEG");
        captions.append(QStringLiteral("kill %1 photo %2").arg(seed).arg(i));
        PendingPost::create(QUrl::fromLocalFile(path).toString(), QStringLiteral("image"), captions.last(),
                            PendingPostStatus::waiting, QDateTime::currentDateTimeUtc(), 0, 0, std::nullopt);
    };
    for (int i = 0; i < photos; ++i)
        addPhoto();

    const QStringList arguments{QString::number(backend.port()), session,
                                QString::number(DevBackend::Demo::relativeId)};
    const auto run = [&](std::optional<int> killAfterMs) {
        QProcess runner;
        runner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        runner.setStandardOutputFile(QProcess::nullDevice());
        runner.start(QStringLiteral(UPLOAD_RUNNER), arguments);
        if (!runner.waitForStarted(10000))
            return -1;
        if (killAfterMs) {
            waitUntil([&] { return runner.state() == QProcess::NotRunning; }, std::chrono::milliseconds(*killAfterMs));
            if (runner.state() != QProcess::NotRunning) {
                runner.kill();
                runner.waitForFinished(5000);
                return -9;
            }
            return runner.exitCode();
        }
        waitUntil([&] { return runner.state() == QProcess::NotRunning; }, 60s);
        if (runner.state() != QProcess::NotRunning) {
            runner.kill();
            runner.waitForFinished(5000);
            return -9;
        }
        return runner.exitCode();
    };

    int killed = 0;
    for (int point = 0; point < killPoints; ++point) {
        // Every kill point meets work on its way: a drained road gets a new batch.
        PendingPostStore::reload();
        if (PendingPostStore::all().isEmpty())
            for (int i = 0; i < 2; ++i)
                addPhoto();
        // Widen one window of the road at random: the body on its way, the upload's reply, the submission. Delays,
        // not holds: the kill comes at a random time, and the width of the window it may fall in is what varies.
        switch (random.bounded(4)) {
        case 0:
            backend.delayNext(QStringLiteral("/media/upload"), 1, random.bounded(100, 600));
            break;
        case 1:
            backend.delayNext(QStringLiteral("/feed/submit_posts"), 1, random.bounded(100, 600));
            break;
        case 2:
            backend.cutNextUpload(random.bounded(100, 2000));
            break;
        default:
            break;
        }
        if (run(random.bounded(30, 900)) == -9) {
            PendingPostStore::reload();
            if (!PendingPostStore::all().isEmpty())
                ++killed;
        }
    }
    std::cout << killed << " of " << killPoints << " runs were killed with posts still pending" << std::endl;

    int exitCode = -1;
    for (int attempt = 0; attempt < 10 && exitCode != 0; ++attempt)
        exitCode = run(std::nullopt);
    ASSERT_EQ(exitCode, 0) << "the road drains (seed " << seed << ")";

    QMap<QString, int> posted;
    for (const QJsonValue &row : backend.stored(QStringLiteral("posts")))
        if (row[QStringLiteral("author_id")].toInteger() == DevBackend::Demo::relativeId)
            posted[row[QStringLiteral("text")].toString()] += 1;
    for (const QString &caption : captions)
        EXPECT_EQ(posted.value(caption), 1) << qPrintable(caption) << " (seed " << seed << ")";
    PendingPostStore::reload();
    EXPECT_TRUE(PendingPostStore::all().isEmpty());
    EXPECT_EQ(temporaryFiles(), QStringList()) << "seed " << seed;
}

} // namespace
