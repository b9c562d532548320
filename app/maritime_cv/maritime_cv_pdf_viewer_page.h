#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <exception>

#include <qcoro/qcorotask.h>

class QComboBox;

namespace pelorin {

// The CV PDF on a page of its own: its title in the bar, every page of it below (the view comes
// from the media module, loaded here at its first use), and "Print" on A4 or Letter paper and
// "Share" for the whole file. Throws AppError when the PDF cannot be shown.
class MaritimeCvPdfViewerPage : public QWidget {
    Q_OBJECT
public:
    MaritimeCvPdfViewerPage(QByteArray bytes, QString title, const QString& language);

    // "a4" or "letter", the paper the print dialog opens with.
    QString paper() const;

private:
    QCoro::Task<> print();
    QCoro::Task<> share();
    void showError(const std::exception& error);

    QByteArray m_bytes;
    QString m_title;
    QString m_language;
    QComboBox* m_paper = nullptr;
};

} // namespace pelorin
