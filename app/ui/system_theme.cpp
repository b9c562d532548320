#include "app/ui/system_theme.h"

#include <QCoreApplication>
#include <QDBusAbstractInterface>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

namespace pelorin {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr char kPortalInterface[] = "org.freedesktop.portal.Settings";
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
constexpr uint kSchemeDark = 1;
constexpr uint kSchemeLight = 2;

QPointer<SystemTheme>& systemThemeSlot()
{
    static QPointer<SystemTheme> slot;
    return slot;
}

// The session bus's address, or empty when there is none. Only the usual places are looked at:
// no bus is started on demand.
QString systemThemeBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
    return QString();
}

// ReadOne answers the value in one variant, the older Read in two.
std::optional<uint> systemThemeSchemeFrom(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok ? std::optional<uint>(scheme) : std::nullopt;
}

QDBusMessage systemThemeAsk(const QDBusConnection& bus, const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                       QString::fromLatin1(kPortalInterface), method);
    call << kAppearanceGroup << kColorSchemeKey;
    return bus.call(call, QDBus::Block, SystemTheme::kPortalTimeoutMs);
}

} // namespace

// The portal's Settings interface, declared so that its SettingChanged signal arrives as a Qt
// signal.
class PortalSettingsProxy : public QDBusAbstractInterface {
    Q_OBJECT
public:
    PortalSettingsProxy(const QDBusConnection& bus, QObject* parent)
        : QDBusAbstractInterface(kPortalService, kPortalPath, kPortalInterface, bus, parent)
    {
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

bool systemPrefersDark()
{
    return SystemTheme::instance().prefersDark();
}

void setSystemPrefersDarkForTesting(std::optional<bool> prefersDark)
{
    SystemTheme::instance().setPrefersDarkForTesting(prefersDark);
}

SystemTheme& SystemTheme::instance()
{
    auto& slot = systemThemeSlot();
    if (!slot)
        slot = new SystemTheme(QCoreApplication::instance());
    return *slot;
}

void SystemTheme::resetForTesting()
{
    delete systemThemeSlot().data();
}

SystemTheme::SystemTheme(QObject* parent) : QObject(parent)
{
}

SystemTheme::~SystemTheme()
{
    delete m_proxy.data();
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool SystemTheme::prefersDark()
{
    if (m_testAnswer)
        return *m_testAnswer;
    const std::optional<uint> scheme = portalScheme();
    if (scheme == kSchemeDark)
        return true;
    if (scheme == kSchemeLight)
        return false;
    // No portal, or it has no preference: the platform palette tells.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void SystemTheme::setPrefersDarkForTesting(std::optional<bool> prefersDark)
{
    if (m_testAnswer == prefersDark)
        return;
    m_testAnswer = prefersDark;
    emit changed();
}

std::optional<uint> SystemTheme::portalScheme()
{
    // Asked once; later changes arrive through SettingChanged, so a missing or slow portal
    // costs its time-out only once.
    if (!m_portalRead) {
        m_portalRead = true;
        readPortal();
    }
    return m_scheme;
}

void SystemTheme::readPortal()
{
    const QString address = systemThemeBusAddress();
    if (address.isEmpty())
        return;
    m_connectionName = QStringLiteral("pelorin-system-theme-%1").arg(quintptr(this), 0, 16);
    const QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
    if (!bus.isConnected())
        return;
    // The relay looks the signal's argument types up by name; QDBusVariant's name is known only
    // once registered.
    qRegisterMetaType<QDBusVariant>();
    m_proxy = new PortalSettingsProxy(bus, this);
    connect(m_proxy.data(), &PortalSettingsProxy::SettingChanged, this, &SystemTheme::portalSettingChanged);
    QDBusMessage reply = systemThemeAsk(bus, QStringLiteral("ReadOne"));
    // Portals before version 2 only know Read.
    if (reply.type() == QDBusMessage::ErrorMessage
        && reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
        reply = systemThemeAsk(bus, QStringLiteral("Read"));
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_scheme = systemThemeSchemeFrom(reply.arguments().constFirst());
}

void SystemTheme::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != kAppearanceGroup || key != kColorSchemeKey)
        return;
    m_scheme = systemThemeSchemeFrom(value.variant());
    emit changed();
}

} // namespace pelorin

#include "system_theme.moc"
