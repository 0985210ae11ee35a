// The relative's own profile against the seeded local backend: the header's save, an added, promoted and removed
// number and address, the integrated alert, the place search; after each step backend, store and screen agree.
#include "Core/Store/User/StoreUser.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/Contacts/ContactsStoryboard.h"
#include "Talvik/Contacts/EmailPhoneViewControllers.h"
#include "Talvik/Contacts/LocationSearchViewController.h"
#include "Talvik/Contacts/UserInfoViewController.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/NoAccount.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SignedInUITest.h"
#include "tests/support/UITest.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QListWidget>
#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;
using namespace DevBackend::Demo;

namespace {

// Follows each window from its root controller through the chain of presented ones and returns the
// first alert it meets, or null when there is none. The pointer is borrowed from the presentation,
// so it must not be used once the alert has been closed.
UIAlertController *shownAlert()
{
    for (const auto &shown : UIApplication::shared().windows())
        for (auto at = shown->rootViewController(); at; at = at->presentedViewController())
            if (auto *alert = dynamic_cast<UIAlertController *>(at.get()))
                return alert;
    return nullptr;
}

// The title must match exactly, capitals included. ASSERT_TRUE and FAIL leave only this helper, so
// the calling test carries on after a failure here and usually stops at its next wait.
void tapAlert(const QString &title)
{
    UIAlertController *alert = shownAlert();
    ASSERT_TRUE(alert);
    for (const auto &action : alert->actions())
        if (action->title() == title) {
            // The alert is not touched after this, since the tap can close it and end its life.
            alert->tap(action);
            settle();
            return;
        }
    FAIL() << "no action " << qPrintable(title);
}

class UserInfoEndToEnd : public SignedInUITest {
protected:
    // Adds the font scale to the name, so "own" becomes user-info-own-1.0 in one run and
    // user-info-own-2.0 in the other.
    QString shot(const QString &name) const
    {
        return QStringLiteral("user-info-%1-%2").arg(name).arg(GetParam(), 0, 'f', 1);
    }
    // Puts the profile at the root of a navigation controller in a key window. The navigation
    // controller is kept because editor() looks at its top to find the screen that was pushed.
    std::shared_ptr<UserInfoViewController> show(const UserPtr &person)
    {
        auto info = ContactsStoryboard::storyboard()->instantiate<UserInfoViewController>();
        // The input is handed over before the controller goes on screen. It takes its reference
        // from the current account, so somebody must be signed in by now.
        info->receive(UserInfoInput{Account::current()->ref(), person});
        navigation = std::make_shared<UINavigationController>(info);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        return info;
    }
    // Reads the user as the backend holds it: finds the row by id and parses the text in its json
    // column. An unknown id gives an empty object, whose fields then read as empty strings and
    // zeros, so a comparison fails without a crash.
    QJsonObject stored(qint64 id)
    {
        for (const QJsonValue &row : backend.stored(QStringLiteral("users")))
            if (row.toObject().value("id").toInteger() == id)
                return QJsonDocument::fromJson(row.toObject().value("json").toString().toUtf8()).object();
        return {};
    }
    // Lets a push that the caller has just started finish, then returns the top controller as the
    // type asked for. The result is null when another kind of screen is on top, which is how a
    // test notices that its editor did not open.
    template <class Editor>
    std::shared_ptr<Editor> editor()
    {
        QCoreApplication::processEvents();
        settle();
        return std::dynamic_pointer_cast<Editor>(navigation->topViewController());
    }
    static QStringList shown(const QList<ContactItem> &items)
    {
        QStringList out;
        // ContactItem is a variant, and the generic lambda compiles only while each of its
        // alternatives has a value member.
        for (const ContactItem &item : items)
            out << std::visit([](const auto &entry) { return entry.value; }, item);
        return out;
    }

    std::shared_ptr<UINavigationController> navigation;
};

// One long journey in which the order of steps counts, because each starts from what the one
// before it stored. The number that is added is the one promoted afterwards, and that promotion
// turns the old primary number into an additional one, which the next step removes.
TEST_P(UserInfoEndToEnd, TheOwnProfileRoundTrip)
{
    auto info = show(Store::User::current());
    ASSERT_TRUE(info->isInEditMode());
    // Both lists are compared whole, so their order counts too, and a change to the seeded profile
    // has to be carried over to these values.
    EXPECT_EQ(shown(info->primaries()), QStringList({"maren@family.example", "+15555550102"}));
    EXPECT_EQ(shown(info->additionals()), QStringList({"maren.work@family.example", "ingrid.tablet@lorvane.example",
                                                       "+4755512345", "+15035550188"}))
        << "addresses before numbers";
    // Filling the form from the profile must not count as an edit.
    EXPECT_FALSE(info->changesMade());
    TestScreenshots::save(shot("own"));
    ASSERT_TRUE(info->footerView);
    info->footerView->onTapAddContactInfo();
    settle();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->actions().size(), 3u) << "Cancel, a phone number, an e-mail address";
    TestScreenshots::save(shot("add-menu"));
    tapAlert(QStringLiteral("Cancel"));

