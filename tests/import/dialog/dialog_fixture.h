#pragma once
// A test feed dialog, shown but not modal, with a channel that records what
// it sends and ends, and handles to the common controls by object name.
#include "feed_dialog.h"
#include "modal_driver.h"
#include "test_support.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

namespace tessaly::import::test {

using tessaly::test::ModalDriver;
using tessaly::test::ProcessEvents;
using tessaly::test::ScriptedPrompts;

// Source columns and rows in short.
std::vector<SourceColumn> Columns(std::initializer_list<std::pair<const char *, SourceKind>> columns);
std::function<std::unique_ptr<SourceTable>()> Table(std::vector<SourceColumn> columns,
                                                     std::vector<std::vector<SourceCell>> rows);

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes, starts and shows the dialog over database.
    void open(FeedDatabase database);
    // Types a database name and clicks "Connect!".
    void connectSource(const QString &name = QStringLiteral("feed"));
    // Picks a table as the user does in the drop-down list.
    void pick(const QString &name);
    // Clicks "Go!" and answers the target-name prompt with name (none: cancel).
    void go(const std::optional<QString> &name);

    template <class T> T *find(const char *name) const
    {
        T *found = dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    QComboBox *tablist() const { return find<QComboBox>("tablist"); }
    QString preview() const { return find<QPlainTextEdit>("table")->toPlainText(); }
    // What the prompt showed when go() ran, and the dialog's visible state.
    QString proposedName;

    std::unique_ptr<FeedDialog> dialog;
    std::vector<QByteArray> sent;
    QStringList ended;
    // Answers the channel's send; by default every text runs.
    std::function<bool(const QByteArray &)> answer;
};

} // namespace tessaly::import::test
