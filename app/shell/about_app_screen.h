#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

namespace pelorin {

class CentredList;
class NauticalAppBar;

// Version, links and the open-source licences. Every text follows LanguageController.
class AboutAppScreen : public QWidget {
    Q_OBJECT
public:
    explicit AboutAppScreen(QWidget* parent = nullptr);

private:
    void build();
    QWidget* buildHeader(const QString& language);
    QWidget* buildLinks(const QString& language);
    QWidget* buildLicences(const QString& language);
    // Opens the link in the default browser or mail program, or says it could not.
    QCoro::Task<> open(QString link);
    void openLicences();

    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
