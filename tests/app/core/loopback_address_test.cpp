#include "app/core/loopback_address.h"

#include <QHostAddress>
#include <gtest/gtest.h>

using namespace pelorin;

// The rule replaced QHostAddress::isLoopback in the application, which no longer loads Qt's
// network library to answer it: the same answer for every form either parser reads.
TEST(LoopbackAddress, AnswersAsQtsAddressParserDoes)
{
    const struct {
        const char* host;
        bool loopback;
    } cases[] = {
        {"127.0.0.1", true},
        {"127.255.255.254", true},
        {"127.1", true},
        {"0177.0.0.1", true},
        {"0x7f.0.0.1", true},
        {"2130706433", true},
        {"127.0.0.01", true},
        {"::1", true},
        {"0:0:0:0:0:0:0:1", true},
        {"::ffff:127.0.0.1", true},
        {"::FFFF:7f00:1", true},
        {"[::1]", false},
        {"::2", false},
        {"::127.0.0.1", false},
        {"fe80::1", false},
        {"128.0.0.1", false},
        {"126.255.255.255", false},
        {"1.2.3.4", false},
        {"localhost", false},
        {"127.0.0.1.example", false},
        {"127.example", false},
        {"127.0.0.256", false},
        {"", false},
        {"not a host", false},
    };
    for (const auto& c : cases) {
        const QString host = QString::fromLatin1(c.host);
        EXPECT_EQ(isLoopbackAddress(host), c.loopback) << c.host;
        EXPECT_EQ(QHostAddress(host).isLoopback(), c.loopback) << c.host;
    }
}
