#pragma once

#include <QObject>
#include <QString>

namespace pelorin {

// Who is signed in. The sign-in service drives it; tests set it directly.
class CurrentUser : public QObject {
    Q_OBJECT
public:
    static CurrentUser& instance();

    bool isSignedIn() const { return !m_uid.isEmpty(); }
    QString uid() const { return m_uid; }
    QString email() const { return m_email; }

    void setSignedIn(const QString& uid, const QString& email);
    void setSignedOut();

signals:
    void changed();

private:
    CurrentUser() = default;
    QString m_uid;
    QString m_email;
};

} // namespace pelorin
