#pragma once

#include "app/community/community_interest_member_rules.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelorin {

// One interested member's details over the members dialog: the shared CV extract, the phone or
// e-mail with a call or mail button, and the CV PDF's download into a file the user chooses.
// Everything it shows is the member's own text, shown plain and selectable.
class CommunityInterestContactDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the dialog is closed.
    static QCoro::Task<> show(QWidget* over, QString language, InterestMemberView member, QString postId);

    CommunityInterestContactDialog(QString language, InterestMemberView member, QString postId);

    bool isDownloading() const { return m_downloading; }

private:
    QCoro::Task<> contact();
    QCoro::Task<> download();
    void setDownloading(bool downloading);

    const QString m_language;
    const InterestMemberView m_member;
    const QString m_postId;
    bool m_downloading = false;
    QPushButton* m_download = nullptr;
};

} // namespace pelorin
