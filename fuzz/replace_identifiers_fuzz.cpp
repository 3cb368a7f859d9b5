#include "sql_text.h"
#include "fuzz_text.h"

#include <QStringList>

// The first line of the input is the name map ("|" separates its lines),
// the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = FuzzText(data, size);
    const qsizetype split = input.indexOf(u'\n');
    const QString map = split < 0 ? input : input.left(split);
    const QString text = split < 0 ? QString() : input.mid(split + 1);
    const QStringList lines = map.split(u'|');
    const QString replaced = tessaly::ReplaceIdentifiers(lines, text);
    if (lines.size() == 1 && !lines[0].contains(u'=') && replaced != text)
        __builtin_trap();
    return 0;
}
