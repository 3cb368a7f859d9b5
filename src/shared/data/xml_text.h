#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace tessaly {

// True for encoding names of the form [A-Za-z][A-Za-z0-9._-]*.
bool IsEncodingName(const QString &name);
// A field name as an XML attribute name: characters a name cannot hold, and
// those the file's encoding cannot hold (holds answers), become _xHHHH_, as
// XML data packets from other tools write them. A character reference is no
// part of a name.
QString XmlAttributeName(const QString &name, const std::function<bool(char32_t)> &holds = {});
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
    // Bytes that return a stateful encoding to its initial state; the last
    // call, after the last text.
    QByteArray finish();
    // True when the encoding has a character for c.
    bool holds(char32_t c);

private:
    void convert(const QByteArray &utf8, QByteArray &out);

    void *m_iconv = nullptr; // iconv_t; none for UTF-8
    void *m_probe = nullptr; // a second one for holds(), so the text's state stays
};

} // namespace tessaly
