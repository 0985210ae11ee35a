// The contacts tab opened from 20 and from 500 stored contacts, alternately in one process, each opening timed from
// making the tab to its first paint (the window drawn once). Prints the medians and their ratio.
//
//   build/dev/bench/bench-contacts-tab [openings=20]
#include "Core/Store/User/StoreUser.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Response/User/UserContactsWithWeatherResponse.h"
#include "bench/contacts/ContactsReply.h"
#include "bench/support/ScreenBench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

QList<UserPtr> people(int count)
{
    auto reply = JSONDecoder::apiDecoder().decode<UserContactsWithWeatherResponse>(ContactsBench::contactsReply(count));
    return reply ? reply.value().contacts : QList<UserPtr>();
}

double openOnce(const QList<UserPtr> &contacts)
{
    Store::User::setList(contacts);
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(std::make_shared<ContactsNavigationController>());
    window->makeKeyAndVisible();
    QCoreApplication::processEvents();
    const QPixmap painted = window->widget()->grab();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    window->setHidden(true);
    window.reset();
    QCoreApplication::processEvents();
    return painted.isNull() ? -1 : ms;
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenBench::Process process(argc, argv);
    const int openings = process.openings;

    const QList<UserPtr> few = people(20);
    const QList<UserPtr> many = people(500);
    // The first opening pays for fonts, styles and the table's code: not counted.
    openOnce(few);
    openOnce(many);
    std::vector<double> withFew, withMany;
    for (int i = 0; i < openings; ++i) {
        withFew.push_back(openOnce(few));
        withMany.push_back(openOnce(many));
    }
    const double a = ScreenBench::median(withFew);
    const double b = ScreenBench::median(withMany);
    std::printf("contacts tab to first paint, median of %d: 20 contacts %.2f ms, 500 contacts %.2f ms, ratio %.2f "
                "(goal at most 1.25)\n",
                openings, a, b, b / a);
    return 0;
}
