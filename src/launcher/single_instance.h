#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace tessaly {

// One running launcher per user: the first one listens on a local socket only
// its user can reach; a later start sends "restore" there and ends. Any other
// message is dropped. A plain Unix socket, not Qt Network: that module and the
// libraries it pulls in cost every start more than all of this.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QString serverName = DefaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket of this user: in the user's runtime folder when there is one.
    static QString DefaultServerName();

    // True when a launcher already ran and was asked to restore its bar.
    bool askRunningToRestore() const;
    // Starts listening; false when the socket cannot be taken.
    bool listen();

Q_SIGNALS:
    void restoreRequested();

private:
    void acceptPending();
    void takeRequest(const QByteArray &request);

    QString m_serverName;
    int m_listener = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tessaly