    // Names, a full birthday, a gender and a place from the search, saved at once.
    info->headerView->firstNameTextField->textField()->end(false);
    // The cursor was moved to the end without selecting anything, so the letter is appended to the
    // name instead of replacing it.
    info->headerView->firstNameTextField->textField()->insertText(QStringLiteral("a"));
    EXPECT_TRUE(info->changesMade());
    // Midnight in UTC carries no local offset that could move the birthday to a neighbouring day.
    info->headerView->setBirthdayDate(QDateTime(QDate(1979, 4, 5), QTime(0, 0), QTimeZone::utc()));
    info->headerView->genderTextField->didSelect(UserGender::other);
    info->setLastSegueMillis(0); // opens the double-tap guard that the previous opening shut
    info->showLocationSearchController(info->user());
    auto search = editor<LocationSearchViewController>();
    ASSERT_TRUE(search);
    for (const QString &text :
         {QStringLiteral("O"), QStringLiteral("Os"), QStringLiteral("Osl"), QStringLiteral("Oslo")})
        search->textDidChange(*search->searchBar, text);
    // Both conditions are needed: first() below requires a result, and a search still running
    // could replace the list between reading it and choosing from it.
    ASSERT_TRUE(waitUntil([&] { return !search->results().isEmpty() && !search->isSearching(); }, 10s));
    TestScreenshots::save(shot("place-search"));
    // A copy, because choosing leaves the search screen while the id and the text are still
    // compared further down.
    const Location oslo = search->results().first();
    search->choose(0);
    settle();
    ASSERT_EQ(navigation->topViewController(), info);
    EXPECT_EQ(info->headerView->locationTextField->text(), oslo.display);
    TestScreenshots::save(shot("edited"));
    info->onTapSave();
    // The banner marks the point at which the save has been answered, so the backend and the store
    // are read only after it.
    ASSERT_TRUE(waitUntil([] { return TestBanners::texts(true).contains("Successfully saved information."); }, 10s));
    const QJsonObject saved = stored(relativeId);
    EXPECT_EQ(saved.value("firstname").toString(), QStringLiteral("Marena"));
    EXPECT_EQ(saved.value("birthday").toString(), QStringLiteral("1979-04-05"));
    EXPECT_EQ(saved.value("gender").toString(), QStringLiteral("other"));
    EXPECT_EQ(saved.value("location").toObject().value("id").toInteger(), oslo.id);
    EXPECT_EQ(Store::User::current()->firstName(), QStringLiteral("Marena"));
    EXPECT_EQ(Store::User::current()->location()->id, oslo.id);
    // The saved values have become the new baseline that edits are measured against.
    EXPECT_FALSE(info->changesMade());
    // Old banners are dropped so that a later wait can be met only by a new one.
    TestBanners::drop();

    // A number with "+" reaches the backend as typed; it is then promoted and the old primary removed.
    info->setLastSegueMillis(0); // opens the double-tap guard that the previous opening shut
    info->showPhoneNumberViewController(std::nullopt);
    auto phone = editor<PhoneNumberViewController>();
    ASSERT_TRUE(phone);
    TestScreenshots::save(shot("add-phone"));
    phone->countryPickerTextField->setText(QStringLiteral("NO"));
    phone->textField->textField()->insertText(QStringLiteral("+4799887766"));
    phone->onTapSave();
    ASSERT_TRUE(waitUntil([] { return TestBanners::texts(true).contains("Additional number saved."); }, 10s));
    // The banner belongs to the editor's save, while the list changes only when the profile has
    // been fetched again, so it needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return shown(info->additionals()).contains("+4799887766"); }, 10s))
        << "the profile is asked for again on return: " << qPrintable(shown(info->additionals()).join(',')) << " / "
        << qPrintable(QJsonDocument(stored(relativeId)).toJson(QJsonDocument::Compact));
    // Searches the whole record as text, so the check does not depend on which field holds the
    // number.
    EXPECT_TRUE(QJsonDocument(stored(relativeId)).toJson().contains("+4799887766"));
    TestBanners::drop();

