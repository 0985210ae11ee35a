/*
 * Diverts links of the listed schemes to the object's `open` slot from its construction to its
 * destruction.
 */
#include "tests/support/OpenedLinks.h"

#include <QDesktopServices>

namespace {

constexpr const char *schemes[] = {"http", "https", "mailto", "tel", "sms", "message"};

} // namespace

OpenedLinks::OpenedLinks()
{
    for (const char *scheme : schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

OpenedLinks::~OpenedLinks()
{
    // Leaves no handler, not even one set earlier.
    for (const char *scheme : schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}
