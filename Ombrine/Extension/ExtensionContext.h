#pragma once

#include "Ombrine/Extension/ItemProvider.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace Ombrine {

// One item the host shares; its attachments in the host's order (none: the item carries no list).
struct ExtensionItem {
    std::optional<QList<std::shared_ptr<ItemProvider>>> attachments;
};

// The host's request: what it shares, and how the program tells it that it is done.
class ExtensionContext {
public:
    explicit ExtensionContext(QList<ExtensionItem> inputItems, std::function<void()> onComplete = {})
        : items(std::move(inputItems))
        , complete(std::move(onComplete))
    {
    }

    // The command line's files and links as one item.
    static std::shared_ptr<ExtensionContext> fromArguments(const QStringList &arguments,
                                                           std::function<void()> onComplete);

    const QList<ExtensionItem> &inputItems() const { return items; }
    // The program gives nothing back to the host; every way out ends here. Later calls do nothing.
    void completeRequest();
    bool isCompleted() const { return completed; }

private:
    QList<ExtensionItem> items;
    std::function<void()> complete;
    bool completed = false;
};

// Posted when the person leaves the share (closes its window) before it has ended.
const Platform::NotificationEvent<> &extensionHostDidEnterBackground();

} // namespace Ombrine
