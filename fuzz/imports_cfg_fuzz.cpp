// Reads arbitrary bytes as "imports.cfg", writes one plug-in's section as
// the plug-ins do and saves: every other section comes back byte for byte
// and reads the same, the written values read back, and a second save
// changes nothing. Byte 0 picks the section and key, byte 1 the length of
// the text written at the end of the input; the bytes between are the file.
// The ADO section takes that text as a connection string, saved part by
// part and joined again on loading as the connect dialog does.
#include "connection_string.h"
#include "fuzz_file.h"
#include "import_engine.h"
#include "import_settings.h"

#include <QStringDecoder>
#include <algorithm>
#include <map>

using namespace tessaly::import;

namespace {

// Text as the file holds it, a leading U+FEFF included.
QString Utf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

struct Chunk {
    QString section; // empty for the lines before the first section
    QByteArray bytes;
};

// The file cut where a line's text starts with "[" and has a "]" after it.
std::vector<Chunk> Chunks(const QByteArray &file)
{
    std::vector<Chunk> chunks{{QString(), {}}};
    qsizetype pos = 0;
    while (pos < file.size()) {
        qsizetype end = file.indexOf('\n', pos);
        end = end < 0 ? file.size() : end + 1;
        const QByteArray line = file.mid(pos, end - pos);
        QByteArray text = line.trimmed();
        if (pos == 0 && text.startsWith("\xEF\xBB\xBF"))
            text = text.mid(3).trimmed();
        pos = end;
        const qsizetype close = text.indexOf(']');
        if (text.startsWith('[') && close > 0)
            chunks.push_back({Utf8(text.mid(1, close - 1)).trimmed(), {}});
        chunks.back().bytes += line;
    }
    return chunks;
}

bool Same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString OneLine(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ').trimmed();
}

// The connection's parts as a driver takes them: the first of a name wins.
std::map<QString, QString> Effective(const std::vector<std::pair<QString, QString>> &parts)
{
    std::map<QString, QString> map;
    for (const auto &[name, value] : parts)
        map.emplace(TrimImport(name).toLower(), odbc::UnquoteConnectionValue(value));
    return map;
}

// The parts as the connect dialog joins the saved ones on loading.
QString Joined(const std::vector<std::pair<QString, QString>> &parts)
{
    QString joined;
    for (const auto &[name, value] : parts)
        joined += name + u'=' + value + u';';
    return joined;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype tail = std::min<qsizetype>(data[1], input.size());
    const QByteArray file = input.left(input.size() - tail);
    const QString text = Utf8(input.right(tail));
    const char *const sections[] = {"FIREBIRD", "INTERBASE", "MSSQL", "MSACCESS", "ADO", "CSV"};
    const char *const keys[] = {"DATABASENAME", "LIBNAME", "USERNAME", "CHARSET", "DIALECT", "SERVERNAME"};
    const QString section = QLatin1String(sections[data[0] % 6]);
    const QString key = QLatin1String(keys[(data[0] / 6) % 6]);
    const bool ado = section == QLatin1String("ADO");

    const QString path = WriteFuzzFile(QStringLiteral("imports.cfg"), file);
    ImportSettings settings(path);
    const std::vector<Chunk> chunks = Chunks(file);
    std::vector<std::vector<std::pair<QString, QString>>> before;
    for (const Chunk &chunk : chunks)
        before.push_back(settings.entries(chunk.section));
    const auto sectionBefore = settings.entries(section);

    // What the file cannot hold as a key is not written; the rest must come back.
    std::vector<std::pair<QString, QString>> saved;
    if (ado) {
        settings.eraseSection(section);
        for (const auto &[name, value] : odbc::SavedConnectionStringParts(text)) {
            if (settings.writeString(section, name, value))
                saved.emplace_back(name, value);
        }
    } else if (!settings.writeString(section, key, text)) {
        __builtin_trap();
    }
    if (!settings.save())
        return 0; // a file too large to be ours is left alone
    const QByteArray written = ReadFuzzFile(path);

    const ImportSettings again(path);
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (i > 0 && Same(chunks[i].section, section))
            continue;
        QByteArray all; // a section repeated in the file comes back as one
        for (size_t j = i; j < chunks.size(); ++j) {
            if (j > 0 && chunks[j].section.compare(chunks[i].section, Qt::CaseInsensitive) == 0)
                all += chunks[j].bytes;
        }
        if (i == 0 ? !written.startsWith(chunks[0].bytes) : !written.contains(all))
            __builtin_trap();
        if (i > 0 && again.entries(chunks[i].section) != before[i])
            __builtin_trap();
    }
    // A file line holds no line break: values with one are saved in one line.
    const bool oneLine = std::none_of(saved.begin(), saved.end(), [](const auto &part) {
        return part.second.contains(u'\r') || part.second.contains(u'\n');
    });
    // A value with an unclosed brace or quote takes the ";" after it when
    // joined again, with or without the file: only the file's part is checked.
    if (ado && oneLine && Effective(odbc::ConnectionStringParts(Joined(saved))) == Effective(saved)) {
        if (Effective(odbc::ConnectionStringParts(Joined(again.entries(section)))) != Effective(saved))
            __builtin_trap();
    } else if (!ado) {
        auto expected = sectionBefore;
        bool found = false;
        for (auto &[name, value] : expected) {
            if (Same(name, key)) {
                value = OneLine(text);
                found = true;
            }
        }
        if (!found)
            expected.emplace_back(key, OneLine(text));
        if (again.entries(section) != expected)
            __builtin_trap();
    }

    ImportSettings unchanged(path);
    if (!unchanged.save() || ReadFuzzFile(path) != written)
        __builtin_trap();
    return 0;
}
