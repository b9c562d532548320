#pragma once

#include "app/community/community_board_rules.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace pelorin {

class CommunityAvatars;

// The author's picture in a circle of radius 17, or the person icon while it loads and when it
// cannot be shown.
class CommunityAvatarView : public QWidget {
    Q_OBJECT
public:
    CommunityAvatarView(CommunityAvatars& avatars, const QString& address, QWidget* parent = nullptr);

    bool showsPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<CommunityAvatars> m_avatars;
    QString m_address;
    QImage m_picture;
};

// One published post on the board: its category chip, title, body (or in jobs mode the short
// profile of a member seeking work) and the author row.
class CommunityPostCard : public QFrame {
    Q_OBJECT
public:
    CommunityPostCard(const PublishedCardContent& content, CommunityAvatars& avatars, QWidget* parent = nullptr);

    // The post's actions, below the author row.
    void addActionRow(QWidget* row);

    // The outlined button under a short profile that opens the member's work profile.
    QPushButton* addProfileButton(const QString& text);

private:
    QVBoxLayout* m_column = nullptr;
    int m_profileAt = -1;
};

// One saved listing: category in the accent colour, title, at most four lines of its body and,
// flush right, "Publish" with the edit and delete signs.
class CommunityDraftCard : public QFrame {
    Q_OBJECT
public:
    CommunityDraftCard(const DraftCardContent& content, const QString& language, QWidget* parent = nullptr);

    // The text in at most maxLines lines of that width, the last cut with "…".
    static QString firstLines(const QString& text, const QFont& font, int width, int maxLines);

signals:
    void publishClicked();
    void editClicked();
    void deleteClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_body;
    QLabel* m_bodyLabel = nullptr;
};

} // namespace pelorin
