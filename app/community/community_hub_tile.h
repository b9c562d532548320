#pragma once

#include "app/ui/community_signs.h"

#include <QAbstractButton>

namespace pelorin {

// A tile as a row of a screen's table of tiles: its object name, sign and texts.
struct CommunityHubTileText {
    const char* objectName;
    CommunitySign sign;
    const char* greekTitle;
    const char* englishTitle;
    const char* greekSubtitle;
    const char* englishSubtitle;
};

// A square tile of the community hub: the deep-sea gradient with its three waves, the sign large
// and faint at the top right, cut by the edge, and at the bottom left the sign small, the title
// and the subtitle, each cut after maxLines lines (three on the hub).
class CommunityHubTile : public QAbstractButton {
    Q_OBJECT
public:
    CommunityHubTile(const QString& title, const QString& subtitle, CommunitySign sign, QWidget* parent = nullptr,
                     int maxLines = 3);
    // The tile of a table row in the language, named after the row.
    static CommunityHubTile* fromText(const CommunityHubTileText& text, const QString& language, QWidget* parent,
                                      int maxLines = 3);

    QString subtitle() const { return m_subtitle; }
    // The lines as painted at the tile's width, the last cut with an ellipsis when more follows.
    QStringList titleLines() const;
    QStringList subtitleLines() const;
    // The height the small sign, the title and the subtitle take, margins included, on a tile
    // of that width; a lower tile clips its sign.
    int contentHeight(int tileWidth) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList titleLinesAt(int tileWidth) const;
    QStringList subtitleLinesAt(int tileWidth) const;

    QString m_subtitle;
    CommunitySign m_sign;
    int m_maxLines;
};

} // namespace pelorin
