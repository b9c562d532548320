/*
 * Passes requests for an account button on to whichever maker was connected last.
 */
#include "app/ui/google_profile_menu_port.h"

#include "app/core/errors.h"

namespace pelorin {

GoogleProfileMenuPort& GoogleProfileMenuPort::instance()
{
    // Created on the first call and shared by all later ones.
    static GoogleProfileMenuPort port;
    return port;
}

QToolButton* GoogleProfileMenuPort::makeButton(std::vector<GoogleProfileMenuItem> items,
                                               std::function<QCoro::Task<>()> accountAction, const QString& tooltip,
                                               QWidget* parent) const
{
    // Checked before the arguments are moved, since calling an empty std::function would throw
    // std::bad_function_call instead.
    if (!m_maker)
        throw StateError(QStringLiteral("No account button is connected."));
    return m_maker(std::move(items), std::move(accountAction), tooltip, parent);
}

} // namespace pelorin
