#pragma once

#include "app/community/community_board_model.h"
#include "app/community/community_route_names.h"
#include "app/community/community_routes.h"
#include "app/community/listing_draft_storage.h"
#include "app/community/marine_community_screen.h"
#include "app/core/language_controller.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"
#include "app/ui/transient_bar.h"
#include "cloud/function_registry.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/community/community_pages.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QCoreApplication>
#include <QLabel>
#include <mutex>
#include <vector>

namespace pelorin::test {

// The community pages over a plain root page against pelorin-cloud's community function, which
// moderator@example.com may moderate, or against answers a test scripts. Every operation the
// application sends to the function is noted in order, with its data.
class CommunityScreensFixture : public ScreenTest<DriveBackupFixture> {
protected:
    static inline const QString kModerator = QStringLiteral("moderator@example.com");

    cloud::StandinSettings standinSettings() const override
    {
        cloud::StandinSettings settings;
        settings.moderatorEmails = {kModerator};
        return settings;
    }
    void SetUp() override
    {
        ScreenTest::SetUp();
        test::showCommunityRoot();
        m_function = server().service().functions().find("marineCommunity")->handler;
        server().service().functions().replaceForTesting("marineCommunity", [this](const cloud::CallContext& call) {
            cloud::FunctionHandler answer;
            {
                std::lock_guard lock(m_mutex);
                m_sent.push_back(call.data);
                answer = m_script ? m_script : m_function;
            }
            return answer(call);
        });
    }
    void TearDown() override
    {
        closeScreens();
        resetCommunityPages();
        ScreenTest::TearDown();
    }

    // The board in its hub form, its start-up loads ended.
    MarineCommunityScreen* openBoard(MarineCommunityArguments arguments = {})
    {
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMarineCommunity), arguments.toMap());
        auto* board = qobject_cast<MarineCommunityScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(board);
        if (board) {
            EXPECT_TRUE(boardSettled(board));
        }
        return board;
    }
    void closePage()
    {
        RootNavigator::instance().pop();
        runDeferredDeletes();
    }

    // The shown widget of that name: a rebuilt part's old widgets wait hidden for deletion.
    template <typename T> static T* child(QWidget* root, const char* name)
    {
        QCoreApplication::processEvents();
        for (T* widget : root->findChildren<T*>(QString::fromLatin1(name))) {
            if (widget->isVisibleTo(root))
                return widget;
        }
        return nullptr;
    }
    static QStringList shownTexts(QWidget* root, const char* name)
    {
        QCoreApplication::processEvents();
        QStringList texts;
        for (QLabel* label : root->findChildren<QLabel*>(QString::fromLatin1(name))) {
            if (label->isVisibleTo(root))
                texts << label->text();
        }
        return texts;
    }
    static bool messageShown(const QString& text)
    {
        return waitUntil([&] { return TransientBar::visibleText(&RootNavigator::instance()) == text; });
    }

    // Answers in place of the function from now on.
    void scriptFunction(cloud::FunctionHandler script)
    {
        std::lock_guard lock(m_mutex);
        m_script = std::move(script);
    }

    // What the application sent to the community function so far, or the ones of one op.
    std::vector<cloud::Json> sent(const std::string& op = {})
    {
        std::lock_guard lock(m_mutex);
        std::vector<cloud::Json> picked;
        for (const cloud::Json& data : m_sent) {
            if (op.empty() || data.value("op", "") == op)
                picked.push_back(data);
        }
        return picked;
    }

    // The function itself, called in process as that account.
    cloud::Json callAs(const QString& uid, const QString& email, cloud::Json data)
    {
        cloud::VerifiedCaller caller;
        caller.uid = uid;
        caller.email = email;
        caller.emailVerified = true;
        return m_function(cloud::CallContext{"marineCommunity", caller, std::move(data)});
    }
    std::string publishAs(const QString& uid, const QString& email, const std::string& title, const std::string& body)
    {
        // One publication a minute per author.
        time().advance(std::chrono::seconds(61));
        const cloud::Json answer = callAs(uid, email,
                                          cloud::Json{{"op", "publish"},
                                                      {"category", "discussion"},
                                                      {"specialty", ""},
                                                      {"title", title},
                                                      {"body", body},
                                                      {"requestId", "request-" + std::to_string(++m_requests)}});
        return answer.at("id").get<std::string>();
    }

private:
    cloud::FunctionHandler m_function;
    std::mutex m_mutex;
    cloud::FunctionHandler m_script;
    std::vector<cloud::Json> m_sent;
    int m_requests = 0;
};

} // namespace pelorin::test
