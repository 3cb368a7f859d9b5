#pragma once
// Firebird character sets by number and by name, and text in them turned into
// UTF-8 for the import.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace tessaly::import {

constexpr int kFbNone = 0;
constexpr int kFbOctets = 1;
constexpr int kFbAscii = 2;
constexpr int kFbUnicodeFss = 3;
constexpr int kFbUtf8 = 4;

// The number of a character set named as in lc_ctype; kFbNone for an empty
// name, -1 for one this table does not know.
int FbCharsetId(const QString &name);

// Text in one Firebird character set to and from UTF-8. UTF8, UNICODE_FSS,
// ASCII, NONE and unknown sets pass their bytes on as they are, and so do
// bytes the set cannot decode: nothing is changed on a guess.
class FbText {
public:
    explicit FbText(int charset = kFbNone);
    QByteArray toUtf8(const QByteArray &bytes);
    QString decode(const QByteArray &bytes);
    QByteArray encode(const QString &text);

private:
    QStringDecoder m_decoder;
    QStringEncoder m_encoder;
};

} // namespace tessaly::import
