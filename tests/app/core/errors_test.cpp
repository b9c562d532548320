/*
 * Checks the text errorText gives for each kind of error, first with no language named and then
 * for English and Greek. Each case holds a function that throws, and the loop catches the result
 * as std::exception, so the kind has to be recognised from the object itself. what() stays the
 * English text, whatever language the screen asks for.
 */
#include "app/core/errors.h"
#include "app/core/http_client.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace pelorin;

TEST(ErrorText, EachKindRendersWhatTheUserSees)
{
    struct Case {
        // An error stored as a std::exception would be cut down to that base; throwing it inside
        // the call keeps its real type.
        std::function<void()> raise;
        const char* expected;
    };
    // StateError and UnsupportedError put words of their own in front, while the others show the
    // message bare. The number given to DatabaseError does not appear in the text.
    const Case cases[] = {
        {[] { throw ArgumentError("Payment UUID is required"); }, "Payment UUID is required"},
        {[] { throw StateError("No accessible Drive backup."); }, "Bad state: No accessible Drive backup."},
        {[] { throw UnsupportedError("Not here"); }, "Unsupported operation: Not here"},
        {[] { throw FormatError("File too small"); }, "File too small"},
        {[] { throw TimeoutError("Timed out"); }, "Timed out"},
        {[] { throw AuthError("Sign in again"); }, "Sign in again"},
        {[] { throw DatabaseError("UNIQUE constraint failed: boats.uuid", 2067); },
         "UNIQUE constraint failed: boats.uuid"},
        {[] { throw std::runtime_error("plain"); }, "plain"},
    };
    for (const Case& c : cases) {
        try {
            c.raise();
            // FAIL leaves the whole test, so the cases after this one do not run.
            FAIL() << "no error raised";
        } catch (const std::exception& error) {
            EXPECT_EQ(errorText(error), QString::fromUtf8(c.expected));
            EXPECT_STREQ(error.what(), c.expected);
        }
    }
}

TEST(ErrorText, AGreekScreenShowsTheGreekWordingWhereThereIsOne)
{
    struct Case {
        std::function<void()> raise;
        const char* english;
        const char* greek;
    };
    // A Greek wording given as the second argument is shown as it is, without a counterpart to the
    // "Bad state:" of the English text. An error from outside the program's own types, such as
    // std::runtime_error, gets the general sentence for the unexpected.
    const Case cases[] = {
        {[] { throw StateError("Could not open the browser.", "Δεν ήταν δυνατό να ανοίξει ο περιηγητής."); },
         "Bad state: Could not open the browser.", "Δεν ήταν δυνατό να ανοίξει ο περιηγητής."},
        {[] { throw TimeoutError("Timed out", "Έληξε ο χρόνος"); }, "Timed out", "Έληξε ο χρόνος"},
        // Without a Greek wording a Greek screen says what kind of failure it was, never an
        // English sentence.
        {[] { throw StateError("Drive is busy."); }, "Bad state: Drive is busy.",
         "Η ενέργεια δεν είναι δυνατή αυτή τη στιγμή."},
        {[] { throw FormatError("File too small"); }, "File too small", "Τα δεδομένα δεν έχουν την αναμενόμενη μορφή."},
        {[] { throw DatabaseError("disk I/O error", 10); }, "disk I/O error",
         "Σφάλμα της βάσης δεδομένων αυτής της συσκευής."},
        {[] { throw TransportError("Network request failed: the connection was refused."); },
         "Network request failed: the connection was refused.", "Η σύνδεση με το δίκτυο απέτυχε."},
        {[] { throw std::runtime_error("plain"); }, "plain", "Παρουσιάστηκε απρόσμενο σφάλμα."},
    };
    for (const Case& c : cases) {
        try {
            c.raise();
            FAIL() << "no error raised";
        } catch (const std::exception& error) {
            EXPECT_EQ(errorText(error, QStringLiteral("en")), QString::fromUtf8(c.english));
            EXPECT_EQ(errorText(error, QStringLiteral("el")), QString::fromUtf8(c.greek));
            EXPECT_STREQ(error.what(), c.english);
        }
    }
}
