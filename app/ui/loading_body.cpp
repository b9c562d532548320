/*
 * Builds the two bodies a screen can show in place of its data, each a column with equal stretches
 * above and below that hold its widgets in the middle. For a list, clearListForRebuild() comes
 * first: the old rows go, and its answer tells the caller whether to build new ones or to leave
 * the busy bar alone.
 */
#include "app/ui/loading_body.h"

#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/plain_label.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

QWidget* buildLoadingBody(QWidget* parent)
{
    auto* body = new QWidget(parent);
    body->setObjectName(QStringLiteral("loadingBody"));
    auto* column = new QVBoxLayout(body);
    auto* progress = new QProgressBar(body);
    progress->setObjectName(QStringLiteral("loadingIndicator"));
    // A range of 0 to 0 is Qt's sign for work of unknown length: the bar moves without showing a
    // share done.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(200);
    column->addStretch(1);
    column->addWidget(progress, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return body;
}

QWidget* buildLoadFailureBody(QWidget* parent, const QString& message, const QString& retryText,
                              const std::function<void()>& retry)
{
    auto* body = new QWidget(parent);
    body->setObjectName(QStringLiteral("loadFailure"));
    auto* column = new QVBoxLayout(body);
    column->addStretch(1);
    QLabel* text = plainLabel(message, 15, 400, &ColorScheme::error, body);
    text->setObjectName(QStringLiteral("loadError"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* button = new QPushButton(buttonText(retryText), body);
    button->setObjectName(QStringLiteral("retryButton"));
    // The body is the context object, so the connection ends with it. connect() keeps its own copy
    // of retry, and the caller's function need not outlive this call.
    QObject::connect(button, &QPushButton::clicked, body, retry);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return body;
}

bool clearListForRebuild(CentredList* list, bool loading)
{
    list->clear();
    if (!loading)
        return true;
    list->column()->addWidget(buildLoadingBody(list->widget()));
    return false;
}

} // namespace pelorin
