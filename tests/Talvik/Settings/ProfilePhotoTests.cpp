#include "Core/Model/User.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Contacts/UserInfoViewController.h"
#include "Talvik/Settings/Profile/EditProfilePhotoViewController.h"
#include "Talvik/Settings/Profile/ProfileNavigationController.h"
#include "Talvik/Settings/Profile/ProfileTableViewController.h"
#include "Talvik/Share/GalleryPicker/GalleryPickerViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Image/ProfilePhotoFile.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "tests/Talvik/Settings/SettingsFixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// A camera photo stored on its side: red and green above, blue and yellow below as stored, 2400 x 1600, with
// orientation 6 (a quarter turn clockwise to show it). Upright it is 1600 x 2400 with blue at the top left.
QByteArray rotatedPhoto()
{
    QImage stored(2400, 1600, QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(stored.scanLine(y));
        for (int x = 0; x < stored.width(); ++x)
            line[x] = y < 800 ? (x < 1200 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                              : (x < 1200 ? qRgb(0, 0, 255) : qRgb(255, 255, 0));
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPG", 90);
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 25);
    exif += char(6);
    exif += QByteArray(6, '\0');
    const int length = int(exif.size()) + 2;
    return jpeg.left(2) + QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + exif + jpeg.mid(2);
}

bool near(QColor seen, QColor expected)
{
    return std::abs(seen.red() - expected.red()) < 40 && std::abs(seen.green() - expected.green()) < 40
           && std::abs(seen.blue() - expected.blue()) < 40;
}

} // namespace

class OwnProfile : public SettingsEndToEnd {
protected:
    void TearDown() override
    {
        navigation.reset();
        SettingsEndToEnd::TearDown();
    }
    void showProfile()
    {
        auto profile = ProfileStoryboard::storyboard()->instantiate<ProfileTableViewController>();
        profile->receive(Account::current()->ref());
        profile->setUser(Store::User::current());
        navigation = std::make_shared<UINavigationController>(profile);
        host->setRootViewController(navigation);
        settle();
    }
    template <class T>
    T *onTop() const
    {
        return dynamic_cast<T *>(navigation->topViewController().get());
    }
    QString photoKey() const
    {
        return backend->post(QStringLiteral("/user/profile_with_weather"), {}, backend->session())
            .json.value(QStringLiteral("user"))
            .toObject()
            .value(QStringLiteral("media_key"))
            .toString();
    }

    std::shared_ptr<UINavigationController> navigation;
};

// The own page, Edit Profile, the photo editor: a large photo stored on its side is prepared upright as a file of
// its own and previewed; Save uploads it and makes it the profile photo, and the prepared file goes once uploaded.
// A photo chosen and left without saving goes with the screen; Save with nothing chosen only goes back.
TEST_P(OwnProfile, ANewPhotoFromALargeRotatedJpeg)
{
    ASSERT_TRUE(Store::User::current());
    backend->postAs(DevBackend::Demo::relativeId, QStringLiteral("Sunday lunch"));
    showProfile();
    auto *profile = onTop<ProfileTableViewController>();
    ASSERT_TRUE(profile);
    ASSERT_TRUE(profile->editProfileButton());
    EXPECT_EQ(profile->editProfileButton()->title(), QStringLiteral("Edit Profile"));
    ASSERT_TRUE(profile->header());
    ASSERT_TRUE(waitUntil([&] { return !profile->isRefreshing() && !profile->posts().isEmpty(); }, 20s));
    settle();
    TestScreenshots::save(shot("own-profile"));

    profile->onTapEditProfile();
    settle();
    auto *info = onTop<UserInfoViewController>();
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->isInEditMode());
    info->onTapEditProfilePhoto();
    settle();
    auto *editor = onTop<EditProfilePhotoViewController>();
    ASSERT_TRUE(editor);

    // Save with nothing chosen goes back and sends nothing.
    const QString before = photoKey();
    editor->onTapSave();
    settle();
    EXPECT_EQ(onTop<UserInfoViewController>(), info);
    info->setLastSegueMillis(0); // opens the double-tap guard that the previous opening shut
    info->onTapEditProfilePhoto();
    settle();
    editor = onTop<EditProfilePhotoViewController>();
    ASSERT_TRUE(editor);

    QTemporaryDir pictures;
    const QString picked = pictures.filePath(QStringLiteral("camera.jpg"));
    QFile file(picked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rotatedPhoto());
    file.close();
    GalleryPickerViewController gallery;
    editor->getSelectedLibrary(gallery, {Platform::MediaAsset::file(picked)});
    ASSERT_TRUE(waitUntil([&] { return editor->localMedia != nullptr; }, 30s));
    const QString prepared = editor->localMedia->path();
    EXPECT_NE(prepared, picked) << "a file of its own";
    const QImage upright(prepared);
    ASSERT_EQ(upright.size(), QSize(1600, 2400));
    EXPECT_TRUE(near(upright.pixelColor(200, 200), QColor(0, 0, 255))) << "blue at the top left";
    EXPECT_TRUE(near(upright.pixelColor(1400, 200), QColor(255, 0, 0)));
    EXPECT_TRUE(near(upright.pixelColor(200, 2200), QColor(255, 255, 0)));
    // The preview shows the new photo, upright.
    ASSERT_TRUE(waitUntil([&] {
        const QSizeF shown = editor->profilePhotoImageView->image().size();
        return shown.height() > shown.width() * 1.4;
    }));
    TestBanners::drop();
    settle();
    TestScreenshots::save(shot("photo-editor-preview"));

    editor->onTapSave();
    EXPECT_FALSE(editor->saveChangesButton->isEnabled()) << "one upload at a time";
    ASSERT_TRUE(waitUntil([&] { return editor->localMedia == nullptr; }, 30s));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(prepared); })) << "the prepared file goes once uploaded";
    EXPECT_TRUE(editor->saveChangesButton->isEnabled());
    EXPECT_TRUE(TestBanners::texts().contains(QStringLiteral("Photo successfully saved.")));
    const QString after = photoKey();
    EXPECT_NE(after, before);
    EXPECT_EQ(Store::User::current()->mediaKey(), after);

    // Chosen, then left without saving: the prepared file goes with the screen.
    editor->getSelectedLibrary(gallery, {Platform::MediaAsset::file(picked)});
    ASSERT_TRUE(waitUntil([&] { return editor->localMedia != nullptr; }, 30s));
    const QString unsaved = editor->localMedia->path();
    navigation->popViewController(false);
    settle();
    EXPECT_FALSE(QFile::exists(unsaved));
    EXPECT_EQ(photoKey(), after);
}

