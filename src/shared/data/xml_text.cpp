/*
 * Prepares text for XML data packets: field names become attribute names with _xHHHH_ escapes,
 * values are escaped for a double-quoted attribute, and XmlEncoder turns UTF-8 into a named
 * encoding through iconv, writing character references for characters it cannot hold. The
 * encoder's text descriptor carries its shift state from one encode call to the next until finish.
 * A second descriptor answers holds() and is reset for each probe, so probing leaves that state
 * alone. An empty or UTF-8 encoding opens neither descriptor and passes UTF-8 through.
 */
#include "data/xml_text.h"

#include "sqlite/sqlite_value.h"

#include <QRegularExpression>
#include <cerrno>
#include <iconv.h>

namespace tessaly {
namespace {

// The Char production of XML 1.0: surrogates and U+FFFE/U+FFFF are excluded, as are controls other
// than tab, line feed and carriage return.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Name start characters of XML without the colon, so a colon in a field name is escaped.
bool IsNameStart(char32_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c)
{
    return IsNameStart(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace

bool IsEncodingName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9._-]*$"));
    return pattern.match(name).hasMatch();
}

// Works on code points, so a character outside the BMP becomes one escape of eight hex digits.
// Example: "1a_x" gives "_x0031_a_x005F_x", because the digit cannot start a name and the
// underscore is followed by x.
QString XmlAttributeName(const QString &name, const std::function<bool(char32_t)> &holds)
{
    QString result;
    const QList<uint> codes = name.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        // "_x" itself is escaped so that names read back unambiguously.
        const bool escapeUnderscore = c == u'_' && i + 1 < codes.size() && codes[i + 1] == u'x';
        // Every offered encoding holds ASCII, the escape's own characters.
        const bool valid = (i == 0 ? IsNameStart(c) : IsNameChar(c)) && (c < 0x80 || !holds || holds(c));
        if (valid && !escapeUnderscore)
            result += QString::fromUcs4(&c, 1);
        else
            result += QStringLiteral("_x") + QString::number(uint(c), 16).toUpper().rightJustified(c > 0xFFFF ? 8 : 4, u'0') +
                      u'_';
    }
    return result.isEmpty() ? QStringLiteral("_") : result;
}

// Apostrophe and > pass unchanged, so the result has to go inside double quotes.
QString XmlAttributeValue(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const uint c : text.toUcs4()) {
        switch (c) {
        case u'&': result += QStringLiteral("&amp;"); break;
        case u'<': result += QStringLiteral("&lt;"); break;
        case u'"': result += QStringLiteral("&quot;"); break;
        // Literal line breaks and tabs would turn into spaces under XML attribute-value
        // normalization; references keep them.
        case u'\r': result += QStringLiteral("&#13;"); break;
        case u'\n': result += QStringLiteral("&#10;"); break;
        case u'\t': result += QStringLiteral("&#9;"); break;
        default:
            if (IsXmlChar(c)) {
                const char32_t code = c;
                result += QString::fromUcs4(&code, 1);
            } else {
                result += QChar(0xFFFD);
            }
        }
    }
    return result;
}

// Only the name UTF-8, in any case, skips iconv; an unknown name throws before anything is stored.
XmlEncoder::XmlEncoder(const QString &encoding)
{
    if (encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return;
    iconv_t cd = iconv_open(encoding.toLatin1().constData(), "UTF-8");
    if (cd == iconv_t(-1))
        throw SqliteError(QStringLiteral("Unknown encoding: %1").arg(encoding));
    m_iconv = cd;
    // A probe that fails to open stays iconv_t(-1); holds then answers false, so every non-ASCII
    // name character is escaped.
    m_probe = iconv_open(encoding.toLatin1().constData(), "UTF-8");
}

XmlEncoder::~XmlEncoder()
{
    for (void *cd : {m_iconv, m_probe}) {
        if (cd && cd != reinterpret_cast<void *>(-1))
            iconv_close(static_cast<iconv_t>(cd));
    }
}

// Converts in 4096-byte chunks; E2BIG only means the chunk filled, and the loop goes on. On
// another error, in points at the character iconv stopped at; its UTF-8 length comes from the lead
// byte, it is skipped and its reference is converted instead. Example for ISO-8859-1: € (E2 82 AC)
// has lead 0xE2, so three bytes, and is written as &#8364;.
void XmlEncoder::convert(const QByteArray &utf8, QByteArray &out)
{
    auto cd = static_cast<iconv_t>(m_iconv);
    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char chunk[4096];
    while (inLeft > 0) {
        char *to = chunk;
        size_t toLeft = sizeof chunk;
        const size_t rc = iconv(cd, &in, &inLeft, &to, &toLeft);
        out.append(chunk, qsizetype(sizeof chunk - toLeft));
        if (rc != size_t(-1) || errno == E2BIG)
            continue;
        // A character the encoding cannot hold: write its reference instead.
        const auto lead = static_cast<unsigned char>(*in);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const QString character = QString::fromUtf8(in, qsizetype(std::min(length, inLeft)));
        in += std::min(length, inLeft);
        inLeft -= std::min(length, inLeft);
        const QByteArray reference = QStringLiteral("&#%1;").arg(character.toUcs4().value(0)).toLatin1();
        convert(reference, out);
    }
}

QByteArray XmlEncoder::encode(const QString &text)
{
    if (!m_iconv)
        return text.toUtf8();
    QByteArray out;
    convert(text.toUtf8(), out);
    return out;
}

// Resets the probe to its initial state, then converts the one character into a scratch buffer
// that is thrown away; only iconv's success counts.
bool XmlEncoder::holds(char32_t c)
{
    if (!m_iconv)
        return true;
    auto cd = static_cast<iconv_t>(m_probe);
    if (cd == iconv_t(-1))
        return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
    char *in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    char chunk[64];
    char *to = chunk;
    size_t toLeft = sizeof chunk;
    return iconv(cd, &in, &inLeft, &to, &toLeft) != size_t(-1);
}

// A null input asks iconv for the bytes that end any shift sequence; they follow the last encoded
// text, and for UTF-8 there are none.
QByteArray XmlEncoder::finish()
{
    if (!m_iconv)
        return {};
    char chunk[64];
    char *to = chunk;
    size_t toLeft = sizeof chunk;
    iconv(static_cast<iconv_t>(m_iconv), nullptr, nullptr, &to, &toLeft);
    return QByteArray(chunk, qsizetype(sizeof chunk - toLeft));
}

} // namespace tessaly
