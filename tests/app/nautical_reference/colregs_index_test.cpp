/*
 * Checks how a search text selects parts, rules and annexes of the COLREGs index, and how strictly
 * the content document behind it is read. The fixture tests use the asset files, whose root is set
 * before each test and reset after it. described() flattens a returned view into lines, so a whole
 * result compares as one list. The content test needs no assets: it builds small JSON documents in
 * memory and breaks one property at a time.
 */
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/nautical_reference/colregs_index.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

class ColregsIndexTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        // PELORIN_BIN_DIR must name the folder that holds data/assets. If it is unset, the path
        // becomes plain /data/assets.
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so that the next test does not inherit this root.
        AssetBundle::resetForTesting();
        TestEnvironment::TearDown();
    }

    // "A: 1 2 3 (open)" per shown part, then the annex positions.
    static QStringList described(const ColregsIndexView& view)
    {
        QStringList lines;
        for (const ColregsIndexPart& part : view.parts) {
            QStringList rules;
            for (const int rule : part.rules)
                rules.append(QString::number(rule));
            // Part and annex positions count from zero. Part 1 with rule 12 expanded gives "B: 12
            // (open)", since u'A' + 1 is B.
            lines.append(QStringLiteral("%1: %2%3")
                             .arg(QChar(char16_t(u'A' + part.part)))
                             .arg(rules.join(QLatin1Char(' ')), part.expanded ? QStringLiteral(" (open)") : QString()));
        }
        if (view.annexSection) {
            QStringList annexes;
            for (const int annex : view.annexes)
                annexes.append(QString::number(annex + 1));
            lines.append(QStringLiteral("annexes: ") + annexes.join(QLatin1Char(' ')));
        }
        // Added after the other lines, so a view that claimed to be empty while still showing a
        // part would fail the comparison.
        if (view.nothingFound())
            lines.append(QStringLiteral("nothing"));
        return lines;
    }
};

// Both ends are included: 1 and 3 give "1 2 3". A first above last gives an empty string.
QString colregsRange(int first, int last)
{
    QStringList rules;
    for (int rule = first; rule <= last; ++rule)
        rules.append(QString::number(rule));
    return rules.join(QLatin1Char(' '));
}

} // namespace

