#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace Platform {

// The app analytics service, done locally: every event becomes one JSON line (name, parameters, timestamp) in
// "analytics-events.jsonl", and the user properties are kept in "analytics-user-properties.json" so that they survive
// a restart. Nothing is sent anywhere, so the event file is bounded: once a line would take it past the limit it
// becomes "analytics-events.1.jsonl" (replacing the one before) and a new file is begun. Every operation may be
// called from any thread.
class AnalyticsLogger {
public:
    // The logger of this program, writing into its data folder.
    static AnalyticsLogger &shared();

    static constexpr qint64 defaultEventLogLimit = 4 * 1024 * 1024;

    explicit AnalyticsLogger(const QString &folder, qint64 eventLogLimit = defaultEventLogLimit);
    ~AnalyticsLogger();
    AnalyticsLogger(const AnalyticsLogger &) = delete;
    AnalyticsLogger &operator=(const AnalyticsLogger &) = delete;

    // Creates the folder and reads the stored user properties. Only the first call does anything; events and
    // properties given before it are dropped, as the service drops them before it is configured.
    bool configure();
    bool isConfigured() const;

    // Parameter values are texts, whole numbers or Booleans.
    void logEvent(const QString &name, const QVariantMap &parameters);

    // A value of none clears the property.
    void setUserProperty(const QString &name, const std::optional<QString> &value);
    QMap<QString, QString> userProperties() const;

    QString eventLogPath() const;
    // The events before the current file, or nothing yet.
    QString previousEventLogPath() const;
    QString userPropertiesPath() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace Platform
