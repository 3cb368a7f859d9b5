/*
 * Reads an INI-style file of [section] headers and Key=Value lines into per-section entry lists,
 * keeping each section's bytes exactly as read. save() can then write back untouched sections byte
 * for byte and rebuild only the sections that were written to. The constructor reads once and
 * sends the bytes through parse. Writes go through sectionForWrite, which marks a section changed.
 * serialize joins the preamble, the raw untouched sections and the rebuilt ones. A file over the
 * size cap is never parsed, and save() refuses to replace it.
 */
#include "import_settings.h"

#include "platform/settings_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

namespace tessaly::import {
namespace {

// A real settings file is a few kilobytes; anything far larger is not one of
// ours and is neither read into memory nor overwritten.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

// Strips any run of trailing CR and LF bytes, so "a=1\r\n" and "a=1\n\r\n" both become "a=1".
QByteArray WithoutLineEnd(const QByteArray &line)
{
    qsizetype end = line.size();
    while (end > 0 && (line.at(end - 1) == '\n' || line.at(end - 1) == '\r'))
        --end;
    return line.left(end);
}

// A value or key never carries a line break into the file, where it would
// start a line (or a section) of its own.
QString OneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// UTF-8 with a leading U+FEFF kept: it belongs to the value (the file's own
// byte-order mark is taken off its first line before).
QString Decoded(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

// A key that reads back as the key of its Key=Value line.
bool IsKeyOfALine(const QString &key)
{
    // Rejects exactly the keys parse would not read back as a key. Such a key would be skipped as
    // a comment, taken as a header, or split at the wrong "=".
    return !key.isEmpty() && !key.contains(u'=') && !key.startsWith(u'[') && !key.startsWith(u';') &&
           !key.startsWith(u'#');
}

// Section and key names match without regard to case, so "Path" and "PATH" are one key.
bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString ImportSettings::DefaultPath() { return WritablePathFor(QStringLiteral("imports.cfg")); }

// A missing file leaves everything empty with no error, and save() then creates it.
ImportSettings::ImportSettings(QString path) : m_path(std::move(path))
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (file.size() > kMaxFileSize) {
        m_tooLarge = true;
        m_error = QStringLiteral("The settings file \"%1\" is too large to be a settings file.").arg(m_path);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return;
    }
    // Sized to the file: a buffer of the largest size would cost every read.
    parse(file.read(std::min(file.size(), kMaxFileSize) + 1));
}

// Each line keeps its own line end in raw or in the preamble. This lets untouched parts be written
// back exactly.
void ImportSettings::parse(const QByteArray &data)
{
    Section *current = nullptr;
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = data.indexOf('\n', pos);
        // Moves past the newline, so a last line without one runs to the end of the data.
        end = end < 0 ? data.size() : end + 1;
        const QByteArray line = data.mid(pos, end - pos);
        pos = end;
        QByteArray text = WithoutLineEnd(line).trimmed();
        // Only the very first line can carry the file's byte-order mark: nothing has gone into a
        // section or the preamble yet.
        if (current == nullptr && m_preamble.isEmpty() && text.startsWith("\xEF\xBB\xBF"))
            text = text.mid(3).trimmed();
        const qsizetype close = text.indexOf(']');
        // A "]" anywhere after the "[" makes a header, so "[a] note" names section "a" and "[]"
        // names an empty one.
        if (text.startsWith('[') && close > 0) {
            const QString name = Decoded(text.mid(1, close - 1)).trimmed();
            // A header repeated later reuses the first section, so its lines join that section's
            // raw bytes and its keys merge in.
            current = find(name);
            if (!current) {
                m_sections.push_back({name, {}, {}, false});
                current = &m_sections.back();
            }
            current->raw += line;
            continue;
        }
        // Lines before any header are kept verbatim and never parsed for keys.
        if (!current) {
            m_preamble += line;
            continue;
        }
        current->raw += line;
        const qsizetype equals = text.indexOf('=');
        // An "=" at position 0 or none at all, and comment lines, stay in raw but give no entry.
        if (equals <= 0 || text.startsWith(';') || text.startsWith('#'))
            continue;
        const QString key = Decoded(text.left(equals)).trimmed();
        const QString value = Decoded(text.mid(equals + 1)).trimmed();
        bool seen = false;
        for (const auto &entry : current->entries)
            seen = seen || SameName(entry.first, key);
        // The first occurrence of a key wins. Later duplicates remain only in raw, so they vanish
        // once the section is rebuilt.
        if (!seen && !key.isEmpty())
            current->entries.emplace_back(key, value);
    }
}

ImportSettings::Section *ImportSettings::find(const QString &section)
{
    for (Section &s : m_sections) {
        if (SameName(s.name, section))
            return &s;
    }
    return nullptr;
}

const ImportSettings::Section *ImportSettings::find(const QString &section) const
{
    for (const Section &s : m_sections) {
        if (SameName(s.name, section))
            return &s;
    }
    return nullptr;
}

// Marks the section changed even when the value written is the same. On save its comments and
// duplicate keys from raw are then dropped.
ImportSettings::Section &ImportSettings::sectionForWrite(const QString &section)
{
    Section *s = find(section);
    if (!s) {
        m_sections.push_back({OneLine(section), {}, {}, true});
        s = &m_sections.back();
    }
    s->changed = true;
    return *s;
}

// An entry present with an empty value returns the empty string, not the fallback.
QString ImportSettings::readString(const QString &section, const QString &key, const QString &fallback) const
{
    if (const Section *s = find(section)) {
        for (const auto &entry : s->entries) {
            if (SameName(entry.first, key))
                return entry.second;
        }
    }
    return fallback;
}

int ImportSettings::readInteger(const QString &section, const QString &key, int fallback) const
{
    bool ok = false;
    // toInt parses base 10 only, so "0x10", "" and "yes" all fail and give the fallback.
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : fallback;
}

bool ImportSettings::readBool(const QString &section, const QString &key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

bool ImportSettings::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString name = OneLine(key).trimmed();
    if (!IsKeyOfALine(name))
        return false;
    Section &s = sectionForWrite(section);
    const QString line = OneLine(value).trimmed();
    for (auto &entry : s.entries) {
        // Updates the first match in place, keeping its spelling and position. Writing "PATH" over
        // "Path" leaves the line as "Path=...".
        if (SameName(entry.first, name)) {
            entry.second = line;
            return true;
        }
    }
    s.entries.emplace_back(name, line);
    return true;
}

void ImportSettings::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void ImportSettings::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

std::vector<std::pair<QString, QString>> ImportSettings::entries(const QString &section) const
{
    const Section *s = find(section);
    return s ? s->entries : std::vector<std::pair<QString, QString>>{};
}

// Dropping the section drops its raw bytes too, so save() writes no trace of it.
void ImportSettings::eraseSection(const QString &section)
{
    std::erase_if(m_sections, [&](const Section &s) { return SameName(s.name, section); });
}

QByteArray ImportSettings::serialize() const
{
    QByteArray out = m_preamble;
    bool afterChanged = false;
    for (const Section &s : m_sections) {
        // Earlier content may end without a line end, for example a file whose last line had none.
        // A CRLF is added so the next header starts its own line.
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += "\r\n";
        // A blank line between a rewritten section and its neighbours.
        const bool blankBefore = afterChanged || s.changed;
        // A blank line goes before a rebuilt section and before the section after it, unless one
        // is already there or nothing has been written yet.
        if (blankBefore && !out.isEmpty() && !out.endsWith("\n\n") && !out.endsWith("\r\n\r\n"))
            out += "\r\n";
        afterChanged = s.changed;
        if (!s.changed) {
            out += s.raw;
            continue;
        }
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const auto &entry : s.entries)
            out += entry.first.toUtf8() + '=' + entry.second.toUtf8() + "\r\n";
    }
    return out;
}

bool ImportSettings::save()
{
    // A file judged too large is never replaced.
    if (m_tooLarge)
        return false; // m_error says why
    // QSaveFile writes to a temporary file and renames it only on commit. cancelWriting leaves the
    // old file as it was.
    QSaveFile file(m_path);
    // Unbuffered: a short write (a full disk) shows in write()'s count; a
    // buffered one can be committed as a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = file.errorString();
        return false;
    }
    const QByteArray data = serialize();
    if (file.write(data) != data.size() || !file.commit()) {
        m_error = file.errorString();
        file.cancelWriting();
        return false;
    }
    m_error.clear();
    return true;
}

} // namespace tessaly::import
