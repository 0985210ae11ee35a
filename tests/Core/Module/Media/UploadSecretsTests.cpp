// A login and an upload batch leave neither the session token, nor the password, nor an upload location's signed
// query in anything the program wrote: its output, its stored files, reports and analytics.
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Waiting.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/MediaUploadRequest.h"
#include "Core/API/TargetType/SessionAPI.h"
#include "Core/Model/User.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Module/Media/UploadTask.h"
#include "Core/Store/PendingPostStore.h"
#include "Core/Store/Store.h"
#include "Platform/Foundation/Keychain.h"
#include "tests/support/TestRequests.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// Logs in and uploads two photos with the program's output captured, then gathers the values that
// must stay private and looks for each of them in the files under HOME. The last checks make sure
// that the search had something to search.
TEST(UploadSecretsTest, noSecretOfALoginAndAnUploadBatchIsWrittenAnywhere)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    // With the keychain in memory, keeping the session there does not by itself put the token into
    // a file that the search below would find.
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    const QString home = qEnvironmentVariable("HOME");
    const QString password = QString::fromLatin1(DevBackend::Demo::relativePassword);
    QString token;
    QStringList queries;
    {
        // The log lies under HOME, so the directory walk below covers it like other files. The
        // capture lives only in this block, and so has ended before the file is read.
        CapturedOutput output(home + QStringLiteral("/output.log"));
        struct Consumer : SessionAPIConsumer { };
        bool done = false;
        testRequests().request<SessionFromPasswordResponse>(
            Consumer().sessionApiProvider(),
            SessionAPI::fromPassword(QString::fromLatin1(DevBackend::Demo::relativeEmail), password), nullptr,
            [&](Platform::Result<SessionFromPasswordResponse, Platform::RequestError> result) {
                // A failed login leaves the token empty but still sets done, so the wait ends at
                // once and the assertion after the block reports the failure.
                if (result) {
                    Keychain::setSession(result.value().session);
                    token = result.value().session;
                }
                done = true;
            });
        waitUntil([&] { return done; }, 10s);

        for (int i = 0; i < 2; ++i) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::darkYellow);
            // A fresh UUID gives each photo its own path, so the second image does not overwrite
            // the first.
            const QString path = FileManagerExt::containerURL().toLocalFile() + QStringLiteral("/")
                                 + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".jpg");
            image.save(path, "JPEG");
            MediaUploadRequest request(APIUserContext::current(),
                                       MediaUpload(QUrl::fromLocalFile(path), MediaType::image),
                                       UploadMediaMode::silent, QStringLiteral("secret-free caption %1").arg(i));
            MediaUploadTaskManager::post()->enqueueForBatch({BatchPostMediaUploadTask::make(std::move(request))});
        }
        // Both have to be empty: the list of pending posts and the upload manager. The result is
        // not looked at here, since the list is asserted after the block.
        waitUntil([] { return PendingPostStore::all().isEmpty() && MediaUploadManager::shared().count() == 0; }, 20s);
    }
    ASSERT_FALSE(token.isEmpty()) << "logged in";
    ASSERT_TRUE(PendingPostStore::all().isEmpty()) << "the batch went through";
    // The queries of the locations handed out: the local backend signs each with its token backwards.
    for (const QJsonValue &row : backend.stored(QStringLiteral("uploads"))) {
        // A stored token "abc" gives the search text "signature=cba". Rebuilding it here avoids
        // having to catch the location as it passes through the program.
        QString signature = row[QStringLiteral("token")].toString();
        std::reverse(signature.begin(), signature.end());
        queries.append(QStringLiteral("signature=") + signature);
    }
    // Two photos need at least two upload locations. With fewer, the search would run with
    // signatures missing and prove too little.
    ASSERT_GE(queries.size(), 2);

    // None of these may be empty, because every byte array contains the empty text. The token was
    // asserted above for that reason too.
    QStringList secrets{token, password};
    secrets.append(queries);
    QDirIterator files(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int searched = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened is passed over and not counted as searched.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        ++searched;
        for (const QString &secret : std::as_const(secrets))
            EXPECT_FALSE(bytes.contains(secret.toUtf8())) << qPrintable(file.fileName()) << " holds a secret";
    }
    // Without this, a walk that found no readable file would pass with nothing checked.
    EXPECT_GT(searched, 0);
    QFile output(home + QStringLiteral("/output.log"));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    // The log must hold a line that a request is known to write. An empty log would hold no secret
    // either, and would say nothing about what the program prints.
    EXPECT_TRUE(output.readAll().contains("Executing POST request at")) << "the program's output was searched";
}

// Starts a batch of two photos, logs out while the first is in flight, and then checks both sides:
// the backend has no post with the caption, and the files under HOME hold neither token nor
// caption.
TEST(UploadSecretsTest, aLogoutWhileABatchIsOnItsWayLeavesNeitherTheSessionNorACaptionBehind)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    ASSERT_TRUE(backend.storeLogin());
    ASSERT_TRUE(APIUserContext::current());
    // Copied before the logout, as the current context goes with the account and the search below
    // still needs the text.
    const QString token = APIUserContext::current()->token();
    MediaUploadManager::shared().resume();
    const QString caption = QStringLiteral("caption of the account that left");
    // The backend holds one request to this path, so the batch cannot run to its end before the
    // logout begins.
    backend.holdNext(QStringLiteral("/media/upload"), 1, E2EBackend::Hold::arrival);
    for (int i = 0; i < 2; ++i) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        const QString path = FileManagerExt::containerURL().toLocalFile() + QStringLiteral("/")
                             + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".jpg");
        image.save(path, "JPEG");
        MediaUploadRequest request(APIUserContext::current(), MediaUpload(QUrl::fromLocalFile(path), MediaType::image),
                                   UploadMediaMode::silent, caption);
        MediaUploadTaskManager::post()->enqueueForBatch({BatchPostMediaUploadTask::make(std::move(request))});
    }
    // The first photo is on its way.
    ASSERT_TRUE(waitUntil([] { return MediaUploadManager::shared().count() > 0; }, 10s));
    // Waiting for the request itself, and not just for a queued task, puts the logout in the
    // middle of an exchange with the server.
    ASSERT_TRUE(
        waitUntil([&] { return !backend.fieldsSentTo(QStringLiteral("/media/upload_initiate")).isEmpty(); }, 10s));

    bool loggedOut = false;
    User::logout([&] { loggedOut = true; });
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    // With nothing of the road on its way, nothing can be posted any more.
    EXPECT_TRUE(waitUntil([] { return !MediaUploadManager::shared().isBusy(); }, 10s));
    // Checked only once the manager is idle, since an upload still running could post after the
    // count was taken.
    EXPECT_EQ(backend.postsWith(caption), 0);

    // The files the upload road writes; the store's own database is the store's business.
    const QString database = Store::current().databasePath();
    QDirIterator files(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // The comparison is by prefix, so files named after the database with something appended
        // are passed over as well.
        if (file.fileName().startsWith(database) || !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(token.toUtf8())) << qPrintable(file.fileName()) << " holds the session";
        EXPECT_FALSE(bytes.contains(caption.toUtf8())) << qPrintable(file.fileName()) << " holds a caption";
    }
    // The keychain is shared by the whole process, so the one set up here is taken out again for
    // the tests that follow.
    Platform::Keychain::setShared(nullptr);
}

} // namespace
