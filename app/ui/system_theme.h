#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

class QDBusVariant;

namespace pelorin {

class PortalSettingsProxy;

// Whether the desktop asks applications for a dark look. Qt 6.4 has no colour-scheme API, so
// this reads the freedesktop portal's "color-scheme" setting over the session bus (1 = dark,
// 2 = light) and otherwise judges the lightness of the platform palette's window colour.
bool systemPrefersDark();
// Fixes the answer for tests; std::nullopt goes back to asking the desktop.
void setSystemPrefersDarkForTesting(std::optional<bool> prefersDark);

class SystemTheme : public QObject {
    Q_OBJECT
public:
    // How long one question to the portal may take before the palette decides.
    static constexpr int kPortalTimeoutMs = 300;

    static SystemTheme& instance();
    // Drops the cached portal answer, its bus connection and any test answer.
    static void resetForTesting();

    bool prefersDark();
    void setPrefersDarkForTesting(std::optional<bool> prefersDark);

signals:
    // The desktop's answer (or the test answer) may have changed.
    void changed();

private:
    explicit SystemTheme(QObject* parent);
    ~SystemTheme() override;

    std::optional<uint> portalScheme();
    void readPortal();
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

    std::optional<bool> m_testAnswer;
    bool m_portalRead = false;
    std::optional<uint> m_scheme;
    QString m_connectionName;
    QPointer<PortalSettingsProxy> m_proxy;
};

} // namespace pelorin
