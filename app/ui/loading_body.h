#pragma once

#include <QWidget>
#include <functional>

namespace pelorin {

class CentredList;

// The body a screen shows while its first load runs: a busy bar in the middle of the page.
QWidget* buildLoadingBody(QWidget* parent);
// Empties the list for a rebuild; while the first load runs it holds the loading body alone,
// and the answer is false: nothing else to build yet.
bool clearListForRebuild(CentredList* list, bool loading);

// The body a screen shows when its load failed: the message in the error colour in the middle of
// the page and a button that tries again, so the page is never stuck on the error.
// Children: "loadError" (the message) and "retryButton".
QWidget* buildLoadFailureBody(QWidget* parent, const QString& message, const QString& retryText,
                              const std::function<void()>& retry);

} // namespace pelorin
