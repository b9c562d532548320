#pragma once

#include "platform/engine/engine_api.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <exception>
#include <functional>

class QWidget;

namespace pelorin::plugins {

// A plugin's failure answer, thrown inside a handler and turned into the reply by answer().
class PluginFailure : public std::exception {
public:
    PluginFailure(QString code, QString message);
    const engine::ChannelFailure& failure() const { return m_failure; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    engine::ChannelFailure m_failure;
    QByteArray m_what;
};

[[noreturn]] void failArguments(const QString& message);

// Typed reads of a call's argument map. Absent and null keys give the fallback; a key of the
// wrong kind fails with "bad-arguments".
class Arguments {
public:
    explicit Arguments(const QVariant& arguments);

    bool has(const QString& key) const;
    QString text(const QString& key) const;
    QString requiredText(const QString& key) const;
    QStringList textList(const QString& key) const;
    int integer(const QString& key, int fallback) const;
    bool flag(const QString& key, bool fallback) const;
    QByteArray bytes(const QString& key) const;

private:
    QVariant value(const QString& key) const;
    QVariantMap m_map;
};

// Replies with what work returns, or with the failure it throws (any other exception
// answers "error").
void answer(const engine::ChannelReply& reply, const std::function<QVariant()>& work);

// Failure "unimplemented" naming the plugin and the method.
engine::ChannelFailure unimplemented(const QString& plugin, const QString& method);

// Greek for the plugins' own windows: the caller's "language" when given, else the system's.
bool prefersGreek(const Arguments& arguments);
inline QString pick(bool greek, const char* el, const char* en)
{
    return QString::fromUtf8(greek ? el : en);
}

// The window a plugin's dialog belongs to: the active one, if any.
QWidget* dialogParent();

} // namespace pelorin::plugins
