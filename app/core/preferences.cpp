/*
 * Keeps one QSettings INI store for the whole program and gives it typed access. Typed keys pass
 * through the get and set overloads to the accessors by key text, which escape the key before
 * QSettings sees it. Values are written as text and parsed again on reading, so an entry that does
 * not parse counts as missing and the key's default applies. The set calls all end in write(),
 * which flushes and reports a failure by throwing.
 */
#include "app/core/preferences.h"

#include "app/core/errors.h"
#include "app/core/paths.h"

#include <QFileInfo>

namespace pelorin {

namespace {
std::unique_ptr<Preferences>& preferencesSlot()
{
    static std::unique_ptr<Preferences> preferences;
    return preferences;
}

// INI keys treat '/' as a group separator and '\\' specially; keep them literal.
QString iniKey(const QString& key)
{
    QString out = key;
    // The percent sign goes first, because the later steps add percent signs of their own. Done
    // last, it would turn "a/b" into "a%252Fb" instead of "a%2Fb".
    out.replace(QLatin1Char('%'), QStringLiteral("%25"));
    out.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    out.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return out;
}

QString plainKey(QString key)
{
    key.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    key.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    // The percent sign goes last here, the reverse of iniKey. A key that really contains "%2F" is
    // stored as "%252F" and comes back intact; undoing "%25" first would let the next step make a
    // slash of it.
    key.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return key;
}
} // namespace

Preferences::Preferences()
{
    const QString file = AppPaths::preferencesFile();
    // The folder must exist before the first flush. If it cannot be created, this throws before
    // the slot is filled, and the next instance() call tries again.
    AppPaths::ensureFolder(QFileInfo(file).absolutePath());
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

Preferences& Preferences::instance()
{
    auto& p = preferencesSlot();
    if (!p)
        p.reset(new Preferences);
    return *p;
}

void Preferences::resetForTesting()
{
    // References obtained earlier from instance() are dangling after this.
    preferencesSlot().reset();
}

void Preferences::reload()
{
    m_settings->sync();
}

std::optional<QString> Preferences::getString(const QString& key) const
{
    const QVariant v = m_settings->value(iniKey(key));
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

std::optional<bool> Preferences::getBool(const QString& key) const
{
    const QVariant v = m_settings->value(iniKey(key));
    if (!v.isValid())
        return std::nullopt;
    const QString s = v.toString();
    // Only the two exact spellings that setBool writes are accepted; "1" or "True" gives no value,
    // so the typed get falls back to the default.
    if (s == QLatin1String("true"))
        return true;
    if (s == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<qint64> Preferences::getInt(const QString& key) const
{
    const QVariant v = m_settings->value(iniKey(key));
    bool ok = false;
    // A missing entry becomes an empty string, which fails to parse just as "12.5" or a number
    // beyond 64 bits does, so one check covers them all.
    const qint64 n = v.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> Preferences::getDouble(const QString& key) const
{
    const QVariant v = m_settings->value(iniKey(key));
    bool ok = false;
    const double n = v.toString().toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

QString Preferences::get(const PreferenceKey<QString>& key) const
{
    // The fallback stands in only for a missing entry; a stored empty string is returned as it is.
    return getString(key.name).value_or(key.fallback);
}
bool Preferences::get(const PreferenceKey<bool>& key) const
{
    return getBool(key.name).value_or(key.fallback);
}
qint64 Preferences::get(const PreferenceKey<qint64>& key) const
{
    return getInt(key.name).value_or(key.fallback);
}
std::optional<QString> Preferences::get(const PreferenceKey<std::optional<QString>>& key) const
{
    return getString(key.name);
}
std::optional<bool> Preferences::get(const PreferenceKey<std::optional<bool>>& key) const
{
    return getBool(key.name);
}

void Preferences::set(const PreferenceKey<QString>& key, const QString& value)
{
    setString(key.name, value);
}
void Preferences::set(const PreferenceKey<bool>& key, bool value)
{
    setBool(key.name, value);
}
void Preferences::set(const PreferenceKey<qint64>& key, qint64 value)
{
    setInt(key.name, value);
}
void Preferences::set(const PreferenceKey<std::optional<QString>>& key, const QString& value)
{
    setString(key.name, value);
}
void Preferences::set(const PreferenceKey<std::optional<bool>>& key, bool value)
{
    setBool(key.name, value);
}

bool Preferences::contains(const QString& key) const
{
    return m_settings->contains(iniKey(key));
}

QStringList Preferences::keys() const
{
    QStringList out;
    for (const QString& k : m_settings->allKeys())
        out << plainKey(k);
    return out;
}

void Preferences::setString(const QString& key, const QString& value)
{
    write(key, value);
}
void Preferences::setBool(const QString& key, bool value)
{
    write(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}
void Preferences::setInt(const QString& key, qint64 value)
{
    write(key, QString::number(value));
}
void Preferences::setDouble(const QString& key, double value)
{
    // Seventeen significant digits are enough for any finite double to read back as exactly the
    // same value.
    write(key, QString::number(value, 'g', 17));
}

void Preferences::remove(const QString& key)
{
    // QSettings also removes everything grouped below a key. With slashes escaped there are no
    // groups, so removing "cloud" leaves "cloud/appId" in place.
    m_settings->remove(iniKey(key));
    m_settings->sync();
}

void Preferences::write(const QString& key, const QVariant& value)
{
    m_settings->setValue(iniKey(key), value);
    // setValue changes only memory, so a failed save shows in status() only after the flush.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw StateError(QStringLiteral("Preferences could not be saved."),
                         QStringLiteral("Δεν ήταν δυνατή η αποθήκευση των προτιμήσεων."));
}

} // namespace pelorin
