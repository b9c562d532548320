/*
 * Checks that passengers are written into the first sheet of the manifest template and that the
 * finished workbook is handed to the share sheet. Most tests call the workbook builder directly on
 * template bytes, then look at the sheet both as raw XML and as cells parsed by an XML reader. The
 * raw view pins the exact markup, and the parsed view proves that the escaping can be undone. The
 * export test runs the whole path through a share channel handler that the fixture installs, so it
 * depends on the singletons being attached in SetUp and released in TearDown.
 */
#include "app/charters/manifest_nationalities.h"
#include "app/charters/passenger_manifest_export.h"
#include "app/charters/workbook_archive.h"
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/support/task_result.h"
#include "tests/support/test_environment.h"

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

const QString kSheet1 = QStringLiteral("xl/worksheets/sheet1.xml");

// A passenger that passes the completeness check by default. Tests spoil one field at a time, so a
// refusal can be traced to that field.
Row manifestPassenger(const QString& name, const QString& port = QStringLiteral("Lavrio"),
                      const QString& notes = QString())
{
    return Row{{"uuid", "p-" + name},
               {"charter_uuid", "c-1"},
               {"full_name", name},
               {"document_number", "AB123456"},
               {"sex", "F"},
               {"nationality", "GRC"},
               {"birth_date", "1990-05-17"},
               {"embarkation_date", "2025-06-01"},
               {"embarkation_time", "11:00"},
               {"embarkation_port", port},
               {"notes", notes}};
}

// Each cell of the sheet by reference ("A2"), its inline text as an XML reader gives it back.
QMap<QString, QString> manifestCells(const QByteArray& sheet)
{
    // Only cells with inline text show up here: a cell holding just a value has no t element and
    // leaves no key. If a cell had several t elements, the last one would win.
    QMap<QString, QString> cells;
    QXmlStreamReader reader(sheet);
    QString ref;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("c"))
            ref = reader.attributes().value(QStringLiteral("r")).toString();
        else if (reader.name() == QLatin1String("t") && !ref.isEmpty())
            cells.insert(ref, reader.readElementText());
    }
    // The loop also ends on malformed XML, because atEnd turns true on an error. Without this
    // check a broken sheet would look like one with fewer cells.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return cells;
}

// The passenger manifest written from the template the build makes, with a share sheet that
// keeps what it was handed.
class PassengerManifestExportTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        m_template = AssetBundle::instance().load(QStringLiteral("templates/passengers_manifest.xlsx"));
        PlatformChannels::instance().attach(&m_registry);
        // Stands in for the platform's share sheet. It reads the file while handling the call,
        // since the export deletes its copy afterwards, and it answers with success so that the
        // export has a reply to finish on.
        m_registry.setHandler(channels::kShare,
                              [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            const QVariantMap map = arguments.toMap();
            m_shares.append(map);
            // value(0) yields an empty path when no paths were sent, so the open fails and the
            // bytes stay empty instead of the index going out of range.
            QFile file(map.value(QStringLiteral("paths")).toStringList().value(0));
            m_sharedBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            reply(QVariantMap{{QStringLiteral("status"), QStringLiteral("success")}});
        });
    }
    void TearDown() override
    {
        // The registry is a member of this fixture and is destroyed with it, so the process-wide
        // channels object must let go of it first.
        PlatformChannels::instance().attach(nullptr);
        AssetBundle::resetForTesting();
        TestEnvironment::TearDown();
    }

    QByteArray sheetOf(const QByteArray& workbook) const
    {
        return workbookEntry(readWorkbookEntries(workbook), kSheet1).data;
    }
    // The template with its first sheet replaced.
    QByteArray templateWithSheet(const QString& sheet) const
    {
        // Every other entry keeps its bytes and its place, so a failure can only come from the
        // replaced sheet.
        auto entries = readWorkbookEntries(m_template);
        for (auto& entry : entries) {
            if (entry.name == kSheet1)
                entry.data = sheet.toUtf8();
        }
        return writeWorkbookEntries(entries);
    }
    // Gives the error text, or an empty string when the workbook was built. Comparing with an
    // empty string therefore means the passengers were accepted.
    QString failureOf(const QByteArray& workbook, const Rows& passengers) const
    {
        try {
            PassengerManifestExport::workbook(workbook, passengers);
        } catch (const AppError& error) {
            return error.text();
        }
        return {};
    }

    QByteArray m_template;
    engine::MethodChannelRegistry m_registry;
    QList<QVariantMap> m_shares;
    // What the shared file contained at the time of the call, kept because the file itself is gone
    // by the time a test looks.
    QByteArray m_sharedBytes;
};

