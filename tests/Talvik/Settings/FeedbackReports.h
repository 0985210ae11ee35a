#pragma once

#include "tests/e2e-support/E2EBackend.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

// The feedback reports the backend has received, oldest first, each as the fields it was sent with.
inline QList<QJsonObject> feedbackReports(E2EBackend &backend)
{
    QList<QJsonObject> out;
    for (const QJsonValue &row : backend.stored(QStringLiteral("reports")))
        if (row[QStringLiteral("kind")].toString() == QLatin1String("feedback"))
            out << QJsonDocument::fromJson(row[QStringLiteral("fields")].toString().toUtf8()).object();
    return out;
}
