/*
 * Hands requests for the charter screens on to openers connected at run time. One shared instance
 * holds a function per screen; a request copies the function it needs, refuses with a StateError
 * when that is empty, and awaits the task it returns.
 */
#include "app/charters/charter_screens.h"

#include "app/core/errors.h"

namespace pelorin {

namespace {

[[noreturn]] void charterScreensUnavailable()
{
    // StateError takes the English text first, whereas pickText takes the Greek one first.
    throw StateError(QStringLiteral("The charter screens are not available."),
                     QStringLiteral("Οι οθόνες ναυλώσεων δεν είναι διαθέσιμες."));
}

// Runs a copy of the opener, so one replaced meanwhile does not pull the function out from
// under the call.
QCoro::Task<> charterScreensRun(std::function<QCoro::Task<>(CharterPage*, Row)> opener, CharterPage* page, Row charter)
{
    // This runs inside a coroutine, so the error reaches the caller when the task is awaited, not
    // at the call.
    if (!opener)
        charterScreensUnavailable();
    QCoro::Task<> shown = opener(page, std::move(charter));
    co_await std::move(shown);
}

} // namespace

CharterScreens& CharterScreens::instance()
{
    static CharterScreens screens;
    return screens;
}

QCoro::Task<std::optional<Row>> CharterScreens::editCharter(QWidget* over, AccountDatabase& records,
                                                            CharterEditorValues values, bool canWrite, bool saved)
{
    if (!m_openers.editor)
        charterScreensUnavailable();
    // The copy lives in this coroutine's frame until the editor is done, so captures of the opener
    // stay valid meanwhile.
    const auto opener = m_openers.editor;
    QCoro::Task<std::optional<Row>> editing = opener(over, records, std::move(values), canWrite, saved);
    co_return co_await std::move(editing);
}

QCoro::Task<> CharterScreens::openApa(CharterPage* page, Row charter)
{
    return charterScreensRun(m_openers.apa, page, std::move(charter));
}

QCoro::Task<> CharterScreens::openLog(CharterPage* page, Row charter)
{
    return charterScreensRun(m_openers.log, page, std::move(charter));
}

QCoro::Task<> CharterScreens::exportCrewManifest(CharterPage* page, Row charter)
{
    return charterScreensRun(m_openers.crewManifest, page, std::move(charter));
}

} // namespace pelorin
