#pragma once

#include "create_db_dialog.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

class QsciScintilla;

// Failing checks print texts readably.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tessaly::test {

// The create-database dialog over a script editor, driven offscreen, with
// targets in a temporary folder and the engine library of the build.
class CreateDbFixture : public testing::Test {
protected:
    CreateDbFixture();
    ~CreateDbFixture() override;
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Opens the dialog as the modeler does (database name "shop") on the
    // script, runs steps on it and answers what the dialog returned.
    CreateDbResult runDialog(const QString &script, const std::function<void(TfCreateDB &)> &steps);
    // Points the dialog at target with the build's engine library.
    void useTarget(TfCreateDB &dialog, const QString &target) const;
    static void clickCreate(TfCreateDB &dialog);
    static bool createEnabled(TfCreateDB &dialog);
    bool dialogLeftOpen() const { return m_leftOpen; }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    static QString library();
    QsciScintilla *editor() const { return m_editor.get(); }
    // The prompts of one kind, in order, as "instruction|content".
    static QStringList prompts(const QString &kind);

    QTemporaryDir m_dir;
    std::unique_ptr<QsciScintilla> m_editor;
    bool m_leftOpen = false;
};

// Straight through the SQLite library, apart from the suite's code.
QStringList QueryColumn(const QString &database, const QString &sql);
QByteArray FileBytes(const QString &path);
void WriteFile(const QString &path, const QByteArray &bytes);
// A database file holding one table "old" with rows.
void MakeOldDatabase(const QString &path);

} // namespace tessaly::test
