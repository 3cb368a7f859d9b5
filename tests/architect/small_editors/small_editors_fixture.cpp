/*
 * Builds the SmallEditors model and records its model file image at the end of SetUp, so
 * modelUnchanged can compare the model against it byte for byte. The model holds one table with
 * four fields and one index, plus one comment note. SetUp and TearDown both clear the shared
 * scripted prompt queue, so prompts left by one test never reach the next. The free helpers drive
 * things outside the model: RunShell feeds SQL to the sqlite3 shell, TypeText sends key events one
 * letter at a time, and TextOfBytes builds a string up to a UTF-8 byte budget.
 */
#include "small_editors_fixture.h"

#include "model_file.h"
#include "test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QWidget>

namespace tessaly::test {

void SmallEditors::SetUp()
{
    auto table = std::make_unique<Ttable>();
    table->id = 500;
    table->name = QStringLiteral("CUSTOMERS");
    const std::pair<int32_t, const char *> fields[] = {{kId, "ID"}, {kName, "NAME"}, {kCity, "CITY"}, {kZip, "ZIP"}};
    for (const auto &[id, name] : fields) {
        Tfield_def field;
        field.id = id;
        field.item.Name = QString::fromLatin1(name);
        // ID is the only INTEGER field and has length 0; NAME, CITY and ZIP are VARCHAR with
        // length 40.
        field.item.FieldType = id == kId ? QStringLiteral("INTEGER") : QStringLiteral("VARCHAR");
        field.item.Length = id == kId ? 0 : 40;
        table->fields.push_back(field);
    }
    Tindex_def index;
    index.id = 600;
    index.tableId = 500;
    index.name = QStringLiteral("ix_customers_1");
    index.comment = QStringLiteral("by name");
    // Only slot 0 is set, so the index covers NAME alone.
    index.fieldIds[0] = kName;
    table->indexes.push_back(index);
    m_table = m_model.addTable(std::move(table));

    auto note = std::make_unique<Tcomment>();
    // The CRLF pair stays in the note text, so tests see a two-line text with a carriage return in
    // it.
    note->text = QStringLiteral("first line\r\nsecond line");
    note->left = 40;
    note->top = 60;
    m_comment = m_model.addComment(std::move(note));
    // The image is taken after the table and the note are both added, so modelUnchanged compares
    // against the full fixture; taking it earlier would report the setup itself as a change.
    m_before = ModelBytes(m_model);
    ScriptedPrompts().clear();
}

void SmallEditors::TearDown()
{
    ScriptedPrompts().clear();
}

bool SmallEditors::modelUnchanged() const
{
    // Whole serialized bytes are compared, so any change that reaches the model file counts,
    // including changes in order.
    return ModelBytes(m_model) == m_before;
}

QStringList SmallEditors::prompts(const QString &kind)
{
    QStringList found;
    for (const PromptRecord &record : ScriptedPrompts().records()) {
        if (record.kind == kind)
            found.append(record.instruction + u'|' + record.content);
    }
    return found;
}

QString RunShell(const QString &database, const QString &sql)
{
    QProcess shell;
    // The database path is passed as an argument and the SQL goes in through stdin; -bail makes
    // the shell stop at the first failing statement.
    shell.start(QStringLiteral(SQLITE3_SHELL), {QStringLiteral("-bail"), database});
    shell.write(sql.toUtf8());
    shell.closeWriteChannel();
    // The shell is given at most 30000 ms before this counts as an error.
    if (!shell.waitForFinished(30000))
        return QStringLiteral("error: the shell did not finish");
    const QString err = QString::fromUtf8(shell.readAllStandardError()).trimmed();
    // Any text on stderr counts as a failure even when the exit code is 0, so warnings fail the
    // call as well.
    if (shell.exitCode() != 0 || !err.isEmpty())
        return QStringLiteral("error: ") + err;
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

void TypeText(QWidget *widget, const QString &text)
{
    // Splitting on an empty QString with SkipEmptyParts gives one entry per UTF-16 unit, with no
    // empty entries at either end. Key_unknown with the letter as event text delivers the
    // character itself rather than a key code.
    for (const QString &letter : text.split(QString(), Qt::SkipEmptyParts)) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letter);
        QApplication::sendEvent(widget, &release);
    }
}

QString TextOfBytes(const QString &start, const QString &repeated, int count)
{
    QString text = start;
    // A copy is added only while it fits whole. For example, start "a" with repeated "é" (2 bytes)
    // and count 6 goes 1, 3, 5 bytes, then stops because the next copy would make 7.
    while (text.toUtf8().size() + repeated.toUtf8().size() <= count)
        text += repeated;
    return text;
}

} // namespace tessaly::test
