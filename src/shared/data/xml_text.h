#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

// True for encoding names of the form [A-Za-z][A-Za-z0-9._-]*.
bool IsEncodingName(const QString &name);
// A field name as an XML attribute name: characters a name cannot hold
// become _xHHHH_, as XML data packets from other tools write them.
QString XmlAttributeName(const QString &name);
// Text for an attribute value: & < " escaped, line breaks and tabs as
// character references, characters XML cannot carry as U+FFFD.
QString XmlAttributeValue(const QString &text);

// Converts text into a named encoding; characters it cannot hold become
// character references. Throws SqliteError for an unknown encoding.
class XmlEncoder {
public:
    explicit XmlEncoder(const QString &encoding);
    ~XmlEncoder();
    XmlEncoder(const XmlEncoder &) = delete;
    XmlEncoder &operator=(const XmlEncoder &) = delete;

    QByteArray encode(const QString &text);
    // Bytes that return a stateful encoding to its initial state.
    QByteArray finish();

private:
    void convert(const QByteArray &utf8, QByteArray &out);

    void *m_iconv = nullptr; // iconv_t; none for UTF-8
};

} // namespace tessaly
