#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A member defined outside its class, at the start of a line: an optional return type, then
// the class (CamelCase, nested ones too) and the member. Indented lines (bodies), free
// functions in a namespace (lower case) and values made by a call (an "=" before it) are no
// definitions.
const QRegularExpression& memberDefinition()
{
    static const QRegularExpression definition(
        QStringLiteral("^(?!\\s)(?:[\\w:<>,*&\\s]*?[\\s*&])?((?:\\w+::)*[A-Z]\\w*)::(~?\\w+|operator\\W+)\\s*\\("));
    return definition;
}

const QRegularExpression& namespaceOpening()
{
    static const QRegularExpression opening(QStringLiteral("^namespace ([\\w:]+) \\{"));
    return opening;
}

// Each class whose members are defined in more than one .cpp under the folders, with those
// files (relative to root), in name order.
QMap<QString, QStringList> classesCutAcrossFiles(const QString& root)
{
    const QDir base(root);
    QMap<QString, QStringList> files;
    for (const char* folder : {"app", "cloud", "platform", "host"}) {
        QDirIterator sources(base.filePath(QLatin1String(folder)), {QStringLiteral("*.cpp")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            const QString path = sources.next();
            const QString relative = base.relativeFilePath(path);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                ADD_FAILURE() << "unreadable: " << relative.toStdString();
            // Classes of one name in two namespaces are two classes.
            QString space;
            for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1Char('#')))
                    continue;
                if (const QRegularExpressionMatch opened = namespaceOpening().match(line); opened.hasMatch()) {
                    space = opened.captured(1);
                    continue;
                }
                const QRegularExpressionMatch found = memberDefinition().match(line);
                if (!found.hasMatch())
                    continue;
                QString owner = found.captured(1);
                if (!space.isEmpty() && !owner.startsWith(QLatin1String("pelorin::")))
                    owner = space + QLatin1String("::") + owner;
                if (owner.startsWith(QLatin1String("pelorin::")))
                    owner.remove(0, qsizetype(qstrlen("pelorin::")));
                if (!files[owner].contains(relative))
                    files[owner] << relative;
            }
        }
    }
    QMap<QString, QStringList> cut;
    for (auto owner = files.cbegin(); owner != files.cend(); ++owner) {
        if (owner.value().size() > 1) {
            QStringList sorted = owner.value();
            sorted.sort();
            cut.insert(owner.key(), sorted);
        }
    }
    return cut;
}

void writeFixtureFile(const QTemporaryDir& folder, const QString& path, const QByteArray& text)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath(QFileInfo(folder.filePath(path)).path()));
    QFile file(folder.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Definitions of every shape are found, in every folder; inline members, free functions in a
// namespace, values made by a call and calls inside a body are not.
TEST(OneClassOneFileTest, FindsAClassWhoseMembersSpreadOverFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* path;
        const char* text;
    } files[] = {
        {"app/boats/fleet_screen.cpp",
         "FleetScreen::FleetScreen(QWidget* parent) : QWidget(parent) {}\n"
         "void FleetScreen::build()\n{\n    Other::make(1);\n}\n"},
        {"app/boats/fleet_screen_cards.cpp", "QCoro::Task<std::optional<int>>\nFleetScreen::loadCards(int a)\n"},
        {"app/boats/fleet_screen.h", "inline void FleetScreen::inlined() {}\n"},
        {"app/boats/other.cpp",
         "Other::~Other() = default;\nconst QColor kRed = QColor::fromRgb(1);\n"
         "QString fleet_texts::title(int n)\n{\n}\n"},
        {"app/boats/other_too.cpp",
         "// Other::make(int) lives beside the class\n#define X Other::make(2)\n"
         "    return Other::make(3);\n"},
        {"cloud/functions/crew.cpp", "bool CrewFunctions::Lookup::operator==(const Lookup&) const\n"},
        {"platform/engine/crew_lookup.cpp", "CrewFunctions::Lookup::Lookup(int id)\n"},
        {"host/wide.cpp", "QString Wide::text() const\n"},
        {"host/wide_parts.cpp", "pelorin::Wide::~Wide() = default;\n"},
        {"app/crew/invitations.cpp", "namespace pelorin {\nvoid Invitations::send()\n"},
        {"cloud/functions/invitations.cpp", "namespace pelorin::cloud {\nvoid Invitations::send()\n"},
    };
    for (const auto& file : files)
        writeFixtureFile(folder, QString::fromLatin1(file.path), file.text);

    QMap<QString, QStringList> expected;
    expected.insert(QStringLiteral("FleetScreen"),
                    {QStringLiteral("app/boats/fleet_screen.cpp"), QStringLiteral("app/boats/fleet_screen_cards.cpp")});
    expected.insert(QStringLiteral("CrewFunctions::Lookup"),
                    {QStringLiteral("cloud/functions/crew.cpp"), QStringLiteral("platform/engine/crew_lookup.cpp")});
    expected.insert(QStringLiteral("Wide"), {QStringLiteral("host/wide.cpp"), QStringLiteral("host/wide_parts.cpp")});
    EXPECT_EQ(classesCutAcrossFiles(folder.path()), expected);
}

// A big class gives its helpers classes of their own, not more .cpp files of itself.
TEST(OneClassOneFileTest, NoClassIsCutAcrossFiles)
{
    const QMap<QString, QStringList> cut = classesCutAcrossFiles(QStringLiteral(PELORIN_SOURCE_ROOT));
    for (auto owner = cut.cbegin(); owner != cut.cend(); ++owner)
        ADD_FAILURE() << owner.key().toStdString() << " in " << owner.value().join(QStringLiteral(", ")).toStdString();
}
