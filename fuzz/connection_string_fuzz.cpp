// Connection strings, both ways. Any text splits into parts that split the
// same again once joined, and translates without a crash. And any list of
// keys and values, joined as the dialogs join them (each value through
// QuoteConnectionValue), splits back into the same keys and values.
#include "connection_string.h"
#include "fuzz_text.h"
#include "source_table.h"

using namespace tessaly::import;
using namespace tessaly::import::odbc;

namespace {

void SplitsTheSameOnceJoined(const QString &text)
{
    const QStringList parts = SplitConnectionString(text);
    if (SplitConnectionString(parts.join(u';')) != parts)
        __builtin_trap();
    const auto named = ConnectionStringParts(text);
    if (named.size() != size_t(parts.size()) || SavedConnectionStringParts(text).size() > named.size())
        __builtin_trap();
    try {
        const OdbcTarget target = TranslateToOdbc(text);
        target.describe();
        ConnectionStringParts(target.connectionString);
    } catch (const ImportError &) {
    }
}

// An ODBC key has no quoting: it holds no ";", "=" or line break.
bool IsKey(const QString &key)
{
    for (QChar c : key) {
        if (c == u';' || c == u'=' || c == u'\r' || c == u'\n')
            return false;
    }
    return !key.trimmed().isEmpty();
}

// The text after the first "\x01" holds keys and values, each ended by "\x02".
void KeysAndValuesComeBack(const QString &text)
{
    const qsizetype start = text.indexOf(u'\x01');
    if (start < 0)
        return;
    const QStringList items = text.mid(start + 1).split(u'\x02');
    std::vector<std::pair<QString, QString>> expected;
    QString joined;
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        if (!IsKey(items[i]))
            continue;
        expected.emplace_back(items[i], items[i + 1]);
        joined += items[i] + u'=' + QuoteConnectionValue(items[i + 1]) + u';';
    }
    const auto parts = ConnectionStringParts(joined);
    if (parts.size() != expected.size())
        __builtin_trap();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].first != expected[i].first || UnquoteConnectionValue(parts[i].second) != expected[i].second)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);
    SplitsTheSameOnceJoined(text);
    KeysAndValuesComeBack(text);
    return 0;
}