namespace {

// The profile shown in a window of its own now, if any.
ProfileNavigationController *presentedProfile()
{
    for (const auto &shown : UIApplication::shared().windows()) {
        if (shown->isHidden())
            continue;
        for (auto at = shown->rootViewController(); at; at = at->presentedViewController())
            if (auto *navigation = dynamic_cast<ProfileNavigationController *>(at.get());
                navigation && !navigation->isBeingDismissed())
                return navigation;
    }
    return nullptr;
}

} // namespace

// The profile link shows the own page in a window of its own, which loads the relative itself, with no stored
// relative asking for the profile twice, and has Done on the left and Edit Profile on the right; Done closes it, and
// so does a logout.
TEST_P(OwnProfile, TheProfileLinkOpensItsOwnWindowThatDoneAndALogoutClose)
{
    const UserPtr relative = Store::User::current();
    ASSERT_TRUE(relative);
    const auto profileRequests = [this] {
        int count = 0;
        for (const QJsonValue &request : backend->requests())
            if (request[QStringLiteral("path")].toString() == QLatin1String("/user/profile_with_weather"))
                ++count;
        return count;
    };
    const int before = profileRequests();
    Store::User::setCurrent(nullptr);
    AppFeatures::shared().profile->presentProfile(Account::current()->ref());
    settle();
    ProfileNavigationController *flow = presentedProfile();
    ASSERT_TRUE(flow);
    auto profile = std::dynamic_pointer_cast<ProfileTableViewController>(flow->topViewController());
    ASSERT_TRUE(profile);
    ASSERT_TRUE(waitUntil([&] { return profile->user() && profile->user()->id() == relative->id(); }, 20s));
    const auto done = profile->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title(), QStringLiteral("Done"));
    ASSERT_TRUE(waitUntil([&] { return !profile->isRefreshing() && profileRequests() - before >= 2; }, 20s));
    settle();
    EXPECT_EQ(profileRequests() - before, 2);
    TestScreenshots::save(shot("own-profile-window"));
    done->trigger();
    settle();
    EXPECT_FALSE(presentedProfile());

    // Opened again, then the session ends elsewhere.
    AppFeatures::shared().profile->presentProfile(Account::current()->ref());
    settle();
    ASSERT_TRUE(presentedProfile());
    NotificationCenterExt::post(NotificationNameExt::logout());
    settle();
    EXPECT_FALSE(presentedProfile());
}

INSTANTIATE_TEST_SUITE_P(FontScales, OwnProfile, ::testing::Values(1.0, 2.0));
