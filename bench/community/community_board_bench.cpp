// The jobs board with 10,000 published posts loaded from pelorin-cloud in process (6,000 crew
// listings, half offering work and half seeking it, two thirds of the seekers with an
// availability calendar; the rest freelancers, technical help, charters and discussion), bodies
// as the listing body writer makes them. A keyword is typed into the keywords field one letter at
// a time and taken back the same way; each keystroke is timed to the list laid out and the page
// painted. Beside it the bare matchesPost loop over the same post maps and the same cards the
// board built for each text, in a bare scroll area of the same size. Apart, the widgets and the
// resident memory after a narrow and after a broad keyword.

#include "app/account/cloud_app.h"
#include "app/account/cloud_authentication.h"
#include "app/account/id_token_source.h"
#include "app/community/community_avatars.h"
#include "app/community/community_board_filter.h"
#include "app/community/community_board_model.h"
#include "app/community/community_board_rules.h"
#include "app/community/community_post_card.h"
#include "app/community/listing_body.h"
#include "app/community/marine_community_screen.h"
#include "app/community/marine_community_service.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/maritime_cv/listing_options.h"
#include "app/store/database.h"
#include "app/ui/viewport_column.h"
#include "bench/community/bench_listings.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"
#include "cloud/cloud_store.h"
#include "platform/engine/method_channel_registry.h"
#include "platform/plugins/plugins.h"
#include "tests/support/cloud_server.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

using namespace pelorin;

constexpr int kBoardPosts = 10'000;
constexpr int kBoardAuthors = 1'000;
const QString kBoardUid = QStringLiteral("bench-account");
// One in twelve crew listings names Mykonos, so the typed word narrows the board step by step.
const QString kTypedKeyword = QStringLiteral("mykonos");
const char* const kBuiltCardsVariable = "PELORIN_BENCH_BOARD_CARDS";
const QStringList kBoardPlaces = {QStringLiteral("Mykonos"), QStringLiteral("Paros"),    QStringLiteral("Lefkada"),
                                  QStringLiteral("Corfu"),   QStringLiteral("Hydra"),    QStringLiteral("Syros"),
                                  QStringLiteral("Kos"),     QStringLiteral("Rhodes"),   QStringLiteral("Naxos"),
                                  QStringLiteral("Milos"),   QStringLiteral("Skiathos"), QStringLiteral("Kefalonia")};

[[noreturn]] void boardBenchAbort(const QString& message)
{
    std::fprintf(stderr, "community_board_bench: %s\n", qPrintable(message));
    std::exit(2);
}

// The keywords after each keystroke: the word typed letter by letter, then taken back to empty.
QStringList typedTexts()
{
    QStringList texts;
    for (int length = 1; length <= kTypedKeyword.size(); ++length)
        texts << kTypedKeyword.left(length);
    for (int length = int(kTypedKeyword.size()) - 1; length >= 0; --length)
        texts << kTypedKeyword.left(length);
    return texts;
}

struct SeededPost {
    QString category;
    QString specialty;
    QString title;
    QString body;
};

// Post i: kinds by i % 10 (three seeking work, three offering it, then one of each other
// category), bodies in Greek and English in turn.
SeededPost seededPost(int i)
{
    using bench::BenchListingKind;
    static const QString others[] = {QStringLiteral("freelancers"), QStringLiteral("technical"),
                                     QStringLiteral("charters"), QStringLiteral("discussion")};
    const int kind = i % 10;
    const BenchListingKind listing = kind < 3 ? BenchListingKind::SeekingWork
        : kind < 6                            ? BenchListingKind::CrewOffer
                                              : BenchListingKind::Other;
    const QString category = kind < 6 ? QStringLiteral("crew") : others[kind - 6];
    ListingComposerValues values = bench::benchListingValues(i, listing, category, i % 3 != 0);
    values.location = QStringLiteral("%1 marina").arg(kBoardPlaces[(i / 10) % kBoardPlaces.size()]);
    const QStringList specialties = listingSpecialties(category);
    SeededPost post;
    post.category = category;
    post.specialty = specialties.isEmpty() ? QString() : specialties[i % specialties.size()];
    post.title = listing == BenchListingKind::SeekingWork ? QStringLiteral("Available for the season %1").arg(i)
        : listing == BenchListingKind::CrewOffer          ? QStringLiteral("Crew wanted %1").arg(i)
                                                          : QStringLiteral("Listing %1").arg(i);
    post.body = ListingBody::write(values, i % 2 ? QStringLiteral("en") : QStringLiteral("el"));
    return post;
}

