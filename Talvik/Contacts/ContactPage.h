#pragma once

#include "Talvik/App/AppFeatures.h"

#include <memory>

// A person's page and their information, as the shell and other features open them.
class ContactPage : public ContactPageFeature {
public:
    static std::shared_ptr<ContactPage> make() { return std::make_shared<ContactPage>(); }
    // In a stack of its own over everything, closed with Done; looked up among the contacts by the id.
    void openContactPage(const AccountRef &account, qint64 userID) override;
    // Pushed onto the stack the person sees; with no stack to push onto, in a stack of its own.
    void showContactPage(const AccountRef &account, qint64 userID) override;
    void openUserInfo(const AccountRef &account, const User &user) override;
    void openHelpfulResources() override;
};

// The signed-in relative's own profile: loaded and stored as the current user, and their own page.
class ProfilePage : public ProfileFeature {
public:
    static std::shared_ptr<ProfilePage> make() { return std::make_shared<ProfilePage>(); }
    void loadProfile(Account &account) override;
    void openProfile(const AccountRef &account) override;
    void presentProfile(const AccountRef &account) override;
};
