/*
 * Pins the rules behind the distress request form as plain functions, with no screen or network
 * involved. They turn errors and server answers into English or Greek sentences, check the details
 * and phone before sending, and find the one network vessel that belongs to a local boat. They
 * also decide whether a pending request can still be used and how a GPS fix is shown. Most tests
 * are tables that run each row through the function, usually in both languages, so a new wording
 * or rule is added as a row.
 */
#include "app/account/callable_function.h"
#include "app/core/errors.h"
#include "app/safety/marivo_position.h"
#include "app/safety/sos_hub_rules.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace pelorin;

TEST(SosFailureTextTest, EachKindOfFailureIsToldInTheUsersWords)
{
    const QString step = QStringLiteral("request dispatch");
    const QString stepGreek = QStringLiteral("αποστολή αιτήματος");
    struct Case {
        const char* message;
        const char* english;
        const char* greek;
    };
    // All rows are raised with the same code, so the server's message alone selects the wording
    // and must match the server's text. Two messages may share one answer, as the two about an
    // accurate fix do. A message with no wording of its own, "SOS not found.", falls back to a
    // sentence with the step and the code.
    const Case refusals[] = {
        {"No opted-in vessels with a recent position in range.",
         "No eligible vessels within 10 NM. No request was sent.",
         "Δεν βρέθηκε σκάφος με ενεργές ειδοποιήσεις και πρόσφατη θέση GPS εντός 10 ν.μ. Δεν στάλθηκε αίτημα."},
        {"Fresh accurate GPS fix required.", "A new, more accurate GPS position is required.",
         "Χρειάζεται νέα και ακριβέστερη θέση GPS."},
        {"Share a fresh accurate GPS position first.", "A new, more accurate GPS position is required.",
         "Χρειάζεται νέα και ακριβέστερη θέση GPS."},
        {"Share a recent GPS position first.", "A recent vessel GPS position is required.",
         "Χρειάζεται πρόσφατη θέση GPS για το σκάφος."},
        {"Only a draft can be sent.", "This request is no longer a draft. Create a new request.",
         "Το αίτημα έχει ήδη κλείσει. Δημιούργησε νέο αίτημα."},
        {"Wait 60 seconds before another SOS.", "Wait 60 seconds before sending another request.",
         "Περίμενε 60 δευτερόλεπτα πριν στείλεις νέο αίτημα."},
        {"SOS not found.", "Marivo did not confirm the action (request dispatch, failed-precondition).",
         "Το Marivo δεν επιβεβαίωσε την ενέργεια (αποστολή αιτήματος, failed-precondition)."},
    };
    for (const Case& c : refusals) {
        const CloudFunctionError refusal(QStringLiteral("failed-precondition"), QString::fromUtf8(c.message));
        EXPECT_EQ(sosFailureText(refusal, step, QStringLiteral("en")), QString::fromUtf8(c.english)) << c.message;
        EXPECT_EQ(sosFailureText(refusal, stepGreek, QStringLiteral("el")), QString::fromUtf8(c.greek)) << c.message;
        // One refusal alone ends the request: the one saying it is no longer a draft. After the
        // others the same request can be tried again, for instance once a better position is
        // there.
        EXPECT_EQ(sosFailureEndsTheRequest(refusal), QByteArray(c.message) == "Only a draft can be sent.") << c.message;
    }

    // A state error keeps its own message, in Greek when it has a Greek wording.
    const StateError bilingual(QStringLiteral("Location is disabled."),
                               QStringLiteral("Το GPS είναι απενεργοποιημένο."));
    EXPECT_EQ(sosFailureText(bilingual, step, QStringLiteral("en")), QStringLiteral("Location is disabled."));
    EXPECT_EQ(sosFailureText(bilingual, step, QStringLiteral("el")), QStringLiteral("Το GPS είναι απενεργοποιημένο."));
    // Without a Greek wording the English one is shown on a Greek screen too, as that says more
    // than the general failure text.
    const StateError englishOnly(QStringLiteral("Crew service unavailable. Check server deployment."));
    EXPECT_EQ(sosFailureText(englishOnly, step, QStringLiteral("el")),
              QStringLiteral("Crew service unavailable. Check server deployment."));
    // The same words in a state error do not end the request, because the decision needs a refusal
    // from the cloud function and not just the text.
    EXPECT_FALSE(sosFailureEndsTheRequest(StateError(QStringLiteral("Only a draft can be sent."))));

    // Errors of other kinds get one general sentence, and their own technical message is not
    // shown. They are passed as the base type, so the function has to tell the kinds apart at run
    // time. The loop owns the objects and deletes each after its checks.
    for (const std::exception* other : std::initializer_list<const std::exception*>{
             new FormatError(QStringLiteral("incidentId is not a text")), new std::runtime_error("socket closed"),
             new TimeoutError(QStringLiteral("The request timed out."))}) {
        EXPECT_EQ(sosFailureText(*other, step, QStringLiteral("en")), QStringLiteral("The Marivo action failed."));
        EXPECT_EQ(sosFailureText(*other, step, QStringLiteral("el")), QStringLiteral("Η ενέργεια Marivo απέτυχε."));
        delete other;
    }
}