TEST_F(PassengerManifestExportTest, ThreePassengersFillRowsTwoToFourAndTheDimension)
{
    const QByteArray sheet = sheetOf(PassengerManifestExport::workbook(
        m_template,
        {manifestPassenger("Anna"), manifestPassenger("Petros", "Pireas", "Skipper's friend"),
         manifestPassenger("Eleni")}));
    const QString xml = QString::fromUtf8(sheet);
    // The header plus three passengers makes four rows, and the columns run from A to I, which
    // gives A1:I4.
    EXPECT_TRUE(xml.contains(QStringLiteral("<dimension ref=\"A1:I4\"/>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<row r=\"2\"><c r=\"A2\" s=\"2\" t=\"inlineStr\"><is><t>Anna</t></is></c>"
                                            "<c r=\"B2\" s=\"2\" t=\"inlineStr\"><is><t>AB123456</t></is></c>")));
    // Empty notes still produce a cell with empty text, so each passenger row spans all nine
    // columns.
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<c r=\"I2\" s=\"2\" t=\"inlineStr\"><is><t></t></is></c></row><row r=\"3\">")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<row r=\"5\"")));

    const auto cells = manifestCells(sheet);
    EXPECT_EQ(cells.value("A1"), QStringLiteral("Full name / Ονοματεπώνυμο")) << "the header row stays";
    EXPECT_EQ(cells.value("H3"), "Pireas");
    EXPECT_EQ(cells.value("I3"), "Skipper's friend");
    EXPECT_EQ(cells.value("D4"), "GRC");
    EXPECT_EQ(cells.value("G4"), "11:00");
    // Asks for the key because value() would return an empty string for a missing cell too.
    EXPECT_TRUE(cells.contains("I4"));
}

TEST_F(PassengerManifestExportTest, TextsAreWrittenAsStoredAndReadBackExactly)
{
    const QString name = QStringLiteral(" Smith & <Sons> \"Ltd\" 'Αγ.'");
    // Line feed and tab are legal in XML 1.0 and must survive, while the controls 01, 1B and 0B
    // are not and have to go. The word "two" is thus followed directly by " end".
    const QString notes = QStringLiteral("Line one\nline\ttwo\x01\x1b end\x0b");
    const QByteArray sheet = sheetOf(
        PassengerManifestExport::workbook(m_template, {manifestPassenger(name, "Lavrio", notes)}));
    // The ampersand of the name is escaped exactly once, and the leading blank stands inside the
    // element untouched.
    EXPECT_TRUE(QString::fromUtf8(sheet).contains(
        QStringLiteral("<t> Smith &amp; &lt;Sons&gt; &quot;Ltd&quot; &apos;Αγ.&apos;</t>")));
    const auto cells = manifestCells(sheet);
    EXPECT_EQ(cells.value("A2"), name) << "the leading blank is kept";
    EXPECT_EQ(cells.value("I2"), QStringLiteral("Line one\nline\ttwo end")) << "controls XML forbids are dropped";
}

TEST_F(PassengerManifestExportTest, CharactersXmlForbidsAreDroppedSoTheSheetStillOpens)
{
    // U+FFFE, U+FFFF, a high and a low surrogate each alone, and a pair that stays.
    QString name = QStringLiteral("A");
    name += QChar(0xFFFE);
    name += QChar(0xFFFF);
    name += QChar(0xD800);
    // Keeps the two lone surrogates apart, since side by side they would form a valid pair. It
    // also looks like an entity already, so it has to be written as &amp;lt; to read back as the
    // same four characters.
    name += QStringLiteral("&lt;");
    name += QChar(0xDC00);
    // Outside the basic plane, so QString stores it as two surrogates. Dropping surrogates without
    // looking at their neighbours would destroy it.
    name += QStringLiteral("\U0001F6A2");
    const QByteArray sheet = sheetOf(
        PassengerManifestExport::workbook(m_template, {manifestPassenger(name, "Lavrio", name)}));
    EXPECT_TRUE(QString::fromUtf8(sheet).contains(QStringLiteral("<t>A&amp;lt;\U0001F6A2</t>")));
    const auto cells = manifestCells(sheet);
    EXPECT_EQ(cells.value("A2"), QStringLiteral("A&lt;\U0001F6A2"));
    EXPECT_EQ(cells.value("I2"), QStringLiteral("A&lt;\U0001F6A2"));
}

TEST_F(PassengerManifestExportTest, RefusalsNameTheirCause)
{
    EXPECT_EQ(failureOf(m_template, {}), "No passengers registered for this charter.");
    // The first passenger is complete, so the message has to name the second one. A port made only
    // of blanks counts as missing.
    EXPECT_EQ(failureOf(m_template, {manifestPassenger("Anna"), manifestPassenger("Nikos", "  ")}),
              "Incomplete passenger: Nikos");
    Row noNationality = manifestPassenger(" Maria");
    noNationality.remove("nationality");
    // A field absent from the row is treated like a blank one. The two spaces in the message come
    // from the stored name, which is quoted without trimming.
    EXPECT_EQ(failureOf(m_template, {noNationality}), "Incomplete passenger:  Maria");
    EXPECT_EQ(failureOf(m_template, {manifestPassenger("Anna", "Lavrio", "   ")}), QString()) << "blank notes pass";

    // This sheet has a dimension but no sheetData element, so there is nowhere to put the rows.
    EXPECT_EQ(
        failureOf(templateWithSheet("<worksheet><dimension ref=\"A1\"/></worksheet>"), {manifestPassenger("Anna")}),
        "Unexpected passenger workbook format.");
    // Row 10 begins with the digit 1 but is not row 1. A search for the header that matched only
    // the start of the number would wrongly accept it.
    EXPECT_EQ(failureOf(templateWithSheet("<worksheet><sheetData><row r=\"10\"></row></sheetData></worksheet>"),
                        {manifestPassenger("Anna")}),
              "Passenger workbook header missing.");
    // With the first sheet removed, the lookup itself fails, and its own error comes through
    // unchanged.
    auto entries = readWorkbookEntries(m_template);
    std::erase_if(entries, [](const WorkbookEntry& entry) { return entry.name == kSheet1; });
    EXPECT_EQ(failureOf(writeWorkbookEntries(entries), {manifestPassenger("Anna")}), "Bad state: No element");
}

