/*
 * Buffers export bytes in memory and writes them through a QSaveFile. write() appends to the
 * buffer and flushes it once it reaches 1 MiB. commit() flushes the rest and replaces the target,
 * and destruction without a successful commit discards the temporary file.
 */
#include "data/export_file.h"

#include "sqlite/sqlite_value.h"

namespace tessaly {
namespace {

constexpr qsizetype kBufferSize = 1 << 20;

} // namespace

ExportFile::ExportFile(const QString &path) : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly))
        throw SqliteError(QStringLiteral("Cannot create file \"%1\": %2").arg(path, m_file.errorString()));
    // The extra 4096 bytes let a short append that crosses the 1 MiB mark fit without growing the
    // buffer.
    m_buffer.reserve(kBufferSize + 4096);
}

ExportFile::~ExportFile()
{
    // A successful QSaveFile::commit() closes the file, so only an unfinished or failed export
    // gets here.
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void ExportFile::write(const char *data, qsizetype size)
{
    m_buffer.append(data, size);
    flushIfFull();
}

void ExportFile::flushIfFull()
{
    if (m_buffer.size() >= kBufferSize)
        flush();
}

void ExportFile::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (m_file.write(m_buffer) != m_buffer.size())
        throw SqliteError(QStringLiteral("Cannot write file \"%1\": %2").arg(m_file.fileName(), m_file.errorString()));
    m_buffer.resize(0); // keeps the capacity
}

void ExportFile::commit()
{
    flush();
    if (!m_file.commit())
        throw SqliteError(QStringLiteral("Cannot write file \"%1\": %2").arg(m_file.fileName(), m_file.errorString()));
}

} // namespace tessaly
