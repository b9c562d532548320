#pragma once

#include "app/community/community_board_filter.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace pelorin {

class CommunityHubTile;

// The hub form of the board: square tiles two to a row, (W - 12) / 2 wide and 12 apart, each
// leading to the marine services directory (for those who may read it) and to the three list
// views of the board. W is the page's width, narrowed so that two rows fit the height the
// scrolled view has left below what stands above the grid (the grid centred), down to the
// smallest tile that holds its sign and texts whole. A tap on a board tile is announced with
// the mode that board opens in.
class CommunityHubView : public QWidget {
    Q_OBJECT
public:
    explicit CommunityHubView(QWidget* parent = nullptr);

    QList<CommunityHubTile*> tiles() const { return m_tiles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // The side of a tile at a width given to the view.
    int tileSide(int width) const;
    // The smallest side, 150 or more, at which every tile holds its sign and texts whole; a page
    // narrower than two of them still gets two tiles to a row.
    int minimumTileSide() const { return m_minimumSide; }

signals:
    // Never with a focused post: the hub opens whole lists.
    void boardChosen(const CommunityBoardMode& mode);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void arrange();
    const QScrollArea* scrollArea() const;
    int wholeTileSide() const;

    QList<CommunityHubTile*> m_tiles;
    int m_minimumSide = 0;
    QPointer<QWidget> m_watched;
};

} // namespace pelorin
