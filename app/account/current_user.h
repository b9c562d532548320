#pragma once

#include <QObject>
#include <QString>

namespace pelorin {

// Who is signed in. The sign-in service drives it; tests set it directly.
class CurrentUser : public QObject {
    Q_OBJECT
public:
    static CurrentUser& instance();

    bool isSignedIn() const { return !uid().isEmpty(); }
    // Kept on the ground floor, where the shared widgets read it.
    QString uid() const;
    QString email() const { return m_email; }

    void setSignedIn(const QString& uid, const QString& email);
    void setSignedOut();

signals:
    void changed();

private:
    CurrentUser() = default;
    QString m_email;
};

} // namespace pelorin
