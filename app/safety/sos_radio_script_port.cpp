/*
 * Hands a request for the radio script to the function connected at run time, throwing a
 * StateError when there is none, and finishes when that function's task does.
 */
#include "app/safety/sos_radio_script_port.h"

#include "app/core/errors.h"

namespace pelorin {

SosRadioScriptPort& SosRadioScriptPort::instance()
{
    static SosRadioScriptPort port;
    return port;
}

QCoro::Task<> SosRadioScriptPort::present(QWidget* over, bool mayday, QString boatName) const
{
    if (!m_present)
        throw StateError(QStringLiteral("No radio script is connected."));
    QCoro::Task<> shown = m_present(over, mayday, std::move(boatName));
    co_await std::move(shown);
}

} // namespace pelorin
