#pragma once

#include "app/core/account_turn.h"
#include "app/maritime_cv/maritime_identity_rules.h"
#include "app/maritime_cv/maritime_identity_service.h"

#include <QHash>
#include <QWidget>
#include <vector>

#include <qcoro/qcorotask.h>

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace pelorin {

class CentredList;
class NauticalAppBar;
class Switch;

// The user's private crew profile (the details a crew manifest needs, kept only in the cloud)
// and, boat by boat, whether the owner or captain may export it into a manifest. Opening starts
// the profile load and the consent load together; nothing is sent until the user saves, and
// nothing is kept between openings. A profile that could not be read shows the failure with
// another try instead of an empty form.
class MaritimeIdentityScreen : public QWidget {
    Q_OBJECT
public:
    explicit MaritimeIdentityScreen(QWidget* parent = nullptr);

    // The save button: validates, then sends all eight values. Raises nothing.
    QCoro::Task<> save();
    // Asks the birth-date picker and puts a chosen date into the field.
    QCoro::Task<> pickBirthDate();
    // Asks the nationality picker and puts a chosen code into the field.
    QCoro::Task<> pickNationality();
    // A switch flipped to allowed for one boat. Raises nothing.
    QCoro::Task<> changeConsent(QString boatId, bool allowed);

    const MaritimeIdentityForm& form() const { return m_form; }
    bool isLoading() const { return m_loading; }
    // The profile could not be read: the page offers another try, and nothing can be saved.
    bool loadFailed() const { return m_loadFailed; }
    bool isSaving() const { return m_saving; }
    bool consentLoaded() const { return m_consentLoaded; }
    bool consentBusy() const { return m_consentBusy; }
    bool allowed(const QString& boatId) const { return m_consent.value(boatId, false); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> loadProfile();
    void retryProfile();
    QCoro::Task<> loadConsents();
    void build();
    void buildForm(QWidget* canvas, const QString& language);
    void buildConsents();
    void updateControls();
    // A caption above a one-line field holding value, both added to the list.
    QLineEdit* addCaptionedField(QWidget* canvas, const QString& objectName, const QString& label,
                                 const QString& value);
    QLineEdit* addTextField(QWidget* canvas, const QString& objectName, const QString& label,
                            QString MaritimeIdentityForm::*value, int maxLength);
    QComboBox* addChoice(QWidget* canvas, const QString& objectName, const QString& label,
                         QString MaritimeIdentityForm::*value, const std::vector<MaritimeIdentityChoice>& choices,
                         const QString& language);
    QLineEdit* addPickerField(QWidget* canvas, const QString& objectName, const QString& label, const QString& hint,
                              const QString& value, const QIcon& icon);

    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    QWidget* m_consentBox = nullptr;
    QBoxLayout* m_consentColumn = nullptr;
    QLineEdit* m_birthDateField = nullptr;
    QLineEdit* m_nationalityField = nullptr;
    QPushButton* m_saveButton = nullptr;
    std::vector<Switch*> m_switches;

    MaritimeIdentityForm m_form;
    bool m_loading = true;
    bool m_loadFailed = false;
    // The account the form was loaded for.
    AccountTurn m_formAccount;
    bool m_saving = false;
    bool m_consentLoaded = false;
    bool m_consentBusy = false;
    std::vector<MaritimeConsentBoat> m_boats;
    QHash<QString, bool> m_consent;
};

} // namespace pelorin