TEST(SosReceiptTextTest, TheRemarkFollowsOnlyAPhoneThatWasSentAndNotKept)
{
    struct Case {
        bool phoneSent;
        JsonValue saved;
        bool remark;
    };
    // The phone counts as kept only when the answer is the JSON value true. False, a missing value
    // and the text "true" all bring the remark, so the user is not left believing the number was
    // passed on. With no phone sent there is nothing to remark on.
    const Case cases[] = {
        {true, JsonValue(true), false},   {true, JsonValue(false), true},
        {true, JsonValue(), true},        {true, JsonValue(QStringLiteral("true")), true},
        {false, JsonValue(false), false},
    };
    for (const Case& c : cases) {
        const QString english = sosReceiptText(JsonValue(qint64(3)), c.phoneSent, c.saved, QStringLiteral("en"));
        EXPECT_EQ(english,
                  QStringLiteral("Request queued for 3 vessels. Receipt is unconfirmed.")
                      + (c.remark ? QStringLiteral(" The phone number was not saved with the request.") : QString()));
        const QString greek = sosReceiptText(JsonValue(qint64(3)), c.phoneSent, c.saved, QStringLiteral("el"));
        EXPECT_EQ(greek,
                  QStringLiteral("Το αίτημα μπήκε σε ουρά για 3 σκάφη. Η παραλαβή δεν έχει επιβεβαιωθεί.")
                      + (c.remark ? QStringLiteral(" Το τηλέφωνο δεν αποθηκεύτηκε στο αίτημα.") : QString()));
    }
}

