#pragma once

#include <QMetaType>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace pelorin {

// What the interest's confirmation starts with.
struct InterestDialogValues {
    QString name;
    QString phone;
    // The account's verified e-mail, empty when it has none.
    QString verifiedEmail;
    // Offer "Share maritime CV" (the CV gave an extract).
    bool offerCv = false;
    // Offer "Attach CV PDF" under this name (the CV names a drive PDF); empty: not offered.
    QString pdfName;
};

// What the user confirmed.
struct InterestDialogAnswer {
    QString name;
    QString mobile;
    bool shareCv = false;
    bool attachPdf = false;
};

// The interest's confirmation: name, mobile number (optional while the account has a verified
// e-mail, which is then sent), and the CV and PDF boxes the CV allows. Sending checks the fields
// and keeps the dialog open on a problem.
class CommunityInterestDialog : public QWidget {
    Q_OBJECT
public:
    // The confirmed values, none when cancelled or dismissed.
    static QCoro::Task<std::optional<InterestDialogAnswer>> ask(QWidget* over, InterestDialogValues values,
                                                                QString language);

    CommunityInterestDialog(InterestDialogValues values, QString language);

private:
    void send();
    void showContactEmail();

    const InterestDialogValues m_values;
    const QString m_language;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_mobile = nullptr;
    QLabel* m_contactEmail = nullptr;
    QCheckBox* m_shareCv = nullptr;
    QCheckBox* m_attachPdf = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::InterestDialogAnswer)
