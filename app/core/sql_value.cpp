#include "app/core/sql_value.h"

namespace pelorin {

qint64 SqlValue::toInt() const
{
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Integer: return std::get<qint64>(m_value);
    case Kind::Real: return qint64(std::get<double>(m_value));
    case Kind::Text: return std::get<QString>(m_value).trimmed().toLongLong();
    case Kind::Blob: return QString::fromUtf8(std::get<QByteArray>(m_value)).trimmed().toLongLong();
    }
    return 0;
}

double SqlValue::toReal() const
{
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Integer: return double(std::get<qint64>(m_value));
    case Kind::Real: return std::get<double>(m_value);
    case Kind::Text: return std::get<QString>(m_value).trimmed().toDouble();
    case Kind::Blob: return QString::fromUtf8(std::get<QByteArray>(m_value)).trimmed().toDouble();
    }
    return 0;
}

QString SqlValue::toText() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return QString::number(std::get<qint64>(m_value));
    case Kind::Real: return QString::number(std::get<double>(m_value), 'g', 17);
    case Kind::Text: return std::get<QString>(m_value);
    case Kind::Blob: return QString::fromUtf8(std::get<QByteArray>(m_value));
    }
    return {};
}

QByteArray SqlValue::toBlob() const
{
    if (isBlob())
        return std::get<QByteArray>(m_value);
    return toText().toUtf8();
}

std::optional<qint64> SqlValue::intOrNull() const
{
    if (isNull())
        return std::nullopt;
    return toInt();
}

std::optional<QString> SqlValue::textOrNull() const
{
    if (isNull())
        return std::nullopt;
    return toText();
}

QVariant SqlValue::toVariant() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return QVariant::fromValue<qlonglong>(std::get<qint64>(m_value));
    case Kind::Real: return std::get<double>(m_value);
    case Kind::Text: return std::get<QString>(m_value);
    case Kind::Blob: return std::get<QByteArray>(m_value);
    }
    return {};
}

SqlValue SqlValue::fromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool: return SqlValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return SqlValue(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return SqlValue(value.toDouble());
    case QMetaType::QByteArray: return SqlValue(value.toByteArray());
    default: return SqlValue(value.toString());
    }
}

} // namespace pelorin
