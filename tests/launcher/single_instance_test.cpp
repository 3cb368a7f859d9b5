/*
 * Tests the single-instance guard. One instance listens on a socket under a temporary folder, and
 * the test checks that only the owner can reach that socket. Malformed messages must not count as
 * a restore request, while a second instance's request must. A leftover file at the socket path
 * must not block a new listener. The default server name must be absolute and include the user's
 * id.
 */
#include "launcher_fixture.h"
#include "single_instance.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Sends raw bytes to the running launcher's socket.
void SendRaw(const QString &server, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(server);
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(bytes);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
}

TEST(SingleInstance, later_start_asks_the_running_one_to_restore_and_nothing_else)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("tessaly.socket"));
    SingleInstance running(name);
    EXPECT_FALSE(running.askRunningToRestore()) << "nobody runs yet";
    ASSERT_TRUE(running.listen());
    // None of the read or write bits for group or others may be set on the socket file.
    EXPECT_EQ(QFileInfo(name).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions())
        << "others can reach the socket";
    int restores = 0;
    QObject::connect(&running, &SingleInstance::restoreRequested, [&restores] { ++restores; });

    // None of these is the restore request, so each must be ignored. The last one is 200 bytes
    // with no newline.
    for (const QByteArray &other : {QByteArray("quit\n"), QByteArray("restore now\n"), QByteArray(200, 'r')})
        SendRaw(name, other);
    // The condition never holds, so this waits the full 200 ms and gives the server time to react
    // to the bogus messages.
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(restores, 0);

    SingleInstance second(name);
    EXPECT_TRUE(second.askRunningToRestore());
    // Exactly one restore must arrive, so the real request works even after the rejected ones.
    EXPECT_TRUE(WaitFor([&restores] { return restores == 1; }, 2000));
}

TEST(SingleInstance, stale_socket_of_a_crashed_launcher_is_taken_over)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("tessaly.socket"));
    {
        QFile stale(name);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance instance(name);
    EXPECT_FALSE(instance.askRunningToRestore());
    EXPECT_TRUE(instance.listen());
}

TEST(SingleInstance, socket_belongs_to_the_user)
{
    const QString name = SingleInstance::DefaultServerName();
    EXPECT_TRUE(name.contains(QString::number(getuid()))) << name.toStdString();
    EXPECT_TRUE(name.startsWith(u'/'));
}

} // namespace
