#pragma once

#include "app/community/community_onboarding_steps.h"
#include "app/core/account_turn.h"

#include <QVariant>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelorin {

class CentredList;
class NauticalAppBar;

// The two-step community registration: the private maritime identity and a CV with a role and
// some experience. It reads both steps when it opens and again whenever a step's page closes;
// once both are done the finish button records the completion and, only when that succeeded,
// puts the full-page community home in this page's place.
class CommunityOnboardingScreen : public QWidget {
    Q_OBJECT
public:
    enum class Step { Identity, Cv };

    explicit CommunityOnboardingScreen(QWidget* parent = nullptr);
    static QWidget* fromRoute(const QVariant& arguments);

    // Reads both steps; a failure counts as not done and shows nothing.
    QCoro::Task<> refresh();
    // The step's page, then a refresh if this page is still there.
    QCoro::Task<> openStep(Step step);
    // Records the completion; refused while one runs or a step is not done. Raises nothing.
    QCoro::Task<> finish();

    bool isLoading() const { return m_loading; }
    bool identityDone() const { return m_identityDone; }
    bool cvDone() const { return m_cvDone; }
    bool isFinishing() const { return m_finishing; }
    const std::optional<QString>& errorMessage() const { return m_error; }
    // What the saved CV lacks for its step; none without a saved CV.
    const std::optional<CommunityCvGaps>& cvGaps() const { return m_cvGaps; }

private:
    void build();
    QWidget* stepCard(Step step, QWidget* parent);
    QWidget* finishButton(QWidget* parent);

    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    bool m_loading = true;
    bool m_identityDone = false;
    bool m_cvDone = false;
    std::optional<CommunityCvGaps> m_cvGaps;
    // The account the steps were read for.
    AccountTurn m_stepsAccount;
    bool m_finishing = false;
    std::optional<QString> m_error;
};

} // namespace pelorin
