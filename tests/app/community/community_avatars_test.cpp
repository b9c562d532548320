/*
 * Fetches avatar pictures from a host that the fixture runs itself and checks which addresses
 * yield a picture and how often the host is asked. SetUp mounts the host under its name, and
 * answer() then picks a response by request path while requestsTo() counts what arrived. The
 * stalled path blocks inside the host's handler until release() sets a flag shared under a mutex,
 * so release() has to run before the fixture is taken down. Timeouts are reached by advancing the
 * fixture's clock, not by waiting.
 */
#include "app/community/community_avatars.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/task_result.h"

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace pelorin;

namespace {

// A picture the decoder reads whatever follows its end; padded to size bytes when given.
std::string avatarPng(const QColor& colour, std::size_t size = 0)
{
    // Twice as wide as high, so a square result proves that the fetch changed the shape.
    const int width = 40;
    const int height = 20;
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    std::string png = bytes.toStdString();
    // The default of 0, or a size below the encoded length, leaves the PNG as it is. The zero
    // bytes come after a complete picture, so a padded answer that is refused is refused for its
    // length and not for its content.
    if (png.size() < size)
        png.resize(size, '\0');
    return png;
}

// Avatar hosts on the test's pelorin-cloud, reached as https addresses through the loopback
// rewrite: pictures.test answers by path, and its /stall answer waits until the test lets go.
class CommunityAvatarsTest : public test::CloudFixture {
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        m_host = std::make_shared<test::TestHost>(
            [this](const test::ReceivedRequest& request) { return answer(request); });
        mountHost("pictures.test", m_host);
    }
    void TearDown() override
    {
        // Must come before the base teardown: a test that stops early at an ASSERT would otherwise
        // leave the handler waiting for a flag that nobody sets. Calling it a second time after a
        // test's own release() does no harm.
        release();
        CloudFixture::TearDown();
    }

    test::TestHost::Answer answer(const test::ReceivedRequest& request)
    {
        using Answer = test::TestHost::Answer;
        if (request.path == "/red.png")
            return Answer{200, "image/png", avatarPng(Qt::red), ""};
        if (request.path == "/big.png")
            return Answer{200, "image/png", avatarPng(Qt::red, 2 * 1024 * 1024), ""};
        if (request.path == "/limit.png")
            return Answer{200, "image/png", avatarPng(Qt::red, 1024 * 1024), ""};
        if (request.path == "/over.png")
            return Answer{200, "image/png", avatarPng(Qt::red, 1024 * 1024 + 1), ""};
        if (request.path == "/text.png")
            return Answer{200, "image/png", "not a picture", ""};
        if (request.path == "/to-https")
            return Answer{302, "text/plain", "", "https://pictures.test/red.png"};
        if (request.path == "/relative")
            return Answer{301, "text/plain", "", "/red.png"};
        if (request.path == "/to-http")
            return Answer{302, "text/plain", "", "http://pictures.test/red.png"};
        // Redirects to itself, so a fetch ends only if it limits how many redirects it follows.
        if (request.path == "/loop")
            return Answer{302, "text/plain", "", "https://pictures.test/loop"};
        if (request.path == "/missing")
            return Answer{404, "text/plain", "", ""};
        if (request.path == "/stall") {
            // wait() gives up the mutex while it blocks, which lets release() take it and set the
            // flag. The flag is the wait condition, so a release that comes before the request is
            // not lost.
            std::unique_lock lock(m_mutex);
            m_stalled.wait(lock, [this] { return m_released; });
            return Answer{200, "image/png", avatarPng(Qt::blue), ""};
        }
        return Answer{404, "text/plain", "", ""};
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_stalled.notify_all();
    }
    int requestsTo(const std::string& path) const
    {
        int count = 0;
        for (const test::ReceivedRequest& request : m_host->received())
            count += request.path == path;
        return count;
    }

    std::shared_ptr<test::TestHost> m_host;
    std::mutex m_mutex;
    std::condition_variable m_stalled;
    bool m_released = false;
};

} // namespace

