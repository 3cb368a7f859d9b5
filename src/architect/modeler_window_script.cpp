// The modeler window's script window and database creation.
#include "modeler_window.h"

#include "create_db_dialog.h"
#include "data_module.h"
#include "model.h"
#include "platform/prompt_service.h"
#include "script_gen.h"
#include "sql_window.h"

#include <QLineEdit>
// QScintilla's headers use the bare Qt keywords this build switches off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

namespace tessaly {

QString DeriveDatabaseName(const QString &projectPath)
{
    QString name = projectPath.trimmed().toLower();
    if (name.isEmpty())
        return QStringLiteral("new_db");
    // "/" too: a path of this platform has no "\" or ":" to cut at.
    const qsizetype cut = std::max({name.lastIndexOf(u'\\'), name.lastIndexOf(u':'), name.lastIndexOf(u'/')});
    if (cut >= 0)
        name = name.mid(cut + 1);
    if (name.lastIndexOf(u'.') > 0)
        name.truncate(name.indexOf(u'.'));
    name.removeIf([](QChar c) { return !((c >= u'0' && c <= u'9') || c == u'_' || (c >= u'a' && c <= u'z')); });
    // A name of other letters only would leave nothing to name the file.
    return name.isEmpty() ? QStringLiteral("new_db") : name;
}

void TfModelerWin::openScriptWindow()
{
    if (m_scriptWindow) {
        m_scriptWindow->show();
        m_scriptWindow->raise();
        m_scriptWindow->activateWindow();
        return;
    }
    m_scriptWindow = TfSQL3Window2::Open(this, nullptr, QString(), QString(), HandleOf(this));
    m_scriptWindow->move(geometry().topLeft());
    m_scriptWindow->setWindowTitle(QStringLiteral("Create database SQL script."));
    m_scriptWindow->bindRunAction(m_actCreateDB);
    QStringList keywords;
    TdmCore::FillKeywords(keywords);
    m_scriptWindow->setFixedCompletion(keywords);
}

void TfModelerWin::onCreateScript()
{
    openScriptWindow();
    if (m_dbName->text().trimmed().isEmpty())
        m_dbName->setText(DeriveDatabaseName(m_projectPath));
    QStringList lines;
    CreateScript(*m_model, m_dbName->text(), lines);
    QsciScintilla *editor = m_scriptWindow->editor();
    editor->clear();
    editor->append(lines.join(u'\n'));
}

void TfModelerWin::onCreateDB()
{
    if (!m_scriptWindow)
        return;
    QString name = m_dbName->text().trimmed();
    if (name.isEmpty())
        name = DeriveDatabaseName(m_projectPath);
    const CreateDbResult result = CreateDatabase(this, name, m_scriptWindow->editor());
    if (!result.created)
        return;
    if (!Prompts().ask(QStringLiteral("The database was successfully created."), QStringLiteral("Info"),
                       QStringLiteral("Open it in a manager window?")))
        return;
    // The launcher copies the path at once; it is sent, not posted.
    const QByteArray path = result.path.toUtf8();
    SendSuiteMessage(host(), suite::launcher::kOpenDatabase, reinterpret_cast<intptr_t>(path.constData()));
}

} // namespace tessaly