TEST(SosReceiptTextTest, OneVesselIsSingularAndEveryOtherCountPlural)
{
    // The count may arrive as a number or as text, and "1" must be singular as well. Eleven is
    // there because it ends in 1 and is still plural.
    const struct {
        JsonValue recipients;
        const char* english;
        const char* greek;
    } cases[] = {
        {JsonValue(qint64(1)), "Request queued for 1 vessel. Receipt is unconfirmed.",
         "Το αίτημα μπήκε σε ουρά για 1 σκάφος. Η παραλαβή δεν έχει επιβεβαιωθεί."},
        {JsonValue(QStringLiteral("1")), "Request queued for 1 vessel. Receipt is unconfirmed.",
         "Το αίτημα μπήκε σε ουρά για 1 σκάφος. Η παραλαβή δεν έχει επιβεβαιωθεί."},
        {JsonValue(qint64(2)), "Request queued for 2 vessels. Receipt is unconfirmed.",
         "Το αίτημα μπήκε σε ουρά για 2 σκάφη. Η παραλαβή δεν έχει επιβεβαιωθεί."},
        {JsonValue(qint64(11)), "Request queued for 11 vessels. Receipt is unconfirmed.",
         "Το αίτημα μπήκε σε ουρά για 11 σκάφη. Η παραλαβή δεν έχει επιβεβαιωθεί."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(sosReceiptText(c.recipients, false, JsonValue(), QStringLiteral("en")), QString::fromUtf8(c.english));
        EXPECT_EQ(sosReceiptText(c.recipients, false, JsonValue(), QStringLiteral("el")), QString::fromUtf8(c.greek));
    }
}

TEST(SosNetworkBoatIdTest, OnlyOneRowLinkedToTheBoatWithATextIdNamesTheVessel)
{
    struct Case {
        const char* label;
        const char* boats;
        const char* uuid;
        std::optional<QString> id;
    };
    // Two rows with the same uuid give no answer rather than the first row, since the request
    // could otherwise go out for the wrong vessel. An id that is empty or a number is refused too.
    // In the last case both uuids are empty and would match each other, yet a boat without a uuid
    // must not be linked.
    const Case cases[] = {
        {"one linked row among others",
         R"({"boats":[{"id":"w_other","localBoatUuid":"u-2"},{"id":"w_1","localBoatUuid":"u-1"},{"id":"w_crew","localBoatUuid":null}]})",
         "u-1", QStringLiteral("w_1")},
        {"two rows with the same uuid",
         R"({"boats":[{"id":"w_1","localBoatUuid":"u-1"},{"id":"w_2","localBoatUuid":"u-1"}]})", "u-1", std::nullopt},
        {"no linked row", R"({"boats":[{"id":"w_1","localBoatUuid":"u-2"}]})", "u-1", std::nullopt},
        {"an empty id", R"({"boats":[{"id":"","localBoatUuid":"u-1"}]})", "u-1", std::nullopt},
        {"a number for an id", R"({"boats":[{"id":7,"localBoatUuid":"u-1"}]})", "u-1", std::nullopt},
        {"no boats list", R"({"workspaces":[]})", "u-1", std::nullopt},
        {"a boat without uuid", R"({"boats":[{"id":"w_1","localBoatUuid":""}]})", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sosNetworkBoatId(JsonValue::parse(c.boats), QString::fromLatin1(c.uuid)), c.id) << c.label;
}

TEST(SosRequestFormTest, DetailsAndPhoneAreCheckedAsTheyWillBeSent)
{
    // Blanks and line breaks alone count as no description. The function returns the sentence to
    // show, or nullopt when the details can be sent.
    EXPECT_EQ(sosDetailsProblem(QStringLiteral("  \n "), QStringLiteral("en")),
              QStringLiteral("Describe the problem."));
    EXPECT_EQ(sosDetailsProblem(QString(), QStringLiteral("el")), QStringLiteral("Περιέγραψε το πρόβλημα."));
    EXPECT_EQ(sosDetailsProblem(QStringLiteral("Engine failure"), QStringLiteral("en")), std::nullopt);
    struct Case {
        const char* phone;
        bool valid;
    };
    // The phone is optional, so an empty or blank field passes. Spaces, brackets and hyphens are
    // allowed between the digits, and a leading plus or 00 is accepted. Two digits are too few,
    // and the last number is too long with 16, while the one with 14 passes.
    const Case phones[] = {{"", true},
                           {"   ", true},
                           {"691 234 5678", true},
                           {"+30 (210) 123-4567", true},
                           {"0030 6912345678", true},
                           {"12", false},
                           {"call me", false},
                           {"+3069123456789012", false}};
    for (const Case& c : phones) {
        // The sentence is wrapped in an optional so that both branches of the choice have one
        // type; a valid number must give nullopt.
        EXPECT_EQ(sosPhoneProblem(QString::fromLatin1(c.phone), QStringLiteral("en")),
                  c.valid ? std::nullopt : std::optional<QString>(QStringLiteral("Enter a valid phone number.")))
            << c.phone;
    }
    EXPECT_EQ(sosPhoneProblem(QStringLiteral("12"), QStringLiteral("el")), QStringLiteral("Βάλε έγκυρο τηλέφωνο."));
}

TEST(SosPendingRequestTest, OnlyTheSameUserVesselDetailsAndPhoneKeepTheRequest)
{
    // The fields are filled by position: vessel, details, phone, request id, user. The comparison
    // takes them in another order, with the user first and without the request id, so the two
    // lists must not be copied from one another.
    const SosPendingRequest pending{QStringLiteral("w_1"), QStringLiteral("Taking water"),
                                    QStringLiteral("+306912345678"), QStringLiteral("r1"), QStringLiteral("uid-a")};
    EXPECT_TRUE(sosRequestIsTheSame(pending, QStringLiteral("uid-a"), QStringLiteral("w_1"),
                                    QStringLiteral("Taking water"), QStringLiteral("+306912345678")));
    // From here each call changes a single value, which shows that every one of the four is
    // compared by itself. Any difference means the stored request must not be sent again under its
    // old id.
    EXPECT_FALSE(sosRequestIsTheSame(pending, QStringLiteral("uid-b"), QStringLiteral("w_1"),
                                     QStringLiteral("Taking water"), QStringLiteral("+306912345678")));
    EXPECT_FALSE(sosRequestIsTheSame(pending, QStringLiteral("uid-a"), QStringLiteral("w_2"),
                                     QStringLiteral("Taking water"), QStringLiteral("+306912345678")));
    EXPECT_FALSE(sosRequestIsTheSame(pending, QStringLiteral("uid-a"), QStringLiteral("w_1"),
                                     QStringLiteral("Taking water fast"), QStringLiteral("+306912345678")));
    // Leaving the phone out counts as a change like any other, so the earlier request with a
    // number is not reused.
    EXPECT_FALSE(sosRequestIsTheSame(pending, QStringLiteral("uid-a"), QStringLiteral("w_1"),
                                     QStringLiteral("Taking water"), QString()));
}

TEST(SosGpsTextTest, AFixShowsSixDecimalsAndTheRoundedAccuracyElseWhyThereIsNone)
{
    // Coordinates are filled up to six decimals, 37.9838 to 37.983800, and the accuracy is rounded
    // to whole metres, 8.6 to 9. The negative longitude shows that the sign is kept, with no
    // letter for east or west.
    const PositionFix fix{37.9838, -0.5, 8.6, {}};
    EXPECT_EQ(sosGpsText(fix, std::nullopt, QStringLiteral("en")),
              QStringLiteral("37.983800, -0.500000\nAccuracy: 9 m"));
    EXPECT_EQ(sosGpsText(fix, std::nullopt, QStringLiteral("el")),
              QStringLiteral("37.983800, -0.500000\nΑκρίβεια: 9 m"));
    // With no fix, the reason passed in is shown as it is. The general sentence in the user's
    // language appears only when there is no reason either.
    EXPECT_EQ(sosGpsText(std::nullopt, QStringLiteral("Location is disabled."), QStringLiteral("en")),
              QStringLiteral("Location is disabled."));
    EXPECT_EQ(sosGpsText(std::nullopt, std::nullopt, QStringLiteral("en")),
              QStringLiteral("GPS position unavailable."));
    EXPECT_EQ(sosGpsText(std::nullopt, std::nullopt, QStringLiteral("el")), QStringLiteral("Δεν βρέθηκε θέση GPS."));
}
