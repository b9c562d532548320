#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace pelorin {

// The key-value preferences store (an INI file from AppPaths). Every write is flushed at once.
class Preferences {
public:
    static Preferences& instance();
    // Drops the cached store so the next instance() reads the file again.
    static void resetForTesting();

    // Reads the file again, so writes made elsewhere since the last read are seen.
    void reload();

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