    info->setLastSegueMillis(0); // opens the double-tap guard that the previous opening shut
    info->showPhoneNumberViewController(Phone{false, QStringLiteral("NO"), QStringLiteral("+4799887766"), false});
    phone = editor<PhoneNumberViewController>();
    ASSERT_TRUE(phone);
    // The field holds the spaced display form and the profile the bare digits, as in "+47 55 51 23
    // 45" for "+4755512345". The two have to count as the same number, or a freshly opened editor
    // would look edited.
    EXPECT_TRUE(phone->makePrimaryButton->isEnabled())
        << "the number shown in its display form is unchanged: " << qPrintable(phone->textField->text()) << " in "
        << qPrintable(phone->countryPickerTextField->text());
    TestScreenshots::save(shot("edit-phone"));
    phone->onTapMakePrimary();
    // The promotion asks for confirmation first, so the question has to be answered before waiting
    // for the result.
    tapAlert(QStringLiteral("OK"));
    ASSERT_TRUE(waitUntil([&] { return shown(info->primaries()).contains("+4799887766"); }, 10s));
    EXPECT_EQ(Store::User::current()->phone(), QStringLiteral("+4799887766"));
    // Finding the number somewhere in the record would already have succeeded after the plain add;
    // the phone field is what shows that it was promoted.
    EXPECT_EQ(stored(relativeId).value("phone").toString(), QStringLiteral("+4799887766"));
    TestBanners::drop();

    info->setLastSegueMillis(0); // opens the double-tap guard that the previous opening shut
    info->showPhoneNumberViewController(Phone{false, QStringLiteral("US"), QStringLiteral("+15555550102"), false});
    phone = editor<PhoneNumberViewController>();
    ASSERT_TRUE(phone && phone->removeButton);
    phone->onTapRemove();
    tapAlert(QStringLiteral("REMOVE"));
    // Looks only at the additional numbers, where the promotion has put the old primary one.
    ASSERT_TRUE(waitUntil([&] { return !shown(info->additionals()).contains("+15555550102"); }, 10s));
    // Covers the whole record, since a number missing from the additional list could still be the
    // primary one.
    EXPECT_FALSE(QJsonDocument(stored(relativeId)).toJson().contains("+15555550102"));
    TestBanners::drop();

    // An address: added, refused when taken, and the tablet's own one explains itself instead.
    info->setLastSegueMillis(0); // opens the double-tap guard that the previous opening shut
    info->showEmailAddressViewController(std::nullopt);
    auto email = editor<EmailAddressViewController>();
    ASSERT_TRUE(email);
    email->textField->textField()->insertText(QStringLiteral("jonas@family.example"));
    email->onTapSave();
    ASSERT_TRUE(waitUntil(
        [] {
            return TestBanners::texts(true).contains(
                "This email is already attached to an account. Please enter a different email address.");
        },
        10s));
    EXPECT_TRUE(email->saveButton->isEnabled()) << "a refusal gives the controls back";
    TestScreenshots::save(shot("add-email-refused"));
    TestBanners::drop();
    // The refused address is still in the field, so Cancel asks before leaving. The question has
    // to be answered before the next editor is opened.
    email->onTapCancel();
    tapAlert(QStringLiteral("OK"));

    info->setLastSegueMillis(0); // opens the double-tap guard that the previous opening shut
    info->showEmailAddressViewController(Email{false, QStringLiteral("ingrid.tablet@lorvane.example"), true});
    email = editor<EmailAddressViewController>();
    ASSERT_TRUE(email);
    email->onTapRemove();
    UIAlertController *integrated = shownAlert();
    ASSERT_TRUE(integrated);
    // Only the beginning is compared, so the rest of the explanation may be reworded without
    // touching this test.
    EXPECT_TRUE(integrated->message().startsWith(QStringLiteral("You can’t edit or remove this email address.")));
    TestScreenshots::save(shot("integrated-alert"));
    tapAlert(QStringLiteral("OK"));
    // Closing the explanation must leave the address stored.
    EXPECT_TRUE(QJsonDocument(stored(relativeId)).toJson().contains("ingrid.tablet@lorvane.example"));
}

