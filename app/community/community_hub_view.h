#pragma once

#include "app/community/community_board_filter.h"

#include <QWidget>

namespace pelorin {

class CommunityHubTile;

// The hub form of the board: square tiles two to a row, (W - 12) / 2 wide and 12 apart, each
// leading to one list view of the board. A tap is announced with the mode that board opens in.
class CommunityHubView : public QWidget {
    Q_OBJECT
public:
    explicit CommunityHubView(QWidget* parent = nullptr);

    QList<CommunityHubTile*> tiles() const { return m_tiles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // Never with a focused post: the hub opens whole lists.
    void boardChosen(const CommunityBoardMode& mode);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void arrange();

    QList<CommunityHubTile*> m_tiles;
};

} // namespace pelorin
