// The invitation's road across two installations: relative A, logged in here, invites an address from the contacts
// tab; a second, logged-out app (its own container, settings, runtime folder and in-memory keychain) is started
// with the mailed link and signs up with a picture; A's device hears of it and A's family lists the new relative.
#include "Core/Module/Keychain/Keychain.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/Invite/InviteContactViewController.h"
#include "tests/Talvik/Invite/InviteFromTheTab.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Each ASSERT guards what the next step builds on (backend, token, link, finished process), so a
// failure stops the test there. The closing EXPECTs are independent findings and are reported
// together.
TEST(InviteAcrossInstallations, TheInvitedPersonSignsUpOnAnotherInstallationAndJoinsTheFamily)
{
    UIViewAnimation::setAnimationsEnabled(false);
    // Must come before storeLogin: the session read back below goes through the shared keychain,
    // and in memory it stays out of the desktop's own keyring.
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    ASSERT_TRUE(backend.storeLogin());
    // Dereferencing relies on the storeLogin assertion above. The token is kept because every
    // request made as A has to pass it explicitly.
    const QString inviter = *Keychain::session();
    // A's device listens for pushes.
    ASSERT_EQ(backend.post("/device/register", {{"client", "talvik"}, {"identifier", "A-1"}}, inviter).result(), 1000);
    // The push address given here is the string the listener below is opened with; the two must
    // match for the listener to stand for A's device.
    ASSERT_EQ(
        backend.post("/device/update", {{"client", "talvik"}, {"identifier", "A-1"}, {"push_apn", "a0a0"}}, inviter)
            .result(),
        1000);
    // Connected before the invitation is made, so that nothing announced from then on is missed.
    E2EPushListener device(backend.port(), QStringLiteral("a0a0"));
    ASSERT_TRUE(device.isConnected());

    const QString link = inviteFromTheContactsTab(backend, QStringLiteral("Sofie"), QStringLiteral("Lund"),
                                                  QStringLiteral("sofie@family.example"));
    ASSERT_FALSE(link.isEmpty());

    // Declared before the process on purpose: locals are destroyed in reverse order, so the second
    // app has ended before its folders are deleted.
    QTemporaryDir home;
    const QString picture = QDir(home.path()).filePath(QStringLiteral("sofie.png"));
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 90));
    ASSERT_TRUE(image.save(picture));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each variable gets a folder named after itself in lower case, for example xdg_data_home
    // under the temporary home. A variable left out would let the second app share that folder
    // with this one.
    for (const char *folder :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "LORVANE_CONTAINER_DIR"}) {
        const QString path = QDir(home.path()).filePath(QString::fromLatin1(folder).toLower());
        QDir().mkpath(path);
        // The runtime folder has to be accessible to its owner alone, and mkpath creates folders
        // with whatever the umask allows.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(folder), path);
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess second;
    second.setProcessEnvironment(environment);
    // Errors go straight to this test's own error stream, while standard output stays apart
    // because the result is parsed from it.
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The port is what joins the two installations: both talk to the same backend.
    second.start(QStringLiteral(SIGN_UP_RUNNER),
                 {QString::number(backend.port()), QStringLiteral("sofie@family.example"), picture, link});
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 90s));
    const QString out = QString::fromUtf8(second.readAllStandardOutput());
    // For the output "signed-up 42 abc" and a line end, section gives what follows the marker and
    // split yields "42" and "abc". Without the marker the section is empty and split returns one
    // empty word, which the size check below catches.
    const QStringList words = out.section(QStringLiteral("signed-up "), 1).trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(second.exitCode(), 0) << qPrintable(out);
    ASSERT_EQ(words.size(), 2) << qPrintable(out);
    const qint64 newRelative = words.at(0).toLongLong();

    // The new relative is logged in as themselves, with the picture as their photo.
    const QJsonObject me =
        backend.post(QStringLiteral("/user/profile_with_weather"), {}, words.at(1)).json.value("user").toObject();
    EXPECT_EQ(me.value("id").toInteger(), newRelative);
    EXPECT_NE(me.value("media_key").toString(), QStringLiteral("!NONE"));
    // A hears of it and lists them.
    ASSERT_TRUE(device.waitForEvents(2));
    QStringList subjects;
    for (const E2EPushListener::Event &event : device.events())
        subjects << event.payload.value("subject").toString();
    EXPECT_TRUE(subjects.contains(QStringLiteral("invite_register_completed"))) << qPrintable(subjects.join(','));
    const QJsonArray contacts =
        backend.post(QStringLiteral("/user/contacts_with_weather"), {}, inviter).json.value("contacts").toArray();
    bool listed = false;
    for (const QJsonValue &contact : contacts)
        listed = listed || contact.toObject().value("id").toInteger() == newRelative;
    EXPECT_TRUE(listed);
}
