#pragma once

#include "app/community/community_board_filter.h"

#include <QWidget>

namespace pelorin {

class CommunityHubTile;

// The hub form of the board: square tiles two to a row, (W - 12) / 2 wide and 12 apart, each
// leading to the marine services directory (for those who may read it) and to the three list
// views of the board. A tap on a board tile is announced with the mode that board opens in.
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
