/*
 * Checks three rules for CV PDFs through tables of cases: which picked file is accepted, when the
 * previous file may be removed, and which title is used. Each loop prints its case's name on
 * failure, so a broken row can be found. Nothing here touches a drive or disk.
 */
#include "app/maritime_cv/maritime_cv_pdf_rules.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

QByteArray cvPdfRulesBytes(qsizetype size)
{
    // The mark takes 5 bytes and filler the rest, so size 5 is the mark alone and 64 adds 59
    // fillers. Shorter input must be spelled out, as in the first case.
    return QByteArray("%PDF-") + QByteArray(size - 5, 'x');
}

} // namespace

TEST(MaritimeCvPdfRules, APickedFileIsACvPdfOnlyWithinTheSizeTheNameAndTheMark)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool valid;
    };
    // 5242880 is 5 * 1024 * 1024 and still passes; one byte more fails.
    const Case cases[] = {
        {"cv.pdf", QByteArray("%PDF"), false}, // 4 bytes: too short for the mark
        {"cv.pdf", cvPdfRulesBytes(5), true},
        {"cv.pdf", cvPdfRulesBytes(5242880), true},
        {"cv.pdf", cvPdfRulesBytes(5242881), false},
        {"CV.PDF", cvPdfRulesBytes(64), true},
        {"Βιογραφικό.Pdf", cvPdfRulesBytes(64), true},
        {"cv.pdf", QByteArray("<html>not a pdf</html>"), false},
        {"cv.pdf", QByteArray(" %PDF-1.7 leading space"), false},
        {"cv.txt", cvPdfRulesBytes(64), false},
        {"cv.pdf.txt", cvPdfRulesBytes(64), false},
        {"pdf", cvPdfRulesBytes(64), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isMaritimeCvPdf(QString::fromUtf8(c.name), c.bytes), c.valid) << c.name << " " << c.bytes.size();
}

TEST(MaritimeCvPdfRules, ThePreviousFileGoesOnlyWhenTheSavedCvNoLongerPointsToIt)
{
    // The new id and the saving account stay fixed, so a row varies only the previous id, its
    // account and the saved flag.
    const auto old = [](std::optional<QString> id, std::optional<QString> email, bool saved) {
        return MaritimeCvPdfReplacement{std::move(id), std::move(email), QStringLiteral("new"),
                                        QStringLiteral("Ann@Example.com"), saved};
    };
    struct Case {
        const char* what;
        MaritimeCvPdfReplacement replacement;
        bool removes;
    };
    const Case cases[] = {
        {"same account, other letter case", old(QStringLiteral("old"), QStringLiteral(" ann@example.COM "), true),
         true},
        {"another account's file", old(QStringLiteral("old"), QStringLiteral("crew@other.example"), true), false},
        {"the save did not write the new id", old(QStringLiteral("old"), QStringLiteral("ann@example.com"), false),
         false},
        {"the drive gave the same id", old(QStringLiteral("new"), QStringLiteral("ann@example.com"), true), false},
        {"no previous file", old(std::nullopt, std::nullopt, true), false},
        {"a previous id without its account", old(QStringLiteral("old"), std::nullopt, true), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(removesPreviousMaritimeCvPdf(c.replacement), c.removes) << c.what;

    EXPECT_EQ(maritimeCvPdfTitle(std::nullopt), QStringLiteral("Maritime CV.pdf"));
    // A null title falls back just like an absent one.
    EXPECT_EQ(maritimeCvPdfTitle(QString()), QStringLiteral("Maritime CV.pdf"));
    EXPECT_EQ(maritimeCvPdfTitle(QStringLiteral("Ann.pdf")), QStringLiteral("Ann.pdf"));
}
