#pragma once

#include "app/core/preference_key.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace pelorin {

// The key-value preferences store (an INI file from AppPaths). Every write is flushed at once.
// The program reads and writes through the keys of PreferenceKeys (preference_keys.h), which
// apply each key's default; the accessors by key text are for tests that look at the file.
class Preferences {
public:
    static Preferences& instance();
    // Drops the cached store so the next instance() reads the file again.
    static void resetForTesting();

    // Reads the file again, so writes made elsewhere since the last read are seen.
    void reload();

    // The stored value, or the key's default when none or an unreadable one is stored.
    QString get(const PreferenceKey<QString>& key) const;
    bool get(const PreferenceKey<bool>& key) const;
    qint64 get(const PreferenceKey<qint64>& key) const;
    std::optional<QString> get(const PreferenceKey<std::optional<QString>>& key) const;
    std::optional<bool> get(const PreferenceKey<std::optional<bool>>& key) const;

    void set(const PreferenceKey<QString>& key, const QString& value);
    void set(const PreferenceKey<bool>& key, bool value);
    void set(const PreferenceKey<qint64>& key, qint64 value);
    void set(const PreferenceKey<std::optional<QString>>& key, const QString& value);
    void set(const PreferenceKey<std::optional<bool>>& key, bool value);

    template <typename T> void remove(const PreferenceKey<T>& key) { remove(key.name); }

    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    void setString(const QString& key, const QString& value);
    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void remove(const QString& key);

private:
    Preferences();
    void write(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace pelorin
