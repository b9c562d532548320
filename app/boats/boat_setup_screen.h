#pragma once

#include "app/boats/boat_route_names.h"
#include "app/boats/boat_setup_choices.h"
#include "app/boats/boat_setup_form.h"
#include "app/boats/boat_setup_service.h"

#include <QVariant>
#include <QWidget>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pelorin {

class CentredList;
class AccountDatabase;

// The form that adds a boat or edits every particular of one, with its usage settings and its
// company link. Save stays off until the stored boat and its usage have been read, so a form
// that failed to load can never overwrite what is stored; a failed load says why and offers a
// retry.
class BoatSetupScreen : public QWidget {
    Q_OBJECT
public:
    explicit BoatSetupScreen(BoatSetupRequest request, QWidget* parent = nullptr);

    // Pushes the screen on the root navigator. The task completes when it closes: with the
    // trimmed name (QString) in edit mode, else with the saved boat's id (qlonglong); with an
    // invalid QVariant when the user leaves without saving.
    static QCoro::Task<QVariant> open(BoatSetupRequest request);
    // The screen a named route makes from its arguments (BoatSetupRequest::toMap).
    static BoatSetupScreen* fromRouteArguments(const QVariant& arguments);

private:
    enum class Load { Running, Done, Failed };

    struct TextField {
        QString BoatSetupForm::*member;
        QLineEdit* edit;
    };
    struct ChoiceField {
        std::optional<QString> BoatSetupForm::*member;
        QComboBox* box;
    };
    struct LegalField {
        std::optional<bool> BoatSetupForm::*member;
        QComboBox* box;
    };
    struct StatusField {
        QString BoatSetupForm::*member;
        QComboBox* box;
    };

    void buildHeader();
    void buildLoadWarning();
    void buildUsageSection();
    void buildCompanySection();
    void buildForm();
    // Brings the entry bound to member into view and gives it the focus.
    void focusField(QString BoatSetupForm::*member);
    QLineEdit* addText(QString BoatSetupForm::*member, const QString& objectName, const char* greek,
                       const char* english);
    QComboBox* addChoice(std::optional<QString> BoatSetupForm::*member, const QString& objectName,
                         const std::vector<BoatSetupChoice>& items, const char* greek, const char* english);
    void addLegalChoice(std::optional<bool> BoatSetupForm::*member, const QString& objectName, const char* greek,
                        const char* english);
    void addStatusChoice(QString BoatSetupForm::*member, const QString& objectName, const char* greek,
                         const char* english);
    QLineEdit* addDateField(QString BoatSetupForm::*member, const QString& objectName, const char* greek,
                            const char* english);
    void addSection(const char* greek, const char* english);

    // Loads.
    void startLoads();
    void retryLoads();
    QCoro::Task<> loadExistingBoat();
    QCoro::Task<> loadUsage();
    QCoro::Task<> loadCompanies();
    // Opens the companies screen and reloads the choice when it closes.
    QCoro::Task<> openCompanies();

    // Shows the state: form entries, usage, companies, the load warning and the save button.
    void fillForm(const BoatSetupForm& form);
    BoatSetupForm collectForm() const;
    void showUsage();
    void showCompanies();
    void showLoadState();
    bool loadsDone() const;

    QCoro::Task<> saveBoatAndContinue();
    QCoro::Task<> pickRegistryDate();
    QCoro::Task<> pickCertificateDate(QLineEdit* field, bool expiry);

    void applyTheme();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString text(const char* greek, const char* english) const;

    const BoatSetupRequest m_request;
    bool m_shared = false; // on a shared boat: only the boat's own record is edited
    // The boat the next save writes: the edited one, or the one the first save inserted.
    std::optional<qint64> m_boatId;

    BoatSetupForm m_form; // choices, legal flags and vessel status; texts live in the edits
    BoatUsage m_usage;
    std::vector<OwnerCompany> m_companies;
    std::optional<qint64> m_selectedCompanyId;
    bool m_companiesLoaded = false;
    bool m_saving = false;

    Load m_boatLoad = Load::Done;
    Load m_usageLoad = Load::Done;
    Load m_companiesLoad = Load::Done;
    QString m_boatLoadError;
    QString m_usageLoadError;
    QString m_companiesLoadError;

    CentredList* m_list = nullptr;
    std::vector<TextField> m_texts;
    std::vector<ChoiceField> m_choices;
    std::vector<LegalField> m_legal;
    std::vector<StatusField> m_status;
    QLineEdit* m_name = nullptr;
    QLabel* m_nameError = nullptr;
    QLineEdit* m_registryDate = nullptr;
    QLineEdit* m_issueDate = nullptr;
    QLineEdit* m_expiryDate = nullptr;
    QFrame* m_loadWarning = nullptr;
    QLabel* m_loadWarningText = nullptr;
    QWidget* m_usageSection = nullptr;
    QComboBox* m_legalStatus = nullptr;
    QCheckBox* m_crewed = nullptr;
    QCheckBox* m_bareboat = nullptr;
    QLabel* m_bareboatNote = nullptr;
    QWidget* m_companySection = nullptr;
    QProgressBar* m_companiesProgress = nullptr;
    QWidget* m_companyChoiceFrame = nullptr;
    QComboBox* m_company = nullptr;
    QLabel* m_noCompanyNote = nullptr;
    QPushButton* m_manageCompanies = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace pelorin
