/*
 * Holds a page's loading, failed or shown state and runs the screen's build callback whenever that
 * state, the theme or a followed language changes. The build is expected to call showsContent,
 * which empties the column and fills in the busy bar or failure itself. Construction neither
 * builds nor loads; the screen starts both.
 */
#include "app/ui/list_page.h"

#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/loading_body.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme_controller.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

ListPage::ListPage(QWidget* screen, QString* language, const Frame& frame, std::function<void()> build,
                   std::function<QCoro::Task<>()> load, RecordsScope records, std::function<void()> follow)
    : QObject(screen), m_language(language), m_build(std::move(build)), m_load(std::move(load))
{
    const PageFrame parts = addPageFrame(screen, frame.maxWidth, frame.margins);
    m_bar = parts.bar;
    m_list = parts.list;
    m_list->setObjectName(frame.listName);
    m_list->column()->setSpacing(frame.spacing);
    // Copies the enum out of `frame`, a reference that may be gone when the signal fires.
    const auto rebuild = [this, follow = frame.follow] {
        if (follow == Follow::LanguageAndTheme)
            *m_language = LanguageController::instance().language();
        m_build();
    };
    if (frame.follow == Follow::LanguageAndTheme)
        connect(&LanguageController::instance(), &LanguageController::changed, this, rebuild);
    // Connected in both modes; with Follow::Theme the rebuild leaves the language alone.
    connect(&ThemeController::instance(), &ThemeController::changed, this, rebuild);
    // Unlike retry, this reads without showLoading, so the present content stays up until the new
    // read settles.
    if (!follow)
        follow = [this] { m_load(); };
    new RecordsWatch(
        std::move(records),
        [this, follow = std::move(follow)] {
        ++m_followed;
        follow();
        },
        this);
}

QVBoxLayout* ListPage::column() const
{
    return m_list->column();
}

QWidget* ListPage::canvas() const
{
    return m_list->widget();
}

void ListPage::showLoading()
{
    m_state = State::Loading;
    m_build();
}

void ListPage::showContent()
{
    m_state = State::Shown;
    m_build();
}

// Reached from read() once its ticket proved newest. A failure with an empty text still counts as
// failed, and a success clears the old error.
void ListPage::settle(std::optional<QString> failure)
{
    m_state = failure ? State::Failed : State::Shown;
    m_error = failure.value_or(QString());
    m_build();
}

void ListPage::retry()
{
    showLoading();
    m_load();
}

bool ListPage::showsContent(const std::optional<QString>& failureMessage)
{
    // Cleared in every state, so repeated builds do not stack up widgets.
    m_list->clear();
    QWidget* page = canvas();
    if (m_state == State::Loading) {
        // Stretch 1 gives the body the column's spare height.
        column()->addWidget(buildLoadingBody(page), 1);
        return false;
    }
    if (m_state == State::Failed) {
        column()->addWidget(buildLoadFailureBody(page, failureMessage.value_or(m_error),
                                                 pickText(*m_language, "Δοκίμασε ξανά", "Try again"),
                                                 [this] { retry(); }),
                            1);
        return false;
    }
    return true;
}

QLabel* ListPage::emptyText(const QString& text, const QString& objectName, QWidget* parent)
{
    QLabel* label = plainLabel(text, 14, 400, AppTheme::current().scheme.onSurfaceVariant, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

} // namespace pelorin
