/*
 * Walks a logged-in user through inviting someone from the contacts screen and returns what the
 * backend recorded, so a test can carry on with the link. The session must exist before the call.
 * Failed checks are recorded as test failures, and a screen that never came up ends the helper
 * early with an empty string.
 */
#pragma once

#include "Core/Module/Defaults/Defaults.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Contacts/ContactsTableViewController.h"
#include "Talvik/Invite/InviteContactViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTest>

// The logged-in relative invites the person from the contacts tab, through its Invite Contact button, as a person
// does; the link of the mail the backend sent, empty when none was sent. The tab's window is gone afterwards.
inline QString inviteFromTheContactsTab(E2EBackend &backend, const QString &first, const QString &last,
                                        const QString &email)
{
    using namespace std::chrono_literals;
    Defaults::setInvitesEnabled(true);
    auto stack = std::make_shared<ContactsNavigationController>();
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    auto *tab = dynamic_cast<ContactsTableViewController *>(stack->topViewController().get());
    EXPECT_TRUE(tab && tab->inviteContactButton->isVisible());
    // EXPECT_TRUE only records a failure and goes on, and the ASSERT macros cannot be used in a
    // function that returns a value, so the null pointer is caught here.
    if (!tab)
        return {};
    tab->inviteContactButton->click();
    settle();
    auto invite = std::dynamic_pointer_cast<InviteContactViewController>(stack->topViewController());
    EXPECT_TRUE(invite) << "the button pushes the invite screen on the tab's stack";
    if (!invite)
        return {};
    invite->firstNameTextField->setText(first);
    invite->lastNameTextField->setText(last);
    invite->emailTextField->setText(email);
    invite->onTapScreen();
    invite->onTapSendInvite();
    EXPECT_TRUE(waitUntil([&] { return stack->topViewController().get() == tab; }, 20s)) << "back on the tab";
    invite.reset();
    window->setHidden(true);
    QString link;
    // The loop does not stop at the first match, so with two mails to the same address the later
    // row gives the link.
    for (const QJsonValue &mail : backend.stored(QStringLiteral("outbox")))
        if (mail.toObject().value("recipient").toString() == email)
            link = mail.toObject().value("link").toString();
    return link;
}
