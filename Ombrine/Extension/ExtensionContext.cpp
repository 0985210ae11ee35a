/*
 * Turns the command line into a share request and reports its end to the program once.
 */
#include "Ombrine/Extension/ExtensionContext.h"

namespace Ombrine {

std::shared_ptr<ExtensionContext> ExtensionContext::fromArguments(const QStringList &arguments,
                                                                  std::function<void()> onComplete)
{
    QList<ExtensionItem> items;
    // Without arguments the request has no items at all, rather than one item with an empty list.
    if (!arguments.isEmpty()) {
        QList<std::shared_ptr<ItemProvider>> providers;
        for (const QString &argument : arguments)
            providers.append(std::make_shared<FileItemProvider>(argument));
        items.append(ExtensionItem{providers});
    }
    return std::make_shared<ExtensionContext>(items, std::move(onComplete));
}

void ExtensionContext::completeRequest()
{
    if (completed)
        return;
    // Set before the callback runs, so a callback that calls completeRequest again returns at the
    // check above.
    completed = true;
    if (complete)
        complete();
}

const Platform::NotificationEvent<> &extensionHostDidEnterBackground()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("NSExtensionHostDidEnterBackgroundNotification"));
    return name;
}

} // namespace Ombrine
