#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

// A dialog hands back what was typed as a form type of its own, through presentForm (a page
// through pushForm); these checks keep the ways it replaced (a value read by position, a map, a
// flag with the form left in a shared slot, a present that answers a flag) from coming back.

namespace {

struct TypedFormsSource {
    QString path; // relative to the tree's root
    QString text;
};

std::vector<TypedFormsSource> typedFormsSources(const QString& root)
{
    const QDir base(root);
    std::vector<TypedFormsSource> sources;
    QDirIterator files(base.filePath(QStringLiteral("app")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "unreadable: " << path.toStdString();
        sources.push_back({base.relativeFilePath(path), QString::fromUtf8(file.readAll())});
    }
    std::sort(sources.begin(), sources.end(),
              [](const TypedFormsSource& a, const TypedFormsSource& b) { return a.path < b.path; });
    return sources;
}

QString typedFormsWhere(const TypedFormsSource& source, qsizetype offset)
{
    return source.path + QLatin1Char(':') + QString::number(source.text.left(offset).count(QLatin1Char('\n')) + 1);
}

// The text between the parenthesis at `open` and the one that closes it.
QString typedFormsArguments(const QString& text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('('))
            ++depth;
        else if (text[i] == QLatin1Char(')') && --depth == 0)
            return text.mid(open + 1, i - open - 1);
    }
    return text.mid(open + 1);
}

// What follows the first top-level comma of an argument list, trimmed; empty with one argument.
QString typedFormsSecondArgument(const QString& arguments)
{
    int depth = 0;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QChar c = arguments[i];
        if (c == QLatin1Char('(') || c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char('}'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0)
            return arguments.mid(i + 1).trimmed();
    }
    return QString();
}

// "path:line" of every place in app/ that goes around the typed form:
// - the untyped card behind presentForm and pushForm named outside app/ui/form_dialog.*;
// - in a file of a form dialog (one presented through presentForm or pushForm, or closing
//   with a typed form), a close or page pop with anything but nothing or its form;
// - outside app/ui/, a close or page pop with a flag, a map or a list, in any file;
// - outside app/ui/, a result kept in a shared slot for the caller to read;
// - outside app/ui/, a present of its own that answers a flag.
QStringList untypedFormWays(const QString& root)
{
    static const QRegularExpression untypedCard(QStringLiteral("\\b(presentFormDialog|form_card::)"));
    static const QRegularExpression presented(QStringLiteral("\\b(presentForm|pushForm)\\s*<"));
    static const QRegularExpression close(QStringLiteral("\\b(ModalOverlay::close|popPage)\\s*\\("));
    static const QRegularExpression sharedSlot(QStringLiteral(
        "\\b(shared_ptr|make_shared)\\s*<\\s*(std::optional\\b|[\\w:]*(Answer|Saved|Form|Choice|Values)\\s*>)"));
    static const QRegularExpression untypedValue(QStringLiteral(
        "^((true|false)\\b|QVariant\\s*\\(\\s*(true|false)\\s*\\)|(QVariantMap|QVariantList|QVariantHash|QStringList)\\b)"));
    static const QRegularExpression flagPresent(
        QStringLiteral("\\bTask\\s*<\\s*bool\\s*>\\s*\\w+::present\\w*\\s*\\("));
    QStringList found;
    for (const TypedFormsSource& source : typedFormsSources(root)) {
        if (!source.path.startsWith(QLatin1String("app/ui/form_dialog."))) {
            for (const QRegularExpressionMatch& match : untypedCard.globalMatch(source.text))
                found << typedFormsWhere(source, match.capturedStart());
        }
        if (!source.path.startsWith(QLatin1String("app/ui/"))) {
            for (const QRegularExpressionMatch& match : sharedSlot.globalMatch(source.text))
                found << typedFormsWhere(source, match.capturedStart());
            for (const QRegularExpressionMatch& match : flagPresent.globalMatch(source.text))
                found << typedFormsWhere(source, match.capturedStart());
        }
        std::vector<std::pair<qsizetype, QString>> closes;
        for (const QRegularExpressionMatch& match : close.globalMatch(source.text))
            closes.emplace_back(match.capturedStart(),
                                typedFormsSecondArgument(typedFormsArguments(source.text, match.capturedEnd() - 1)));
        if (!source.path.startsWith(QLatin1String("app/ui/"))) {
            for (const auto& [offset, value] : closes) {
                if (untypedValue.match(value).hasMatch())
                    found << typedFormsWhere(source, offset);
            }
        }
        const bool typedClose = std::any_of(closes.begin(), closes.end(), [](const auto& close) {
            return close.second.startsWith(QLatin1String("QVariant::fromValue("));
        });
        if (!typedClose && !presented.match(source.text).hasMatch())
            continue;
        for (const auto& [offset, value] : closes) {
            if (!value.isEmpty() && !value.startsWith(QLatin1String("QVariant::fromValue(")))
                found << typedFormsWhere(source, offset);
        }
    }
    found.sort();
    found.removeDuplicates();
    return found;
}

