/*
 * Logs a wiring mistake before the assertion can abort the program.
 */
#include "Platform/UI/UIProgrammingError.h"

#include <QDebug>

void uiProgrammingError(const QString &message)
{
    qCritical().noquote() << message;
    Q_ASSERT_X(false, "UI", qPrintable(message));
}
