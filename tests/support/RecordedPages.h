#pragma once

#include "Talvik/App/AppFeatures.h"
#include "Talvik/Contacts/ContactPage.h"

#include <QStringList>

// The contact pages and the profile the notification screens open, recorded as "ContactDetail <id>" (pushed),
// "ContactDetail <id> on its own stack" and "Profile" instead of opened; `restore` puts the app's own answers back.
class RecordedPages : public ContactPageFeature, public ProfileFeature {
public:
    QStringList opened;

    void openContactPage(const AccountRef &, qint64 userID) override
    {
        opened << QStringLiteral("ContactDetail %1 on its own stack").arg(userID);
    }
    void showContactPage(const AccountRef &, qint64 userID) override
    {
        opened << QStringLiteral("ContactDetail %1").arg(userID);
    }
    void openUserInfo(const AccountRef &, const User &) override { }
    void openHelpfulResources() override { }
    void loadProfile(Account &) override { }
    void openProfile(const AccountRef &) override { opened << QStringLiteral("Profile"); }
    void presentProfile(const AccountRef &) override { opened << QStringLiteral("present Profile"); }

    static std::shared_ptr<RecordedPages> install()
    {
        auto pages = std::make_shared<RecordedPages>();
        AppFeatures::shared().contactPage = pages;
        AppFeatures::shared().profile = pages;
        return pages;
    }
    static void restore()
    {
        AppFeatures::shared().contactPage = ContactPage::make();
        AppFeatures::shared().profile = ProfilePage::make();
    }
};
