/*
 * Builds an XML data packet through one encoder and one export file. The constructor prepares
 * both; writeHead writes the declaration and field metadata and keeps the binary flags and
 * attribute names that writeRow then uses for each record, so it must run first. commit writes the
 * closing tags, flushes what the encoder still holds and replaces the target file.
 */
#include "data/xml_packet.h"

namespace tessaly {

XmlPacketWriter::XmlPacketWriter(const QString &encoding, const QString &fileName)
    : m_encoding(encoding), m_encoder(encoding), m_file(fileName)
{
}

void XmlPacketWriter::line(const QString &text)
{
    // Line ends too are text in the declared encoding.
    m_file.write(m_encoder.encode(text + QStringLiteral("\r\n")));
}

void XmlPacketWriter::writeHead(const std::vector<SqliteField> &fields, const std::vector<bool> &binary)
{
    // Without an encoding the declaration names none and says standalone instead.
    line(m_encoding.isEmpty() ? QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\" ?>")
                              : QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\" ?>").arg(m_encoding));
    line(QStringLiteral("<DATAPACKET Version=\"2.0\">"));
    line(QStringLiteral("<METADATA>"));
    line(QStringLiteral("<FIELDS>"));
    m_binary = binary;
    m_attributes.clear();
    QString descriptions;
    const auto holds = [this](char32_t c) { return m_encoder.holds(c); };
    for (size_t i = 0; i < fields.size(); ++i) {
        const SqliteField &field = fields[i];
        // The binary type carries its own closing quote, so the inserted text makes
        // fieldtype="bin.hex" SUBTYPE="Binary".
        const QString type = m_binary[i] ? QStringLiteral("bin.hex\" SUBTYPE=\"Binary") : QStringLiteral("string");
        descriptions += QStringLiteral("<FIELD attrname=\"%1\" fieldtype=\"%2\" WIDTH=\"%3\" />")
                            .arg(XmlAttributeValue(field.name), type)
                            .arg(field.kind == FieldKind::String && !m_binary[i] ? field.size : 0);
        // Attribute names are built with the encoder's test of which characters it can write.
        m_attributes << XmlAttributeName(field.name, holds);
    }
    line(descriptions);
    line(QStringLiteral("</FIELDS>"));
    line(QStringLiteral("<PARAMS DEFAULT_ORDER=\"1\"/> "));
    line(QStringLiteral("</METADATA>"));
    line(QStringLiteral("<ROWDATA>"));
}

void XmlPacketWriter::writeRow(const std::vector<SqlValue> &values)
{
    QString row = QStringLiteral("<ROW ");
    // The count comes from writeHead's names; values needs at least that many entries.
    for (qsizetype i = 0; i < m_attributes.size(); ++i) {
        const SqlValue &value = values[size_t(i)];
        // Binary values go as base64 of their bytes, so they read back unchanged.
        const QString text = m_binary[size_t(i)] ? QString::fromLatin1(value.textBytes().toBase64())
                                                 : XmlAttributeValue(value.text());
        row += m_attributes[i] + QStringLiteral("=\"") + text + QStringLiteral("\" ");
    }
    line(row + QStringLiteral("/>"));
}

void XmlPacketWriter::commit()
{
    line(QStringLiteral("</ROWDATA>"));
    line(QStringLiteral("</DATAPACKET>"));
    // Only after the last line: the reset would start a new byte-order mark.
    m_file.write(m_encoder.finish());
    m_file.commit();
}

} // namespace tessaly
