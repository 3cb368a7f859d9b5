/*
 * Keeps one launcher per user with a Unix stream socket. A new start first calls
 * askRunningToRestore, which connects and sends one line; only when nobody answers does listen
 * bind the socket, replacing a stale one. The listener's notifier drives acceptPending, which
 * wraps each accepted connection in a RequestReader. Each reader collects at most one short line
 * and passes it to takeRequest, which emits restoreRequested for "restore". The destructor closes
 * the listener and removes the socket file.
 */
#include "single_instance.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace tessaly {
namespace {

const QByteArray kRestore = QByteArrayLiteral("restore");
constexpr int kWaitMs = 1000;
constexpr qsizetype kLongestRequest = 64;
constexpr int kBacklog = 8;

// Fails on an empty path or on one that, with its terminating zero, would not fit sun_path;
// zeroing address first supplies that terminator.
bool AddressOf(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

int ConnectedSocket(const sockaddr_un &address)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A launcher that hangs must not hang the start that asks it.
    const timeval wait{kWaitMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Binds with permissions for the user only, from the start: the umask covers
// the moment between bind and any chmod.
bool BindForUser(int fd, const sockaddr_un &address)
{
    // The mask drops all group and other bits, so the socket file is created for the owner only;
    // the old mask is put back straight after.
    const mode_t previous = umask(S_IRWXG | S_IRWXO);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    umask(previous);
    return bound;
}

// One connection to the running launcher: it reads one short line, hands it
// over and closes; anything longer or never ended is dropped.
class RequestReader final : public QObject {
public:
    RequestReader(int fd, std::function<void(const QByteArray &)> take, QObject *parent)
        : QObject(parent), m_fd(fd), m_take(std::move(take)), m_notifier(fd, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &RequestReader::readSome);
    }

    ~RequestReader() override
    {
        m_notifier.setEnabled(false);
        close(m_fd);
    }

private:
    void readSome()
    {
        // One byte more than the longest request, so a request over the limit already shows in a
        // single read.
        char chunk[kLongestRequest + 1];
        const ssize_t count = read(m_fd, chunk, sizeof chunk);
        // Nothing to read yet, or an interrupted call: wait for the next notification.
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (count > 0)
            m_pending.append(chunk, count);
        const qsizetype end = m_pending.indexOf('\n');
        // Keep waiting while no newline has come, the peer has not closed (count > 0) and the text
        // is still within 64 bytes.
        if (end < 0 && count > 0 && m_pending.size() <= kLongestRequest)
            return;
        // From here the reader is finished either way: it stops listening and deletes itself
        // later, and its destructor closes the descriptor.
        m_notifier.setEnabled(false);
        deleteLater();
        // A line is taken only if its newline came within 64 bytes: "restore\n" gives end 7 and
        // hands over "restore". End of file, a read error or a longer text hands nothing over.
        if (end >= 0 && end <= kLongestRequest)
            m_take(m_pending.left(end).trimmed());
    }

    int m_fd;
    std::function<void(const QByteArray &)> m_take;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_serverName(std::move(serverName))
{
}

SingleInstance::~SingleInstance()
{
    if (m_listener < 0)
        return;
    close(m_listener);
    // Only an instance that bound the socket removes its file, so a start that merely asked leaves
    // the running launcher's socket in place.
    unlink(QFile::encodeName(m_serverName).constData());
}

QString SingleInstance::DefaultServerName()
{
    // The user id in the name keeps users apart, also in the shared temp folder used when there is
    // no runtime folder.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString name = QStringLiteral("tessaly-%1.socket").arg(getuid());
    return (runtime.isEmpty() ? QDir::tempPath() : runtime) + u'/' + name;
}

bool SingleInstance::askRunningToRestore() const
{
    sockaddr_un address;
    if (!AddressOf(m_serverName, address))
        return false;
    const int fd = ConnectedSocket(address);
    if (fd < 0)
        return false;
    const QByteArray request = kRestore + '\n';
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the send result is not looked at,
    // since any accepted connection is taken as a running launcher.
    send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    close(fd);
    return true;
}

bool SingleInstance::listen()
{
    sockaddr_un address;
    // A second call keeps the socket already held and answers true.
    if (m_listener >= 0 || !AddressOf(m_serverName, address))
        return m_listener >= 0;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Nobody answered on a socket that is there (askRunningToRestore came
    // first): it is the stale socket of a launcher that crashed.
    bool bound = BindForUser(fd, address);
    if (!bound && errno == EADDRINUSE) {
        unlink(address.sun_path);
        bound = BindForUser(fd, address);
    }
    if (!bound || ::listen(fd, kBacklog) != 0) {
        close(fd);
        return false;
    }
    m_listener = fd;
    // The notifier is a child of this object and fires while connections wait; the socket is
    // non-blocking, so acceptPending can drain them without stalling.
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
    return true;
}

void SingleInstance::acceptPending()
{
    int client;
    // Accepts until accept4 fails, which on the non-blocking socket means none are left; each
    // reader is parented to this object and deletes itself when done.
    while ((client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0)
        new RequestReader(client, [this](const QByteArray &request) { takeRequest(request); }, this);
}

void SingleInstance::takeRequest(const QByteArray &request)
{
    // Only the exact trimmed "restore" emits; any other line is dropped.
    if (request == kRestore)
        Q_EMIT restoreRequested();
}

} // namespace tessaly
