#pragma once

#include <QString>
#include <QWidget>
#include <exception>
#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// How a company form shows its save: the busy state, the log line's start and the user's text
// for a refused write.
struct CompanyFormSaving {
    QWidget* page = nullptr;
    std::function<void(bool)> setSaving;
    QString failureLog;
    std::function<QString(const std::exception&)> refusal;
    // Pops the page with the form it stored.
    std::function<void()> close;
};

// Runs the write while the form shows it is saving; a stored write closes the page with its
// form, a refused one stays open with everything entered and shows its text.
QCoro::Task<> companySaveAndClose(CompanyFormSaving form, std::function<QCoro::Task<>()> write);

} // namespace pelorin