// A profile update that arrives while the relative types a new first name keeps what they typed, and Save sends it.
TEST_P(UserInfoEndToEnd, AProfileUpdateKeepsTheNameBeingTyped)
{
    auto info = show(Store::User::current());
    ASSERT_TRUE(info->isInEditMode());
    UITextField *first = info->headerView->firstNameTextField->textField();
    // Real mouse and key events are used instead of insertText() because the click gives the field
    // the focus, and the case is about a field in use when the update arrives. Everything is
    // selected first, so the typed name replaces the old one.
    QTest::mouseClick(first, Qt::LeftButton);
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("Marit"));
    ASSERT_EQ(first->text(), QStringLiteral("Marit"));

    // The stored profile comes again from the server, as after a photo or an editor.
    const UserPtr before = Store::User::current();
    info->fetchProfile();
    // A fetch puts a new object in the store, so a changed pointer shows that the reply was taken
    // in even when the profile reads the same as before.
    ASSERT_TRUE(waitUntil([&] { return Store::User::current() != before; }, 10s));
    // Gives the screen time to react to the new profile; without this the next check could pass
    // before the field had any chance of being overwritten.
    settle();
    EXPECT_EQ(first->text(), QStringLiteral("Marit"));
    EXPECT_TRUE(info->changesMade());

    ASSERT_FALSE(info->navigationItem().rightBarButtonItems().empty());
    // The click goes to the bar button's own view instead of calling onTapSave(), so the way from
    // the button to the save is covered, starting while the name field is in use.
    QWidget *save = info->navigationItem().rightBarButtonItems().front()->view();
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return TestBanners::texts(true).contains("Successfully saved information."); }, 10s));
    EXPECT_EQ(stored(relativeId).value("firstname").toString(), QStringLiteral("Marit"));
}

// Another person's information is read-only: no Save, no editors, and only the sections that have rows.
TEST_P(UserInfoEndToEnd, AnotherPersonIsReadOnly)
{
    // This person has another id than the signed-in user. One address and one number, both
    // primary, leave nothing for the additional section, which therefore has to be empty.
    const auto decoded = JSONDecoder::apiDecoder().decode<UserPtr>(
        QJsonDocument::fromJson(R"({"id":3,"firstname":"Jonas","lastname":"Halvorsen",
            "emails":[{"primary":true,"value":"jonas@family.example"}],
            "phones":[{"primary":true,"country":"US","value":"5035550101"}]})")
            .object());
    ASSERT_TRUE(decoded);
    auto info = show(decoded.value());
    EXPECT_FALSE(info->isInEditMode());
    EXPECT_TRUE(info->navigationItem().rightBarButtonItems().empty());
    EXPECT_TRUE(info->additionals().isEmpty());
    EXPECT_FALSE(info->headerView->genderTextField->isVisible());
    TestScreenshots::save(shot("other"));
}

INSTANTIATE_TEST_SUITE_P(FontScales, UserInfoEndToEnd, ::testing::Values(1.0, 2.0));

// A number's or address's row gives a caption that wraps beside Edit all its lines, and the field stands below them.
TEST(UserInfoRow, AWrappedCaptionBesideEditIsWhole)
{
    UserInfoTableViewCell row;
    row.initialize(Email{true, QStringLiteral("anna@family.example"), std::nullopt}, true, nullptr);
    LabeledTextField *field = row.textField;
    field->setLabelText(QStringLiteral("The e-mail address of the person who answers"));
    // Taken before the row gets its narrow width, as the measure for deciding below whether the
    // caption wraps.
    const int oneLine = field->label()->sizeHint().height();
    // The row gets exactly the height it asks for at this width, so a height reported too small
    // would show up as a cut caption.
    row.resize(240, row.heightForWidth(240));
    row.show();
    // Lets the pending layout run; the geometry read below would otherwise be out of date.
    QCoreApplication::processEvents();
    const UILabel *caption = field->label();
    // Guards the premise of the test: with a caption on a single line the checks that follow would
    // prove nothing.
    ASSERT_GT(caption->heightForWidth(caption->width()), oneLine) << "the caption wraps at this width";
    EXPECT_GE(caption->height(), caption->heightForWidth(caption->width()));
    EXPECT_GE(field->textField()->geometry().top(), caption->geometry().bottom()) << "the field stands below it";
    const QSize hint = field->sizeHint();
    field->resize(field->width() / 2, field->height());
    // At half the width the caption needs more lines, yet the hint has to stay equal. A hint that
    // changed with every resize could keep the surrounding layout working without end.
    EXPECT_EQ(field->sizeHint(), hint) << "the field's hint does not follow its width";
}

} // namespace
