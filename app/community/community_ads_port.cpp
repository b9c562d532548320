/*
 * Forwards requests for an advertisements panel to functions connected at run time, so the
 * community pages need not know the panel's class.
 */
#include "app/community/community_ads_port.h"

#include "app/core/errors.h"

namespace pelorin {

CommunityAdsPort& CommunityAdsPort::instance()
{
    static CommunityAdsPort port;
    return port;
}

QWidget* CommunityAdsPort::panel(QString placement, QWidget* parent) const
{
    // Calling an empty std::function would throw std::bad_function_call instead of this error.
    if (!m_makePanel)
        throw StateError(QStringLiteral("No advertisements panel is connected."));
    return m_makePanel(std::move(placement), parent);
}

void CommunityAdsPort::relabel(QWidget* panel) const
{
    if (!m_relabelPanel)
        throw StateError(QStringLiteral("No advertisements panel is connected."));
    m_relabelPanel(panel);
}

} // namespace pelorin