TEST_F(ColregsIndexTest, TheRulesViewListsWhatTheQueryFinds)
{
    const ColregsContent& content = colregsContent();
    // No part carries "(open)" here: without a search the parts are listed collapsed.
    const QStringList everything{QStringLiteral("A: ") + colregsRange(1, 3),
                                 QStringLiteral("B: ") + colregsRange(4, 19),
                                 QStringLiteral("C: ") + colregsRange(20, 31),
                                 QStringLiteral("D: ") + colregsRange(32, 37),
                                 QStringLiteral("E: 38"),
                                 QStringLiteral("F: ") + colregsRange(39, 41),
                                 QStringLiteral("annexes: 1 2 3 4")};
    // A query matches inside a longer text, so "Rule 1" finds rule 1 and also 10 to 19, but not
    // 21. Case and outer spaces do not matter, while Greek accents do: "κανονας 7" without its
    // accent finds nothing.
    const struct {
        const char* query;
        QStringList lines;
    } cases[] = {
        {"", everything},
        {"   ", everything},
        {"12", {"B: 12 (open)"}},
        {"Rule 1", {"A: 1 (open)", "B: 10 11 12 13 14 15 16 17 18 19 (open)"}},
        {"RULE 1", {"A: 1 (open)", "B: 10 11 12 13 14 15 16 17 18 19 (open)"}},
        {"lights", {QStringLiteral("C: ") + colregsRange(20, 31) + QStringLiteral(" (open)"), "annexes: 1"}},
        {"κανόνας 7", {"B: 7 (open)"}},
        {"κανονας 7", {"nothing"}},
        {"xyzzy", {"nothing"}},
        {"  Distress ", {"D: 37 (open)", "annexes: 4"}},
        // Part E by its name; rule 18's Greek summary mentions exceptions too.
        {"εξαιρέσεις", {"B: 18 (open)", "E: 38 (open)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(described(colregsIndexView(content, QString::fromUtf8(c.query))), c.lines) << c.query;
}

TEST_F(ColregsIndexTest, HeadingsAndTheRuleMatchFollowTheirOwnWords)
{
    const ColregsContent& content = colregsContent();
    // Stops the test here if the count differs, because the lines below index into parts.
    ASSERT_EQ(content.parts.size(), 6u);
    // A part with a single rule still gets both ends of its range, 38–38.
    EXPECT_EQ(colregsPartSubtitle(content.parts[4], QStringLiteral("en")), QStringLiteral("Rules 38–38"));
    EXPECT_EQ(colregsPartSubtitle(content.parts[4], QStringLiteral("el")), QStringLiteral("Κανόνες 38–38"));
    EXPECT_EQ(colregsPartSubtitle(content.parts[1], QStringLiteral("en")), QStringLiteral("Rules 4–19"));
    EXPECT_EQ(colregsRuleHeading(content, 5, QStringLiteral("en")), QStringLiteral("Rule 5 — Look-out"));
    EXPECT_EQ(colregsRuleHeading(content, 5, QStringLiteral("el")), QStringLiteral("Κανόνας 5 — Επιτήρηση"));
    // The number only counts with its rule; a summary is matched by its words.
    EXPECT_TRUE(colregsMatches(QStringLiteral("rule 7"), QStringLiteral("x"), QStringLiteral("y"), 7));
    EXPECT_FALSE(colregsMatches(QStringLiteral("rule 7"), QStringLiteral("x"), QStringLiteral("y")));
    // The same phrase is tried on two rules, so a match that ignored the rule number would be
    // noticed.
    EXPECT_TRUE(colregsMatchesRule(content, QStringLiteral("steady bearing"), 7));
    EXPECT_FALSE(colregsMatchesRule(content, QStringLiteral("steady bearing"), 8));
}

TEST(ColregsContentTest, AnAssetOfTheWrongShapeIsRefused)
{
    // Forty-one identical rules joined by commas; the comma is left out before the first one only.
    const QByteArray good = [] {
        QByteArray rules;
        for (int i = 0; i < 41; ++i)
            rules += QByteArray(i ? "," : "") + R"({"titleEl":"t","titleEn":"t","textEl":"x","textEn":"x"})";
        return rules;
    }();
    // Wraps the given rules and parts in an otherwise complete document. Only the lights row count
    // varies; sounds and priority stay at 9 rows and the sailing cards at 6.
    const auto document = [&](const QByteArray& rules, const QByteArray& parts, int lights) {
        QByteArray row = R"(["a","b","c","d","1"])";
        const auto list = [&](int count) {
            QByteArray out;
            for (int i = 0; i < count; ++i)
                out += QByteArray(i ? "," : "") + row;
            return "[" + out + "]";
        };
        QByteArray cards;
        for (int i = 0; i < 6; ++i)
            cards += QByteArray(i ? "," : "")
                + R"({"titleEl":"a","titleEn":"b","textEl":"c","textEn":"d","reference":"e"})";
        return "{\"rules\":[" + rules + "],\"parts\":" + parts
            + ",\"annexes\":[],\"references\":{\"lights\":" + list(lights) + ",\"sounds\":" + list(9)
            + ",\"priority\":" + list(9) + "},\"sailingCards\":[" + cards + "]}";
    };
    const QByteArray parts = R"([{"el":"a","en":"b","first":1,"last":20},{"el":"a","en":"b","first":21,"last":41}])";
    // The unbroken document must be accepted first. Otherwise the cases below could throw for a
    // reason they share instead of the one named in their label.
    EXPECT_EQ(readColregsContent(document(good, parts, 10)).rules.size(), 41u);
    const struct {
        const char* label;
        // Cutting at the last ",{" drops the final rule and leaves 40. Commas inside a rule are
        // followed by a quote, so they cannot match.
        QByteArray json;
    } cases[] = {
        {"40 rules", document(good.left(good.lastIndexOf(",{")), parts, 10)},
        {"a gap between parts",
         document(good, R"([{"el":"a","en":"b","first":1,"last":20},{"el":"a","en":"b","first":22,"last":41}])", 10)},
        {"rules past 41", document(good, R"([{"el":"a","en":"b","first":1,"last":42}])", 10)},
        {"nine lights rows", document(good, parts, 9)},
    };
    for (const auto& c : cases)
        EXPECT_THROW(readColregsContent(c.json), FormatError) << c.label;
}
