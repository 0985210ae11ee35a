#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <variant>

class QSettings;

namespace Platform {

// The program's small persistent settings: one INI file per program in the XDG config folder
// ($XDG_CONFIG_HOME/<organisation>/<program>.ini). Each value keeps its type, so a read for another type finds
// nothing. Every operation may be called from any thread; writes reach the file before they return.
class UserDefaults {
public:
    using Value = std::variant<bool, qint64, QString, QDateTime>;

    // The store of this program, opened on first use (after the application's names are set).
    static UserDefaults &standard();

    // A store in the given INI file.
    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // Nothing when the key is absent or its stored text is not one this store wrote.
    std::optional<Value> value(const QString &key) const;

    // Nothing when the key is absent or holds another type.
    template <typename T>
    std::optional<T> get(const QString &key) const
    {
        const auto stored = value(key);
        if (!stored)
            return std::nullopt;
        if (const T *typed = std::get_if<T>(&*stored))
            return *typed;
        return std::nullopt;
    }

    void set(const QString &key, const Value &value);
    void remove(const QString &key);
    QStringList keys() const;

    QString filePath() const;

private:
    mutable std::mutex lock;
    std::unique_ptr<QSettings> settings;
};

} // namespace Platform
