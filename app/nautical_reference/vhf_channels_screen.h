#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace pelorin {

class CentredList;
class VhfChannelBook;

// The VHF channel guide: the two distress channels and the signed-in user's personal
// channels, filtered by a search field, with adding and deleting of personal channels. It
// works offline; the personal list follows the cloud copy whenever a sync succeeds.
class VhfChannelsScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory; it takes no arguments.
    static QWidget* fromRoute(const QVariant& arguments);

    explicit VhfChannelsScreen(QWidget* parent = nullptr);
    ~VhfChannelsScreen() override;

    const VhfChannelBook& book() const { return *m_book; }
    // The Add button: asks for a channel, then adds it and queues its put.
    QCoro::Task<> add();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void showChannels();
    void placeAddButton();

    std::shared_ptr<VhfChannelBook> m_book;
    CentredList* m_list = nullptr;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QWidget* m_cardsBox = nullptr;
    QPushButton* m_add = nullptr;
    QString m_query;
};

} // namespace pelorin
