#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace pelorin {

// The figures the charter editor shows while amounts are typed, and the platform deductions it
// derives from what the customer paid the platform and what the platform paid out. Texts are
// keyed as the editor's fields; amounts are hundredths of a euro.
class CharterLiveFigures {
public:
    CharterLiveFigures() = delete;

    enum class Kind { PlatformNet, Withholding, Costs, CustomerTotal, OwnerNet, Balance };

    struct Figure {
        // The amount; none when it could not be computed.
        std::optional<qint64> amount;
        // Some typed amount is unreadable: show the check-amounts warning instead.
        bool checkAmounts = false;
    };

    // A blank or zero agreed price counts as the payments received.
    static Figure figure(Kind kind, const QHash<QString, QString>& texts, const QString& depositMethod,
                         const QString& cleaningPaidBy = QStringLiteral("owner"));
    // The new deductions text: platform payment (the deposit included when paid through the
    // platform) less the net paid out; "-1", itself unreadable, when the net is above the
    // payment or an amount is unreadable, so the figures warn and the save refuses.
    static QString syncWithholding(const QHash<QString, QString>& texts, const QString& depositMethod);
    static QString paymentMethodLabel(const QString& method, const QString& language);
    static QString checkAmountsText(const QString& language);
};

} // namespace pelorin
