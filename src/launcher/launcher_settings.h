#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <utility>

namespace tessaly {

// INIT / LAST_WIN of the launcher's settings file; unreadable or missing
// values give the default tool code, write failures are ignored.
int32_t ReadLastTool(const QString &settingsPath);
void WriteLastTool(const QString &settingsPath, int32_t toolCode);

// Writes errors that escape an event handler to LAST_ERROR / MSG as
// "<short date> <long time>: <message>" instead of showing them.
class ErrorLog {
public:
    explicit ErrorLog(QString settingsPath) : m_settingsPath(std::move(settingsPath)) {}

    void write(const QString &message) const;
    const QString &settingsPath() const { return m_settingsPath; }

    // Runs handler; whatever it throws is written to the log and dropped.
    template <class Handler>
    void guard(Handler &&handler) const noexcept
    {
        try {
            std::forward<Handler>(handler)();
        } catch (const std::exception &error) {
            writeQuietly(QString::fromUtf8(error.what()));
        } catch (...) {
            writeQuietly(QStringLiteral("Unknown error"));
        }
    }

private:
    void writeQuietly(const QString &message) const noexcept;

    QString m_settingsPath;
};

// The log in force for the process (the launcher installs its own), or nullptr.
const ErrorLog *InstalledErrorLog();
void InstallErrorLog(const ErrorLog *log);

} // namespace tessaly
