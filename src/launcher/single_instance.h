#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tessaly {

// One running launcher per user: the first one listens on a local socket only
// its user can reach; a later start sends "restore" there and ends. Any other
// message is dropped.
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

private Q_SLOTS:
    void onNewConnection();

private:
    void readRequest(QLocalSocket *socket);

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};

} // namespace tessaly