void writeTypedFormsFixture(const QTemporaryDir& folder, const QString& path, const QByteArray& text)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath(QFileInfo(folder.filePath(path)).path()));
    QFile file(folder.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Each way around the typed form is found where it is, over several lines too, a flag, map or
// list closed anywhere outside app/ui/; the card's own file, typed closes and pops, closes
// without a value or with one value of a single type, a dialog's own state and app/ui's own
// answers are not.
TEST(TypedFormsTest, FindsEveryWayAroundTheTypedForm)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* path;
        const char* text;
    } files[] = {
        {"app/ui/form_dialog.cpp", "Task present() { form_card::present(o, d, w); }\n"},
        {"app/ui/form_dialog.h", "namespace form_card { Task present(); }\n"},
        {"app/boats/old_dialog.cpp", "// fine\nauto shown = presentFormDialog(over, dialog);\n"},
        {"app/boats/sneaky_dialog.cpp", "auto shown = pelorin::form_card::present(over, dialog, 400);\n"},
        {"app/boats/typed_dialog.cpp",
         "auto shown = presentForm<TripForm>(over, dialog);\n"
         "ModalOverlay::close(this);\n"
         "ModalOverlay::close(this, QVariant::fromValue(TripForm{a, {b, c}}));\n"
         "ModalOverlay::close(\n    this,\n    QVariant::fromValue(form));\n"},
        {"app/boats/flag_dialog.cpp",
         "auto shown = presentForm <TripForm>(over, dialog);\n"
         "auto slot = std::make_shared<std::optional<TripForm>>();\n"
         "ModalOverlay::close(this, true);\n"
         "ModalOverlay::close(this,\n                    QStringList{a, b});\n"},
        {"app/boats/map_dialog.h",
         "QCoro::Task<std::optional<Trip>> shown = presentForm<Trip>(o, d);\n"
         "std::shared_ptr< std::optional<Trip>> m_result;\n"
         "ModalOverlay::close(dialog(), QVariantMap{{k, v}});\n"},
        {"app/boats/confirm_sheet.cpp",
         "ModalOverlay::close(this, true);\nauto s = std::make_shared<std::optional<int>>();\n"},
        {"app/boats/page_editor.cpp",
         "auto shown = pushForm<Trip>(from, page);\n"
         "RootNavigator::of(this).popPage(this, true);\n"
         "RootNavigator::of(this).popPage(this, QVariant::fromValue(trip));\n"},
        {"app/boats/split_dialog_actions.cpp",
         "ModalOverlay::close(this, QVariant::fromValue(form));\nModalOverlay::close(this, true);\n"},
        {"app/boats/answer_dialog.h", "// keeps\nstd::shared_ptr<InterestAnswer> m_answer;\n"},
        {"app/boats/state_dialog.cpp", "auto state = std::make_shared<CaptureState>();\n"},
        {"app/boats/dialog_parts.cpp", "QCoro::Task<bool> DialogParts::present(QWidget* o, QWidget* d)\n"},
        {"app/ui/modal_overlay.h", "std::shared_ptr<PendingResult> m_result;\n"},
        {"app/boats/trip_screen.cpp",
         "auto form = std::make_shared<TripForm>(start);\n"
         "RootNavigator::of(this).popPage(this, false);\n"
         "ModalOverlay::close(this, QVariant( true ));\n"},
        {"app/boats/route_page.cpp",
         "ModalOverlay::close(this,\n    QVariantList{a, b});\n"
         "ModalOverlay::close(this, QVariantMap{{k, v}});\n"
         "RootNavigator::of(this).popPage(this, QStringList() << a);\n"
         "ModalOverlay::close(this, name.trimmed());\n"
         "ModalOverlay::close(this, trueWind);\n"},
        {"app/ui/dialogs.cpp", "ModalOverlay::close(card, true);\nModalOverlay::close(card, QStringList{a});\n"},
    };
    for (const auto& file : files)
        writeTypedFormsFixture(folder, QString::fromLatin1(file.path), file.text);

    EXPECT_EQ(untypedFormWays(folder.path()).join(QLatin1Char(' ')).toStdString(),
              "app/boats/answer_dialog.h:2 app/boats/confirm_sheet.cpp:1 app/boats/confirm_sheet.cpp:2 "
              "app/boats/dialog_parts.cpp:1 app/boats/flag_dialog.cpp:2 app/boats/flag_dialog.cpp:3 "
              "app/boats/flag_dialog.cpp:4 app/boats/map_dialog.h:2 app/boats/map_dialog.h:3 "
              "app/boats/old_dialog.cpp:2 app/boats/page_editor.cpp:2 app/boats/route_page.cpp:1 "
              "app/boats/route_page.cpp:3 app/boats/route_page.cpp:4 app/boats/sneaky_dialog.cpp:1 "
              "app/boats/split_dialog_actions.cpp:2 app/boats/trip_screen.cpp:1 app/boats/trip_screen.cpp:2 "
              "app/boats/trip_screen.cpp:3");
}

TEST(TypedFormsTest, EveryFormDialogClosesWithItsTypedForm)
{
    EXPECT_EQ(untypedFormWays(QStringLiteral(PELORIN_SOURCE_ROOT)).join(QLatin1Char(' ')).toStdString(), "");
}
