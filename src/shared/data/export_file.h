#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace tessaly {

// An export file written safely: everything goes to a temporary file beside
// the target, which replaces the target only on commit(); an export that
// fails leaves the old file as it was. Lines end in CR LF.
class ExportFile {
public:
    // Throws SqliteError when the temporary file cannot be created.
    explicit ExportFile(const QString &path);
    ~ExportFile();
    ExportFile(const ExportFile &) = delete;
    ExportFile &operator=(const ExportFile &) = delete;

    void write(const char *data, qsizetype size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    void endLine() { write("\r\n", 2); }
    void writeLine(const QByteArray &bytes)
    {
        write(bytes);
        endLine();
    }
    // Buffer for callers that build a line in place; flushed by write().
    QByteArray &buffer() { return m_buffer; }
    void flushIfFull();
    // Replaces the target; throws SqliteError when that fails.
    void commit();

private:
    void flush();

    QSaveFile m_file;
    QByteArray m_buffer;
};

} // namespace tessaly
