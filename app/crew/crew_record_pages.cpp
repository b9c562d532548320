/*
 * Reads a paged listing to its end in one coroutine, making the calls one after another because
 * each request needs the token from the page before. The parameters are taken by value so that
 * they live in the coroutine while it is suspended.
 */
#include "app/crew/crew_record_pages.h"

#include "app/core/errors.h"

#include <QSet>

#include <utility>

namespace pelorin {

QCoro::Task<JsonValue> crewRecordPages(CrewCall call, QString op, JsonValue arguments)
{
    JsonValue records = JsonValue::array();
    QSet<QString> seenTokens;
    while (true) {
        // Named task: GCC 12 destroys temporaries of an awaited expression twice.
        QCoro::Task<JsonValue> reading = call(op, arguments);
        JsonValue page = co_await std::move(reading);
        JsonValue listed = page.take(QStringLiteral("records"));
        if (!listed.isArray())
            throw FormatError(QStringLiteral("Expected a list of rows."));
        for (JsonValue& record : listed.takeItems())
            records.append(std::move(record));
        const JsonValue next = page.value(QStringLiteral("nextPageToken"));
        if (!next.isString() || next.toString().isEmpty())
            co_return records;
        // Tested before the next call: tokens A, B, A throw after the third page instead of
        // looping for ever.
        if (seenTokens.contains(next.toString()))
            throw StateError(QStringLiteral("The shared records repeated a page. Refresh again."),
                             QStringLiteral("Τα κοινά αρχεία επανέλαβαν μια σελίδα. Ανανέωσε ξανά."));
        seenTokens.insert(next.toString());
        // Replaces the previous page's token; the other arguments are sent again unchanged.
        arguments.insert(QStringLiteral("pageToken"), next.toString());
    }
}

} // namespace pelorin
