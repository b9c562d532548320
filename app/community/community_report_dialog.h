#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QPlainTextEdit;

namespace pelorin {

// "Report post": one free-text reason of at most kMaxLength characters, three lines high.
// "Submit" closes with the reason trimmed, "Cancel" without one.
class CommunityReportDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 300;

    static QCoro::Task<std::optional<QString>> ask(QWidget* over, QString language);

    explicit CommunityReportDialog(const QString& language);

private:
    // Typing or pasting past the limit keeps the first kMaxLength characters.
    void keepWithinLimit();

    QPlainTextEdit* m_reason = nullptr;
};

} // namespace pelorin
