#pragma once

#include "data/export_file.h"
#include "data/xml_text.h"
#include "sqlite/sqlite_field.h"
#include "sqlite/sqlite_value.h"

#include <QStringList>
#include <vector>

namespace tessaly {

// Writes an XML data packet (version 2.0) line by line into an export file,
// every line in the declared encoding. Binary fields are declared bin.hex and
// their values written base64, so they read back byte for byte.
class XmlPacketWriter {
public:
    // Throws SqliteError for an unknown encoding or a file it cannot create.
    XmlPacketWriter(const QString &encoding, const QString &fileName);

    // The lines up to <ROWDATA>; binary[i] marks the fields written base64.
    void writeHead(const std::vector<SqliteField> &fields, const std::vector<bool> &binary);
    void writeRow(const std::vector<SqlValue> &values);
    // The closing lines; then replaces the target file.
    void commit();

private:
    void line(const QString &text);

    QString m_encoding;
    XmlEncoder m_encoder;
    ExportFile m_file;
    QStringList m_attributes;
    std::vector<bool> m_binary;
};

} // namespace tessaly