TEST_F(PassengerManifestExportTest, TemplateRowsBelowTheHeaderAreDropped)
{
    // Rows 2 and 9 play the part of sample data, and the dimension A1:C9 is deliberately out of
    // step with the result. One passenger must leave the header and one row, with the dimension
    // worked out afresh as A1:I2.
    const QByteArray workbook = templateWithSheet(
        "<worksheet><dimension ref=\"A1:C9\"/><sheetData>\n<row r=\"1\" spans=\"1:9\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>\n"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Example</t></is></c></row><row r=\"9\"><c r=\"A9\"><v>1</v></c></row>"
        "</sheetData></worksheet>");
    const QString xml = QString::fromUtf8(
        sheetOf(PassengerManifestExport::workbook(workbook, {manifestPassenger("Anna")})));
    EXPECT_EQ(xml.count(QStringLiteral("<row ")), 2) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("Example")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<dimension ref=\"A1:I2\"/>")));
    // The header row is carried over with its attributes and not rebuilt from its cells.
    EXPECT_TRUE(xml.contains(QStringLiteral("<row r=\"1\" spans=\"1:9\">")));
}

TEST_F(PassengerManifestExportTest, TheWrittenWorkbookReopensAsTheTemplateDid)
{
    const QByteArray written = PassengerManifestExport::workbook(
        m_template, {manifestPassenger("Anna"), manifestPassenger("Nikos")});
    const auto before = readWorkbookEntries(m_template);
    const auto after = readWorkbookEntries(written);
    // Guards the indexing below, which walks both lists in step and so also requires the entries
    // to keep their order.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        // Only the passenger sheet may differ. The other entries must come back byte for byte.
        if (after[i].name != kSheet1) {
            EXPECT_EQ(after[i].data, before[i].data) << after[i].name.toStdString();
        }
        if (after[i].name.endsWith(QLatin1String(".xml")) || after[i].name.endsWith(QLatin1String(".rels"))) {
            QXmlStreamReader reader(after[i].data);
            while (!reader.atEnd())
                reader.readNext();
            EXPECT_FALSE(reader.hasError())
                << after[i].name.toStdString() << ": " << reader.errorString().toStdString();
        }
    }
    // The nationality list is read from a later sheet and the shared strings of the same workbook,
    // so this would fail if writing passengers disturbed either.
    EXPECT_EQ(ManifestNationalities::read(written).size(), 249u) << "the nationality sheet still loads";
}

TEST_F(PassengerManifestExportTest, TheManifestGoesToTheShareSheetUnderTheCharterName)
{
    test::taskResult(PassengerManifestExport::exportManifest("0b6f1c2e-5a7d-4e21-9c3b-8d2f4a6e1b90",
                                                             {manifestPassenger("Anna")}, "el"));
    // Stops before front() is called on an empty list.
    ASSERT_EQ(m_shares.size(), 1);
    const QString path = m_shares.front().value("paths").toStringList().value(0);
    EXPECT_TRUE(path.endsWith("/Passengers_0b6f1c2e-5a7d-4e21-9c3b-8d2f4a6e1b90.xlsx")) << path.toStdString();
    EXPECT_EQ(m_shares.front().value("mimeTypes").toStringList(),
              QStringList{"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"});
    // Uses the bytes saved by the handler, because the path no longer leads to a file.
    EXPECT_EQ(manifestCells(sheetOf(m_sharedBytes)).value("A2"), "Anna");
    EXPECT_FALSE(QFile::exists(path)) << "the copy lives only while the share sheet has it";

    // An empty port makes the export fail before the channel is called, which the unchanged count
    // of shares confirms.
    EXPECT_THROW(
        test::taskResult(PassengerManifestExport::exportManifest("c-1", {manifestPassenger("Anna", "")}, "en")),
        FormatError);
    EXPECT_EQ(m_shares.size(), 1) << "an incomplete passenger shares nothing";

    // Each unsuitable character becomes one underscore: the blank gives one, then the slash, two
    // dots, slash and ä give five. No path separator is left, while the hyphens of the identifier
    // above are kept.
    EXPECT_EQ(PassengerManifestExport::fileName("c 1/../ä"), "Passengers_c_1_____.xlsx");
}

} // namespace
