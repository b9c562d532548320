#pragma once

#include "app/core/errors.h"
#include "app/store/records_watch.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace pelorin {

class CentredList;
class NauticalAppBar;

// The frame of a page that shows what it read: the app bar over a centred scrolling column,
// and the column's state. While the first read runs it shows a busy bar; after a failed read,
// the error with "Try again", which shows the busy bar and reads again; otherwise the screen's
// own content (with its empty texts). Reads are numbered: only the newest may change the page.
//
// The screen keeps its load / build / handlers shape: load() reads through read(), build()
// asks showsContent() before it adds the content.
//
// The page follows the records it shows, whichever page wrote them: the writes of one event-loop
// turn that its scope covers lead to one reload, whether the page is on top or under others in
// the stack (as the dashboard does), so it is current when it comes back into view.
class ListPage : public QObject {
    Q_OBJECT
public:
    enum class Follow {
        LanguageAndTheme, // the page rebuilds in the app's language and theme when either changes
        Theme, // the page keeps the language it was opened in
    };

    struct Frame {
        QString listName; // objectName of the scrolling list
        int maxWidth = 900;
        QMargins margins;
        int spacing = 12;
        Follow follow = Follow::LanguageAndTheme;
    };

    // Lays the frame out on `screen`, which has no layout yet. `language` is the screen's own
    // language member (read when a failure is worded and shown, set when the app's changes);
    // `build` draws the screen from its state; `load` reads again for "Try again". A write that
    // `records` covers reads again through `follow`, or through `load` when none is given.
    ListPage(QWidget* screen, QString* language, const Frame& frame, std::function<void()> build,
             std::function<QCoro::Task<>()> load, RecordsScope records, std::function<void()> follow = {});

    NauticalAppBar* bar() const { return m_bar; }
    CentredList* list() const { return m_list; }
    QVBoxLayout* column() const;
    // The parent of the column's widgets.
    QWidget* canvas() const;

    bool isLoading() const { return m_state == State::Loading; }
    bool hasFailed() const { return m_state == State::Failed; }
    bool isShown() const { return m_state == State::Shown; }
    // The text of the last failure, in the language of its moment.
    const QString& error() const { return m_error; }
    // How often a write elsewhere has made the page read again.
    int followedForTesting() const { return m_followed; }

    // Awaits `reading`; when it is still the newest read and the page still stands, hands the
    // data to `keep` (a throw there counts as a failed read), then shows the content or the
    // failure and runs the screen's build. Gives whether it did: false when the page is gone or
    // a newer read overtook this one, and nothing was touched. `failed`, when given, also sees
    // the failure (for a debug line).
    template <typename T, typename Keep>
    QCoro::Task<bool> read(QCoro::Task<T> reading, Keep keep, std::function<void(const std::exception&)> failed = {});

    // Shows the busy bar again (the screen's build runs); the next read settles it.
    void showLoading();
    // Shows the content without a read of its own (the screen's build runs).
    void showContent();

    // Empties the column. While loading or after a failure puts the busy bar or the failure in
    // and gives false; gives true when the screen adds its content. `failureMessage` replaces the
    // error's text in the failure body.
    bool showsContent(const std::optional<QString>& failureMessage = std::nullopt);

    // The quiet line of a list or section with nothing in it yet.
    static QLabel* emptyText(const QString& text, const QString& objectName, QWidget* parent);

private:
    enum class State { Loading, Failed, Shown };

    void settle(std::optional<QString> failure);
    void retry();

    QString* m_language;
    std::function<void()> m_build;
    std::function<QCoro::Task<>()> m_load;
    State m_state = State::Loading;
    QString m_error;
    quint64 m_reads = 0;
    int m_followed = 0;
    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
};

template <typename T, typename Keep>
QCoro::Task<bool> ListPage::read(QCoro::Task<T> reading, Keep keep, std::function<void(const std::exception&)> failed)
{
    const QPointer<ListPage> self(this);
    const quint64 ticket = ++m_reads;
    std::optional<QString> failure;
    try {
        T data = co_await std::move(reading);
        if (!self || ticket != m_reads)
            co_return false;
        keep(std::move(data));
    } catch (const std::exception& error) {
        if (!self || ticket != m_reads)
            co_return false;
        if (failed)
            failed(error);
        failure = errorText(error, *m_language);
    }
    settle(std::move(failure));
    co_return true;
}

} // namespace pelorin