void seedBoard(cloud::CloudStore& store)
{
    store.inTransaction([](Database& db) {
        for (int a = 0; a < kBoardAuthors; ++a)
            db.execute(QStringLiteral(
                           "INSERT INTO marivo_profiles (uid, display_name, phone, show_phone) VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("author-%1").arg(a), QStringLiteral("Skipper %1").arg(a),
                        QStringLiteral("+3069%1").arg(10000000 + a), a % 2 == 0});
        for (int i = 0; i < kBoardPosts; ++i) {
            const SeededPost post = seededPost(i);
            const QString id = QStringLiteral("post-%1").arg(i);
            db.execute(QStringLiteral(
                           "INSERT INTO community_posts (id, author_uid, request_id, category, specialty, title, body,"
                           " status, created_ms, updated_ms) VALUES (?, ?, ?, ?, ?, ?, ?, 'published', ?, ?)"),
                       {id, QStringLiteral("author-%1").arg(i % kBoardAuthors), id, post.category, post.specialty,
                        post.title, post.body, qint64(i) * 1000, qint64(i) * 1000});
        }
    });
}

// The signed-in account's ID token, issued by the bench's server.
class BenchIdToken : public IdTokenSource {
public:
    explicit BenchIdToken(QString token) : m_token(std::move(token)) { }
    QCoro::Task<std::optional<QString>> idToken(bool) override
    {
        // A copy: the task's promise takes what co_return hands it.
        std::optional<QString> token = m_token;
        co_return token;
    }

private:
    QString m_token;
};

// pelorin-cloud on a loopback port with the board seeded, the program's cloud set up for it.
class BoardCloud {
public:
    BoardCloud()
    {
        const std::pair<const char*, QString> environment[] = {
            {"PELORIN_CLOUD_URL", m_server.baseUrl()},
            {"PELORIN_CLOUD_API_KEY", QStringLiteral("pelorin-local-api-key")},
            {"PELORIN_CLOUD_APP_ID", QStringLiteral("1:000000000000:desktop:pelorin")},
            {"PELORIN_CLOUD_MESSAGING_SENDER_ID", QStringLiteral("000000000000")},
            {"PELORIN_CLOUD_PROJECT_ID", m_server.project()},
            {"PELORIN_CLOUD_AUTH_DOMAIN", m_server.project() + QStringLiteral(".firebaseapp.com")},
            {"PELORIN_CLOUD_STORAGE_BUCKET", m_server.project() + QStringLiteral(".appspot.com")},
        };
        for (const auto& [name, value] : environment)
            qputenv(name, value.toUtf8());
        plugins::registerCloudCorePlugin(m_channels);
        PlatformChannels::instance().attach(&m_channels);
        bench::resultOf(CloudApp::instance().initialize());
        seedBoard(m_server.service().store());
        // The program's authentication installs itself as the token source when first used;
        // this one comes after it.
        CloudAuthentication::instance();
        IdTokenSource::install(&m_token);
    }
    ~BoardCloud()
    {
        IdTokenSource::install(nullptr);
        PlatformChannels::instance().attach(nullptr);
    }
    BoardCloud(const BoardCloud&) = delete;
    BoardCloud& operator=(const BoardCloud&) = delete;

private:
    test::CloudServer m_server;
    engine::MethodChannelRegistry m_channels;
    BenchIdToken m_token{m_server.issueIdToken(kBoardUid, QStringLiteral("bench@example.com"))};
};

CommunityBoardMode boardMode()
{
    return CommunityBoardMode{true, std::nullopt, std::nullopt};
}

