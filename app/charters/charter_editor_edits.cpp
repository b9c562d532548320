/*
 * Applies single edits to the editor's values and keeps the platform deductions in step with the
 * texts and the deposit method they are worked out from.
 */
#include "app/charters/charter_editor_edits.h"

#include "app/charters/charter_editor_values.h"
#include "app/charters/charter_live_figures.h"

#include <QStringList>

namespace pelorin {

namespace {

// Both inputs, the texts and the deposit method, must already hold their new values when this
// runs.
void charterEditsDeriveDeductions(CharterEditorValues& values)
{
    values.texts.insert(QStringLiteral("platform_withheld_cents"),
                        CharterLiveFigures::syncWithholding(values.texts, values.depositMethod));
}

} // namespace

void CharterEditorEdits::setText(CharterEditorValues& values, const QString& key, const QString& text)
{
    values.texts.insert(key, text);
    // The insert above comes first because the derivation reads the texts back. An edit of
    // deposit_cents re-derives the deductions; an edit of notes does not.
    if (feedsDeductions(key))
        charterEditsDeriveDeductions(values);
}

void CharterEditorEdits::setDepositMethod(CharterEditorValues& values, const QString& method)
{
    static const QStringList methods{QStringLiteral("bank"), QStringLiteral("card"), QStringLiteral("cash"),
                                     QStringLiteral("platform")};
    values.depositMethod = methods.contains(method) ? method : QStringLiteral("bank");
    // Runs even when the method fell back to bank, since that may differ from the method held
    // before.
    charterEditsDeriveDeductions(values);
}

void CharterEditorEdits::setCleaningPaidBy(CharterEditorValues& values, const QString& payer)
{
    static const QStringList payers{QStringLiteral("owner"), QStringLiteral("charterer"), QStringLiteral("included")};
    values.cleaningPaidBy = payers.contains(payer) ? payer : QStringLiteral("owner");
}

bool CharterEditorEdits::feedsDeductions(const QString& key)
{
    return key == QLatin1String("platform_paid_cents") || key == QLatin1String("platform_net_input")
        || key == QLatin1String("deposit_cents");
}

} // namespace pelorin
