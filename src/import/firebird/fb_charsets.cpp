/*
 * Maps Firebird character set numbers and names to Qt codec names and converts text between those
 * sets and UTF-8. FbText builds stateless converters for sets that have a codec. For any other set
 * they stay invalid, and each method then hands bytes on unchanged or treats them as UTF-8.
 */
#include "fb_charsets.h"

namespace tessaly::import {
namespace {

struct Charset {
    int id;
    const char *name;
    const char *codec; // nullptr: bytes as they are
};

// Searched linearly by id or name. Entries with a null codec are the pass-through sets.
constexpr Charset kCharsets[] = {
    {0, "NONE", nullptr},          {1, "OCTETS", nullptr},         {2, "ASCII", nullptr},
    {3, "UNICODE_FSS", nullptr},   {4, "UTF8", nullptr},           {5, "SJIS_0208", "Shift_JIS"},
    {6, "EUCJ_0208", "EUC-JP"},    {10, "DOS437", "IBM437"},       {11, "DOS850", "IBM850"},
    {12, "DOS865", "IBM865"},      {13, "DOS860", "IBM860"},       {14, "DOS863", "IBM863"},
    {15, "DOS775", "IBM775"},      {16, "DOS858", "IBM00858"},     {17, "DOS862", "IBM862"},
    {18, "DOS864", "IBM864"},      {21, "ISO8859_1", "ISO-8859-1"}, {22, "ISO8859_2", "ISO-8859-2"},
    {23, "ISO8859_3", "ISO-8859-3"}, {34, "ISO8859_4", "ISO-8859-4"}, {35, "ISO8859_5", "ISO-8859-5"},
    {36, "ISO8859_6", "ISO-8859-6"}, {37, "ISO8859_7", "ISO-8859-7"}, {38, "ISO8859_8", "ISO-8859-8"},
    {39, "ISO8859_9", "ISO-8859-9"}, {40, "ISO8859_13", "ISO-8859-13"}, {44, "KSC_5601", "EUC-KR"},
    {45, "DOS852", "IBM852"},      {46, "DOS857", "IBM857"},       {47, "DOS861", "IBM861"},
    {48, "DOS866", "IBM866"},      {49, "DOS869", "IBM869"},       {51, "WIN1250", "windows-1250"},
    {52, "WIN1251", "windows-1251"}, {53, "WIN1252", "windows-1252"}, {54, "WIN1253", "windows-1253"},
    {55, "WIN1254", "windows-1254"}, {56, "BIG_5", "Big5"},         {57, "GB_2312", "GB2312"},
    {58, "WIN1255", "windows-1255"}, {59, "WIN1256", "windows-1256"}, {60, "WIN1257", "windows-1257"},
    {63, "KOI8R", "KOI8-R"},       {64, "KOI8U", "KOI8-U"},        {65, "WIN1258", "windows-1258"},
    {66, "TIS620", "TIS-620"},     {67, "GBK", "GBK"},             {69, "GB18030", "GB18030"},
};

// Returns null both for pass-through sets and for ids absent from the table; callers treat the two
// alike.
const char *CodecOf(int charset)
{
    for (const Charset &c : kCharsets)
        if (c.id == charset)
            return c.codec;
    return nullptr;
}

} // namespace

int FbCharsetId(const QString &name)
{
    // Trimmed and uppercased before an exact name match, so " utf8 " gives 4, while a name outside
    // the table, such as "UTF-8", gives -1.
    const QString wanted = name.trimmed().toUpper();
    if (wanted.isEmpty())
        return kFbNone;
    for (const Charset &c : kCharsets)
        if (wanted == QLatin1String(c.name))
            return c.id;
    return -1;
}

FbText::FbText(int charset)
{
    // A codec name Qt does not support also leaves the converters invalid, so that set passes
    // through too.
    if (const char *codec = CodecOf(charset)) {
        m_decoder = QStringDecoder(codec, QStringConverter::Flag::Stateless);
        m_encoder = QStringEncoder(codec, QStringConverter::Flag::Stateless);
    }
}

QByteArray FbText::toUtf8(const QByteArray &bytes)
{
    if (!m_decoder.isValid())
        return bytes;
    const QString text = decode(bytes);
    // On any decoding error the original bytes come back untouched, rather than text with
    // replacement characters.
    return m_decoder.hasError() ? bytes : text.toUtf8();
}

QString FbText::decode(const QByteArray &bytes)
{
    if (!m_decoder.isValid())
        return QString::fromUtf8(bytes);
    // Clears any error or partial sequence left by the previous call, so hasError reflects this
    // call alone.
    m_decoder.resetState();
    QString text = m_decoder.decode(bytes);
    return text;
}

QByteArray FbText::encode(const QString &text)
{
    if (!m_encoder.isValid())
        return text.toUtf8();
    m_encoder.resetState();
    return m_encoder.encode(text);
}

} // namespace tessaly::import