// Runs the event loop until shape() gives the same twice: the layout requests, a scroll bar
// that comes or goes and the old cards' deletion, which the program's loop does on its return
// and a bare processEvents outside any loop would leave waiting.
template <typename Shape> void settle(Shape shape)
{
    QCoreApplication::processEvents();
    for (auto last = shape();;) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto next = shape();
        if (next == last)
            return;
        last = next;
    }
}

// The jobs board page at 1280 by 720 with its posts loaded and the further filters open.
class BoardPage {
public:
    BoardPage() : m_screen(arguments())
    {
        m_screen.resize(1280, 720);
        m_screen.show();
        const CommunityBoardModel& model = m_screen.model();
        while (model.loadingPosts() || model.loadingDrafts() || model.syncingDrafts())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (model.postsError())
            boardBenchAbort(*model.postsError());
        if (int(model.posts().size()) != kBoardPosts)
            boardBenchAbort(QStringLiteral("the board holds %1 posts").arg(model.posts().size()));
        auto* more = m_screen.findChild<QPushButton*>(QStringLiteral("communityMoreFiltersButton"));
        m_keywords = m_screen.findChild<QLineEdit*>(QStringLiteral("communityKeywordsField"));
        if (!more || !m_keywords)
            boardBenchAbort(QStringLiteral("the board shows no keywords field"));
        more->click();
        settle([this] { return shape(); });
        if (!m_keywords->isVisible())
            boardBenchAbort(QStringLiteral("the keywords field stays hidden"));
    }

    // One keystroke's text, to the list settled and the page painted; answers the cards built.
    int type(const QString& text)
    {
        m_keywords->setText(text);
        settle([this] { return shape(); });
        const QPixmap frame = m_screen.grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        return builtCards();
    }

    int matches() const { return m_screen.matchingPosts(); }

private:
    static MarineCommunityArguments arguments()
    {
        MarineCommunityArguments board;
        board.showList = true;
        board.jobsMode = true;
        return board;
    }
    // The shown column: a replaced section waits hidden for its deletion.
    const ViewportColumn* shownColumn() const
    {
        for (const ViewportColumn* column : m_screen.findChildren<ViewportColumn*>()) {
            if (column->isVisibleTo(&m_screen))
                return column;
        }
        return nullptr;
    }
    int builtCards() const
    {
        const ViewportColumn* column = shownColumn();
        return column ? column->built() : 0;
    }
    std::pair<QSize, int> shape() const
    {
        const auto* scroll = m_screen.findChild<QScrollArea*>(QStringLiteral("boardScroll"));
        return {scroll->widget()->size(), builtCards()};
    }

    MarineCommunityScreen m_screen;
    QLineEdit* m_keywords = nullptr;
};

// The same cards without the board: a scroll area of the page's size whose column holds only
// the cards, built again for each text after the bare matching loop.
class RawCards {
public:
    RawCards()
    {
        m_window.resize(1280, 720);
        auto* page = new QVBoxLayout(&m_window);
        page->setContentsMargins(0, 0, 0, 0);
        m_scroll = new QScrollArea(&m_window);
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        page->addWidget(m_scroll);
        auto* content = new QWidget(m_scroll);
        m_column = new QVBoxLayout(content);
        m_column->setContentsMargins(16, 16, 16, 16);
        m_column->addStretch(1);
        m_scroll->setWidget(content);
        m_window.show();
        QCoreApplication::processEvents();
    }

