/*
 * Gives the plugins a common way to read arguments and report failures. A handler does its work
 * inside answer(), reads its values through Arguments, and throws PluginFailure when it cannot go
 * on. answer() turns the result or the exception into the reply, so helpers deep in a call need no
 * access to the reply.
 */
#include "platform/plugins/plugin_support.h"

#include <QApplication>
#include <QDebug>
#include <QLocale>

namespace pelorin::plugins {

// what() must return a pointer that outlives the call, so the UTF-8 text is kept as a member. It
// is built from m_failure, which is declared first and therefore ready.
PluginFailure::PluginFailure(QString code, QString message)
    : m_failure{std::move(code), std::move(message)}, m_what(m_failure.message.toUtf8())
{
}

void failArguments(const QString& message)
{
    throw PluginFailure(QStringLiteral("bad-arguments"), message);
}

// A null argument leaves the map empty, so a call without arguments reads as one with every key
// absent.
Arguments::Arguments(const QVariant& arguments)
{
    if (arguments.isNull())
        return;
    if (arguments.typeId() != QMetaType::QVariantMap)
        failArguments(QStringLiteral("The arguments must be a map."));
    m_map = arguments.toMap();
}

bool Arguments::has(const QString& key) const
{
    return !value(key).isNull();
}

QVariant Arguments::value(const QString& key) const
{
    return m_map.value(key);
}

QString Arguments::text(const QString& key) const
{
    const QVariant v = value(key);
    if (v.isNull())
        return {};
    if (v.typeId() != QMetaType::QString)
        failArguments(QStringLiteral("\"%1\" must be a text.").arg(key));
    return v.toString();
}

// An empty text counts as missing, just like an absent or null key.
QString Arguments::requiredText(const QString& key) const
{
    const QString v = text(key);
    if (v.isEmpty())
        failArguments(QStringLiteral("\"%1\" is required.").arg(key));
    return v;
}

QStringList Arguments::textList(const QString& key) const
{
    const QVariant v = value(key);
    if (v.isNull())
        return {};
    // A list may arrive as a ready string list or as a list of variants. In the second form each
    // item is checked, and one that is not a text fails the whole list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() != QMetaType::QVariantList)
        failArguments(QStringLiteral("\"%1\" must be a list of texts.").arg(key));
    QStringList list;
    for (const QVariant& item : v.toList()) {
        if (item.typeId() != QMetaType::QString)
            failArguments(QStringLiteral("\"%1\" must be a list of texts.").arg(key));
        list.append(item.toString());
    }
    return list;
}

int Arguments::integer(const QString& key, int fallback) const
{
    const QVariant v = value(key);
    if (v.isNull())
        return fallback;
    // Only integer types are read. A double such as 2.0, the text "2" or a bool fails instead of
    // being converted.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const int result = v.toInt(&ok);
        if (ok)
            return result;
        break;
    }
    default:
        break;
    }
    failArguments(QStringLiteral("\"%1\" must be a whole number.").arg(key));
}

bool Arguments::flag(const QString& key, bool fallback) const
{
    const QVariant v = value(key);
    if (v.isNull())
        return fallback;
    if (v.typeId() != QMetaType::Bool)
        failArguments(QStringLiteral("\"%1\" must be true or false.").arg(key));
    return v.toBool();
}

QByteArray Arguments::bytes(const QString& key) const
{
    const QVariant v = value(key);
    if (v.isNull())
        return {};
    if (v.typeId() != QMetaType::QByteArray)
        failArguments(QStringLiteral("\"%1\" must be bytes.").arg(key));
    return v.toByteArray();
}

// Runs work before returning, so work may capture the caller's locals by reference.
void answer(const engine::ChannelReply& reply, const std::function<QVariant()>& work)
{
    try {
        reply(work());
    } catch (const PluginFailure& failure) {
        reply(failure.failure());
    } catch (const std::exception& error) {
        // Also reached from dialogs' signals, where nothing above would catch it.
        qDebug().noquote() << QStringLiteral("Plugin failure: %1").arg(QString::fromUtf8(error.what()));
        reply(engine::ChannelFailure{QStringLiteral("error"),
                                     QStringLiteral("The platform could not complete the request.")});
    }
}

engine::ChannelFailure unimplemented(const QString& plugin, const QString& method)
{
    // Both texts are filled in by one arg() call, so a percent sign in the plugin's name is not
    // taken for a placeholder.
    return {QStringLiteral("unimplemented"),
            QStringLiteral("%1: %2 is not implemented on this platform.").arg(plugin, method)};
}

bool prefersGreek(const Arguments& arguments)
{
    const QString language = arguments.text(QStringLiteral("language"));
    // Any given text decides alone: "el" means Greek, another one does not, and the system's
    // language is not asked.
    if (!language.isEmpty())
        return language == QLatin1String("el");
    return QLocale::system().language() == QLocale::Greek;
}

// Null when none of the program's windows is active; a dialog then has no parent.
QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

} // namespace pelorin::plugins
