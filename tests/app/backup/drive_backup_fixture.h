#pragma once

#include "app/account/drive_api.h"
#include "app/core/errors.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/task_result.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace pelorin::test {

// The drive stand-in with one signed-in owner, the backup queue connected as at start-up, and
// helpers to stage the drive as another device (or an earlier restore) left it.
class DriveBackupFixture : public CloudFixture {
protected:
    static inline const QString kOwner = QStringLiteral("ann@example.com");

    void SetUp() override;
    void TearDown() override;

public:
    // A drive client for the signed-in owner, as the test's "other device".
    DriveApi drive();
    // Creates a file with content, as another device would; answers id, version and parents.
    DriveFile createDriveFile(const QString& name, const QByteArray& bytes,
                              const QString& parent = QStringLiteral("root"));
    QByteArray driveContent(const QString& id);
    DriveFile driveMetadata(const QString& id);
    // The files of that name outside the trash.
    std::vector<DriveFile> filesNamed(const QString& name);

    // One local boat, its backup seeded as the drive's current backup, the baseline recorded and
    // the machine marked restored: what a restore at sign-in leaves. Answers the seeded file.
    DriveFile prepareRestoredMachine();
    // The stored baseline text of the owner, or none.
    std::optional<QString> storedBaseline() const;

    // Moves every folder of the program to a fresh place: a second machine of the same user.
    void moveToFreshDataFolder(const QString& name);

    // Runs action after the n-th request that matches target has been answered.
    void afterCall(const cloud::FaultTarget& target, int n, std::function<void()> action);
    // The drive's next version of that file, as if another device had changed it.
    void changeDriveFile(const QString& id);

    // The text of the error the task ends with, "" when it succeeds.
    template <typename T> static QString errorOf(QCoro::Task<T> task)
    {
        try {
            taskResult(std::move(task));
        } catch (const std::exception& error) {
            return errorText(error);
        }
        return {};
    }

    QByteArray m_seededBytes;
};

} // namespace pelorin::test