    // The posts that pass, then the first `cards` of them on screen, settled and painted.
    size_t show(const std::vector<JsonValue>& posts, const QString& keywords, int cards)
    {
        CommunityBoardFilter filter;
        filter.moreFilters = true;
        filter.keywords = keywords;
        const QDate today = Clock::instance().now().date();
        std::vector<int> matches;
        for (int index = 0; index < int(posts.size()); ++index) {
            if (matchesPost(posts[std::size_t(index)], filter, boardMode(), today))
                matches.push_back(index);
        }
        delete m_cards;
        m_cards = new QWidget(m_column->parentWidget());
        auto* column = new QVBoxLayout(m_cards);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        const QString language = LanguageController::instance().language();
        const QString ownPhoto = ownPhotoAddress(CloudAuthentication::instance().currentUser());
        for (int card = 0; card < std::min(cards, int(matches.size())); ++card) {
            const JsonValue& post = posts[std::size_t(matches[std::size_t(card)])];
            column->addWidget(new CommunityPostCard(publishedCardContent(post, isSeekingWork(post), ownPhoto, language),
                                                    m_avatars, m_cards));
        }
        m_column->insertWidget(0, m_cards);
        settle([this] { return std::pair{m_scroll->widget()->size(), m_cards->children().size()}; });
        const QPixmap frame = m_window.grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        return matches.size();
    }

private:
    QWidget m_window;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_cards = nullptr;
    CommunityAvatars m_avatars;
};

// Made at its first use, ended by main while the application still runs.
std::unique_ptr<BoardPage> g_boardPage;

BoardPage& boardPage()
{
    if (!g_boardPage)
        g_boardPage = std::make_unique<BoardPage>();
    return *g_boardPage;
}

// The cards the board built after each typed text, kept in the environment for fresh processes.
std::vector<int> builtCards()
{
    std::vector<int> built;
    for (const QByteArray& count : qgetenv(kBuiltCardsVariable).split(','))
        built.push_back(count.toInt());
    if (built.size() != std::size_t(typedTexts().size()))
        boardBenchAbort(QStringLiteral("no card counts for the typed texts"));
    return built;
}

void benchBoardTyping(benchmark::State& state)
{
    BoardPage& page = boardPage();
    const QStringList texts = typedTexts();
    int cards = 0;
    for (auto _ : state) {
        cards = 0;
        for (const QString& text : texts)
            cards += page.type(text);
    }
    state.counters["cards"] = double(cards);
}

void benchRawTyping(benchmark::State& state, const std::vector<JsonValue>* posts)
{
    RawCards raw;
    const QStringList texts = typedTexts();
    const std::vector<int> built = builtCards();
    size_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (int i = 0; i < texts.size(); ++i)
            matches += raw.show(*posts, texts[i], built[std::size_t(i)]);
    }
    state.counters["matches"] = double(matches);
}

qint64 residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// A warm pass over the typed texts: the cards the board builds for each, then the widgets and
// memory after a narrow keyword and after the broadest (none).
void measureBoard()
{
    BoardPage& page = boardPage();
    QByteArrayList counts;
    for (const QString& text : typedTexts())
        counts << QByteArray::number(page.type(text));
    qputenv(kBuiltCardsVariable, counts.join(','));

    const QString narrow = QStringLiteral("available for the season 4211");
    for (const QString& text : {narrow, QString(), narrow, QString()}) {
        const int cards = page.type(text);
        std::printf("keywords \"%s\": %d matches, %d cards built, %lld widgets, resident %lld kB\n", qPrintable(text),
                    page.matches(), cards, qlonglong(QApplication::allWidgets().size()), qlonglong(residentKb()));
    }
    std::printf("cards built per keystroke: %s\n\n", counts.join(',').constData());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchAccount account;
    BoardCloud cloud;
    // The maps the board holds, as the service hands them over.
    const std::vector<JsonValue> posts = bench::resultOf(MarineCommunityService::instance().list());
    if (!bench::isFreshChild())
        measureBoard();

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Board/typing", benchBoardTyping)->Unit(ms);
    benchmark::RegisterBenchmark("Board/rawTyping", benchRawTyping, &posts)->Unit(ms);
    const int result = bench::runPairedBenchmarks(
        argc, argv,
        {{QStringLiteral("\"%1\" typed and taken back (%2 keystrokes) over %3 posts")
              .arg(kTypedKeyword)
              .arg(typedTexts().size())
              .arg(kBoardPosts)
              .toStdString(),
          "Board/typing", "Board/rawTyping", true}});
    g_boardPage.reset();
    return result;
}