TEST_F(CommunityAvatarsTest, OnlyAnHttpsPictureWithinTheLimitsIsShown)
{
    struct Case {
        const char* address;
        bool shown;
    };
    // The padded sizes sit on both sides of the limit: 1,048,576 bytes are shown and 1,048,577 are
    // not. The scheme is matched in lower case, and each redirect target has to be https as well.
    // Three cases reach the red picture on the host: the direct address, the absolute redirect and
    // the relative one. The refused http target must not add a fourth request.
    const Case cases[] = {
        {"https://pictures.test/red.png", true},       {"https://pictures.test/to-https", true},
        {"https://pictures.test/relative", true},      {"http://pictures.test/red.png", false},
        {"data:image/png;base64,iVBORw0KGgo=", false}, {"HTTPS://pictures.test/red.png", false},
        {"https://pictures.test/to-http", false},      {"https://pictures.test/loop", false},
        {"https://pictures.test/big.png", false},      {"https://pictures.test/limit.png", true},
        {"https://pictures.test/over.png", false},     {"https://pictures.test/text.png", false},
        {"https://pictures.test/missing", false},      {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const std::optional<QImage> picture = test::taskResult(fetchCommunityAvatar(QString::fromUtf8(c.address)));
        EXPECT_EQ(picture.has_value(), c.shown);
        if (picture) {
            // Cropped square from the middle of the 40 by 20 picture.
            EXPECT_EQ(picture->size(), QSize(CommunityAvatarRule::kSide, CommunityAvatarRule::kSide));
            EXPECT_EQ(QColor(picture->pixel(34, 34)), QColor(Qt::red));
        }
    }
    // Nothing left the program for the plain and inline addresses, and no request carried a login.
    EXPECT_EQ(requestsTo("/red.png"), 3);
    for (const test::ReceivedRequest& request : m_host->received())
        EXPECT_TRUE(request.authorization.empty()) << request.path;
}

TEST_F(CommunityAvatarsTest, AStallingServerGivesUpAfterTenSecondsWhileTheLoopKeepsRunning)
{
    auto stalled = test::startTask(fetchCommunityAvatar(QStringLiteral("https://pictures.test/stall")));
    // The clock may move only once the request has reached the host; otherwise the test could time
    // a fetch that had not started.
    ASSERT_TRUE(test::waitUntil([&] { return requestsTo("/stall") == 1; }));
    // Other fetches go on meanwhile.
    EXPECT_TRUE(test::taskResult(fetchCommunityAvatar(QStringLiteral("https://pictures.test/red.png"))).has_value());
    // 9,900 ms leaves the fetch 100 ms short of ten seconds, and the next 200 ms take it to
    // 10,100. Events are processed in between so that a timer due too early would show.
    time().advance(std::chrono::milliseconds(9'900));
    QCoreApplication::processEvents();
    EXPECT_FALSE(stalled->done);
    time().advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(test::waitUntil([&] { return stalled->done; }));
    // Giving up is an ordinary result, an empty optional, and not an error that the caller must
    // handle.
    EXPECT_FALSE(stalled->error);
    EXPECT_FALSE(stalled->value->has_value());
    release();
}

TEST_F(CommunityAvatarsTest, EachAddressIsFetchedOnceWhileTheBoardIsOpen)
{
    CommunityAvatars avatars;
    QStringList loaded;
    QObject::connect(&avatars, &CommunityAvatars::loaded, [&](const QString& address) { loaded << address; });
    const QString red = QStringLiteral("https://pictures.test/red.png");
    const QString missing = QStringLiteral("https://pictures.test/missing");
    for (int card = 0; card < 5; ++card) {
        avatars.request(red);
        avatars.request(missing);
    }
    // The missing picture brings no loaded signal, so its arrival at the host is what can be
    // waited for.
    ASSERT_TRUE(test::waitUntil([&] { return loaded.size() == 1 && requestsTo("/missing") == 1; }));
    // The second round comes after the red picture has loaded, so it tests the stored result,
    // where the first round tested requests still under way. The failed address must not be tried
    // again either.
    for (int card = 0; card < 5; ++card) {
        avatars.request(red);
        avatars.request(missing);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsTo("/red.png"), 1);
    EXPECT_EQ(requestsTo("/missing"), 1);
    EXPECT_EQ(loaded, QStringList{red});
    EXPECT_TRUE(avatars.image(red).has_value());
    EXPECT_FALSE(avatars.image(missing).has_value());
}
