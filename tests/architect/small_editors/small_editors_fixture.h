#pragma once

#include "model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tessaly::test {

// A model with one table CUSTOMERS (fields ID, NAME, CITY, ZIP), one index
// on it and one comment note; the model file image is taken at the start so
// a test can tell whether anything changed.
class SmallEditors : public testing::Test {
protected:
    static constexpr int32_t kId = 1001;
    static constexpr int32_t kName = 1002;
    static constexpr int32_t kCity = 1003;
    static constexpr int32_t kZip = 1004;

    void SetUp() override;
    void TearDown() override;

    Ttable &table() const { return *m_table; }
    Tindex_def &index() const { return m_table->indexes.front(); }
    Tcomment &comment() const { return *m_comment; }
    bool modelUnchanged() const;
    // The prompts of one kind, in order, as "instruction|content".
    static QStringList prompts(const QString &kind);

    Tmodel m_model;
    Ttable *m_table = nullptr;
    Tcomment *m_comment = nullptr;
    QByteArray m_before;
};

// Runs sql on the database through the sqlite3 shell; the output, trimmed,
// or "error: ..." when the shell failed.
QString RunShell(const QString &database, const QString &sql);
// Types text into widget one key at a time, letters beyond ASCII included.
void TypeText(QWidget *widget, const QString &text);
// start followed by as many copies of repeated as fit in count UTF-8 bytes.
QString TextOfBytes(const QString &start, const QString &repeated, int count);

} // namespace tessaly::test
