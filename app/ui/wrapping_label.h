#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>
#include <vector>

namespace pelorin {

// A word-wrapping label that remembers the height it measured for each width. While a page
// settles its layouts ask every label the same widths again and again (the scroll area, the
// stacked pages, the drop shadow's render), and each answer shapes the whole text anew. Any
// change to what the height depends on forgets the remembered heights.
class WrappingLabel final : public QLabel {
public:
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;

private:
    // What QLabel's own measure of a plain text reads.
    struct Basis {
        QString text;
        QFont font;
        int alignment = 0;
        bool wordWrap = false;
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        QMargins contents;
        QSize minimum;
        QSize maximum;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        const QWidget* buddy = nullptr;
        bool operator==(const Basis&) const = default;
    };
    struct Measured {
        int width;
        int height;
    };

    Basis basis() const;
    // Rich text, selectable text and pictures are measured through a text document or an
    // image: left to QLabel.
    bool plainText() const;

    mutable Basis m_basis;
    mutable std::vector<Measured> m_heights;
};

} // namespace pelorin
